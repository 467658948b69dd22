#include "server/sql/textcollation.h"

#include "platform/remote/remoteconnection.h"

#include <sqlite3.h>

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One converter per thread: iconv descriptors keep state and are not shared.
class GbkEncoder
{
public:
    GbkEncoder()
        : m_cd(iconv_open("CP936", "UTF-8"))
    { }
    ~GbkEncoder()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    GbkEncoder(const GbkEncoder &) = delete;
    GbkEncoder &operator=(const GbkEncoder &) = delete;

    // The sort key of a text: its GBK bytes; a character GBK lacks sorts after every GBK
    // character, by its UTF-8 bytes behind a 0xFF mark.
    void encode(const char *text, int length, QByteArray &out)
    {
        out.clear();
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw ServerError("the system has no CP936 converter");
        out.resize(length * 2 + 8);
        char *in = const_cast<char *>(text);
        size_t inLeft = size_t(length);
        char *dst = out.data();
        size_t outLeft = size_t(out.size());
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            if (iconv(m_cd, &in, &inLeft, &dst, &outLeft) != size_t(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                break;
            // Copy the unconvertible UTF-8 sequence behind the mark.
            size_t sequence = 1;
            while (sequence < inLeft && (static_cast<unsigned char>(in[sequence]) & 0xC0) == 0x80)
                ++sequence;
            if (outLeft < sequence + 1)
                break;
            *dst++ = char(0xFF);
            std::memcpy(dst, in, sequence);
            dst += sequence;
            outLeft -= sequence + 1;
            in += sequence;
            inLeft -= sequence;
        }
        out.resize(dst - out.data());
    }

private:
    iconv_t m_cd;
};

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

    thread_local GbkEncoder encoder;
    thread_local QByteArray x, y;
    encoder.encode(a + i, aLength - i, x);
    encoder.encode(b + i, bLength - i, y);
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
