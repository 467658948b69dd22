#include "core/shell/signinstate.h"

SignInState &signInState()
{
    static SignInState state;
    return state;
}
