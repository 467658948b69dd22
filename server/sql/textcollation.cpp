#include "server/sql/textcollation.h"

#include "platform/text/gbk.h"

#include <sqlite3.h>

#include <QByteArray>

#include <cstring>

namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The code point of the well-formed UTF-8 character at text (no overlong form, no surrogate,
// nothing past U+10FFFF) and its length in bytes; length 0 when the bytes are ill-formed.
char32_t decodeUtf8(const unsigned char *text, int available, int &length)
{
    const unsigned char lead = text[0];
    int count = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80; // the bounds of the second byte, which rule out the bad forms
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3;
        codePoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    length = 0;
    if (count == 0 || count > available || text[1] < low || text[1] > high)
        return 0;
    for (int i = 1; i < count; ++i) {
        if (!isContinuation(text[i]))
            return 0;
        codePoint = (codePoint << 6) | (text[i] & 0x3F);
    }
    length = count;
    return codePoint;
}

// The sort key of a text: its GBK bytes; a character GBK lacks, and any ill-formed UTF-8, sorts
// after every GBK character, by its UTF-8 bytes (the lead byte and the continuation bytes that
// follow it) behind a 0xFF mark. The code page is a table, so no comparison converts.
void sortKey(const char *text, int length, QByteArray &out)
{
    out.resize(qsizetype(length) * 2 + 8);
    const auto *in = reinterpret_cast<const unsigned char *>(text);
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    int i = 0;
    while (i < length) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            *dst++ = c;
            ++i;
            continue;
        }
        int width = 0;
        const char32_t codePoint = decodeUtf8(in + i, length - i, width);
        const unsigned code = width > 0 ? text::gbkCode(codePoint) : 0;
        if (code != 0) {
            if (code >= 0x100)
                *dst++ = static_cast<unsigned char>(code >> 8);
            *dst++ = static_cast<unsigned char>(code & 0xFF);
            i += width;
            continue;
        }
        int sequence = 1;
        while (i + sequence < length && isContinuation(in[i + sequence]))
            ++sequence;
        *dst++ = 0xFF;
        std::memcpy(dst, in + i, size_t(sequence));
        dst += sequence;
        i += sequence;
    }
    out.resize(reinterpret_cast<char *>(dst) - out.data());
}

int trimmedLength(const char *text, int length)
{
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return length;
}

unsigned char folded(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

int collate(void *, int aLength, const void *a, int bLength, const void *b)
{
    return compareTexts(
        static_cast<const char *>(a), aLength, static_cast<const char *>(b), bLength);
}

} // namespace

int compareTexts(const char *a, int aLength, const char *b, int bLength)
{
    aLength = trimmedLength(a, aLength);
    bLength = trimmedLength(b, bLength);
    // Most codes are ASCII: compare them without converting.
    int i = 0;
    const int common = std::min(aLength, bLength);
    while (i < common) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80)
            break;
        if (folded(x) != folded(y))
            return folded(x) < folded(y) ? -1 : 1;
        ++i;
    }
    // One text used up: it is a prefix of the other (a non-empty rest has a non-empty key).
    if (i == aLength || i == bLength)
        return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
    // The same bytes from here on have the same key: the common case of a state mark or a name
    // compared with itself needs no conversion.
    if (aLength == bLength && std::memcmp(a + i, b + i, size_t(aLength - i)) == 0)
        return 0;

    thread_local QByteArray x, y;
    sortKey(a + i, aLength - i, x);
    sortKey(b + i, bLength - i, y);
    // Walk the two keys character by character (they agree up to k, so their characters line
    // up): only a single-byte character is an ASCII letter; the second byte of a GBK character
    // may look like one and must not be folded.
    const qsizetype n = std::min(x.size(), y.size());
    qsizetype k = 0;
    while (k < n) {
        const auto p = static_cast<unsigned char>(x[k]);
        const auto q = static_cast<unsigned char>(y[k]);
        if (p < 0x80 || q < 0x80) {
            if (folded(p) != folded(q))
                return folded(p) < folded(q) ? -1 : 1;
            ++k;
            continue;
        }
        qsizetype width = 2;
        if (p == 0xFF && k + 1 < x.size()) {
            const auto lead = static_cast<unsigned char>(x[k + 1]);
            width = 1 + (lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1);
        }
        for (qsizetype w = 0; w < width && k < n; ++w, ++k) {
            if (x[k] != y[k])
                return static_cast<unsigned char>(x[k]) < static_cast<unsigned char>(y[k]) ? -1 : 1;
        }
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

void registerTextCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "gbk", SQLITE_UTF8, nullptr, &collate, nullptr);
}
