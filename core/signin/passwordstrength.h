#pragma once

#include <QString>

namespace signin {

enum class StrengthProblem : quint8 {
    None,
    TooShort, // fewer than 8 GBK bytes
    MissingMix, // no digit, no ASCII letter or no other byte
};

// Lengths and classes are of the GBK bytes: a Chinese character is two "other" bytes.
StrengthProblem passwordStrengthProblem(const QString &password);

} // namespace signin

// True when the password is strong enough; otherwise shows why (title "警告信息").
bool CheckPasswordStrength(const QString &password);
