#include "core/signin/signinstate.h"

SignInState &signInState()
{
    static SignInState state;
    return state;
}
