#include "platform/sheet/codepage936.h"

#include <QList>
#include <QSysInfo>

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace sheet {

namespace {

QByteArray convert(const char *to, const char *from, const QByteArray &input, int unitSize,
    const QByteArray &replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QByteArray();
    QByteArray out;
    out.resize(input.size() * 2 + 16);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char *outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: one unit that has no mapping; put the replacement and go on.
        const size_t skip = std::min<size_t>(static_cast<size_t>(unitSize), inLeft);
        in += skip;
        inLeft -= skip;
        if (outLeft < static_cast<size_t>(replacement.size()) + 8) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2 + replacement.size());
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        }
        for (char c : replacement) {
            *outPtr++ = c;
            --outLeft;
        }
    }
    out.resize(outPtr - out.data());
    iconv_close(cd);
    return out;
}

} // namespace

QByteArray toCodePage936(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    // UTF-32 input makes one unmappable character exactly one unit, so a character outside
    // the BMP becomes one '?' and not two.
    const QList<uint> ucs4 = text.toUcs4();
    const QByteArray input(
        reinterpret_cast<const char *>(ucs4.constData()), ucs4.size() * qsizetype(sizeof(uint)));
    const char *from = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-32LE" : "UTF-32BE";
    return convert("CP936", from, input, 4, QByteArrayLiteral("?"));
}

QString fromCodePage936(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    const QByteArray utf8 = convert("UTF-8", "CP936", bytes, 1, QByteArrayLiteral("\xEF\xBF\xBD"));
    return QString::fromUtf8(utf8);
}

QByteArray cutCodePage936(const QString &text, int maxBytes)
{
    QByteArray bytes = toCodePage936(text);
    if (bytes.size() <= maxBytes)
        return bytes;
    // GBK lead bytes are 0x81-0xFE and always start a two-byte character; walk from the
    // start so that a trail byte in the ASCII range is never mistaken for a character.
    int end = 0;
    while (end < bytes.size()) {
        const int step = static_cast<unsigned char>(bytes[end]) >= 0x81 ? 2 : 1;
        if (end + step > maxBytes)
            break;
        end += step;
    }
    bytes.truncate(end);
    return bytes;
}

} // namespace sheet
