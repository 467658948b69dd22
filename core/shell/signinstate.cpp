#include "core/shell/signinstate.h"

#include "platform/text/dateparse.h"

SignInState &signInState()
{
    static SignInState state;
    return state;
}

QDate serverDay()
{
    const QString date = signInState().ServerDate.toString();
    return StrToDateTimeYMD(
        date.mid(0, 4) + QLatin1Char('-') + date.mid(4, 2) + QLatin1Char('-') + date.mid(6, 2))
        .date();
}
