#pragma once

#include <QString>

#include <stdexcept>

namespace text {

// A malformed percent escape. The message names the position only, because the text
// being decoded is often a password.
class UrlDecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace text

// Percent-encoding of the text's UTF-8 bytes: ASCII letters and digits and ! $ ' ( ) * -
// . @ _ stay, a blank becomes '+', every other byte "%XX" with upper-case hex digits.
// "a b&c" gives "a+b%26c".
QString URLEncodeText(const QString &text);

// The reverse: '+' is a blank, "%%" a '%', "%XX" the byte XX, anything else itself (as
// its UTF-8 bytes); the bytes are then read as UTF-8 (a byte sequence that is no UTF-8
// gives U+FFFD). A '%' with fewer than two characters after it, or with two that are not
// hex digits, throws text::UrlDecodeError.
QString URLDecodeText(const QString &text);
