/*
 * Converts text to GBK bytes through iconv, one converter per thread, and counts those bytes. Text
 * with only ASCII characters skips iconv. Each UTF-8 sequence without a GBK form is skipped and
 * one '?' is written in its place.
 */
#include "platform/dataset/gbkbytes.h"

#include <cerrno>
#include <iconv.h>

namespace {

// One converter per thread: opening one costs far more than converting a short text.
class GbkEncoder
{
public:
    // When iconv_open fails, the handle is (iconv_t)-1, and encode then returns the UTF-8 bytes
    // unchanged.
    GbkEncoder()
        : m_handle(iconv_open("GBK", "UTF-8"))
    { }
    ~GbkEncoder()
    {
        if (m_handle != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_handle);
    }
    GbkEncoder(const GbkEncoder &) = delete;
    GbkEncoder &operator=(const GbkEncoder &) = delete;

    QByteArray encode(const QString &text)
    {
        QByteArray input = text.toUtf8();
        QByteArray output;
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            return input;
        // A UTF-8 sequence becomes at most two GBK bytes or one '?', so twice the input size
        // leaves room.
        output.resize(input.size() * 2 + 4);
        char *in = input.data();
        size_t inLeft = static_cast<size_t>(input.size());
        char *out = output.data();
        size_t outLeft = static_cast<size_t>(output.size());
        // Clears any shift state a previous call left in this thread's converter.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            if (iconv(m_handle, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
                break;
            // Any other error, such as E2BIG, ends the conversion and keeps the bytes written so
            // far.
            if (errno != EILSEQ && errno != EINVAL)
                break;
            // Skip the whole UTF-8 sequence that has no GBK form.
            int length = 1;
            const auto lead = static_cast<unsigned char>(*in);
            // The lead byte gives the sequence length: 0xE4 gives 3. A stray continuation byte
            // counts as 1.
            if (lead >= 0xF0)
                length = 4;
            else if (lead >= 0xE0)
                length = 3;
            else if (lead >= 0xC0)
                length = 2;
            // Keeps a sequence cut short at the end of the input (EINVAL) from stepping past it.
            length = std::min<int>(length, static_cast<int>(inLeft));
            in += length;
            inLeft -= static_cast<size_t>(length);
            if (outLeft > 0) {
                *out++ = '?';
                --outLeft;
            }
        }
        output.truncate(static_cast<int>(out - output.data()));
        return output;
    }

private:
    iconv_t m_handle;
};

} // namespace

QByteArray toGbk(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    // ASCII characters have the same bytes in GBK, so toLatin1 gives the result without iconv.
    if (ascii)
        return text.toLatin1();
    thread_local GbkEncoder encoder;
    return encoder.encode(text);
}

int gbkByteLength(const QString &text)
{
    return static_cast<int>(toGbk(text).size());
}
