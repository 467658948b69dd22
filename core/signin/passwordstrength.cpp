#include "core/signin/passwordstrength.h"

#include "platform/dialogs/dialogs.h"
#include "platform/text/gbk.h"

namespace signin {

StrengthProblem passwordStrengthProblem(const QString &password)
{
    const QByteArray bytes = text::toGbk(password);
    if (bytes.size() < 8)
        return StrengthProblem::TooShort;
    bool digit = false;
    bool letter = false;
    bool other = false;
    for (const char byte : bytes) {
        if (byte >= '0' && byte <= '9')
            digit = true;
        else if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
            letter = true;
        else
            other = true;
    }
    return digit && letter && other ? StrengthProblem::None : StrengthProblem::MissingMix;
}

} // namespace signin

bool CheckPasswordStrength(const QString &password)
{
    switch (signin::passwordStrengthProblem(password)) {
    case signin::StrengthProblem::None:
        return true;
    case signin::StrengthProblem::TooShort:
        Dialogs::warning(
            QStringLiteral("警告信息"), QStringLiteral("您的密码必须8位或8位以上，请修改。"));
        return false;
    case signin::StrengthProblem::MissingMix:
        break;
    }
    Dialogs::warning(QStringLiteral("警告信息"),
        QStringLiteral("您的密码必须包含数字、字母以及其他特殊字符，请修改。"));
    return false;
}
