/*
 * Converts between UTF-16 text and GBK bytes using two tables built once, on first use, by asking
 * iconv about every lead/trail pair and every BMP code unit. After that, each conversion is a
 * table look-up. toGbk, gbkLength and leftGbk walk the text by code point through forEachCodePoint
 * and size each one with gbkCode. fromGbk walks the bytes and looks pairs up in the decode table.
 * If iconv knows neither CP936 nor GBK, the first use throws std::runtime_error.
 */
#include "platform/text/gbk.h"

#include <iconv.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

constexpr char16_t replacementCharacter = 0xFFFD;
constexpr unsigned firstLead = 0x81;
constexpr unsigned lastLead = 0xFE;
constexpr unsigned firstTrail = 0x40;
constexpr unsigned lastTrail = 0xFE;
// 191 trail slots per lead byte, including the unused slot for 0x7F, so a pair's index is plain
// arithmetic.
constexpr unsigned trailCount = lastTrail - firstTrail + 1;

bool isLead(unsigned byte)
{
    return byte >= firstLead && byte <= lastLead;
}

bool isTrail(unsigned byte)
{
    // 0x7F lies inside the trail range but never ends a pair.
    return byte >= firstTrail && byte <= lastTrail && byte != 0x7F;
}

// Both directions as tables, filled once from the system's converter. The tables make
// every later conversion thread-safe and let a bad character be replaced on its own,
// which a stream converter only does by stopping.
struct GbkTables
{
    char16_t single80 = 0; // CP936 puts the euro sign at 0x80
    // Indexed by (lead - 0x81) * 191 + (trail - 0x40). Only mappings to one UTF-16 unit are
    // stored, so a pair that decodes outside the BMP counts as none.
    std::vector<char16_t> pairs; // lead/trail pair -> UTF-16, 0 = none
    // One entry per UTF-16 code unit; a value below 0x100 is a single byte, a larger one a
    // big-endian byte pair.
    std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(0x10000); // BMP -> GBK, 0 = none
};

// A converter from or to the system's GBK, closed when it goes out of scope.
class Converter
{
public:
    enum Direction { Decode, Encode };
    explicit Converter(Direction direction)
    {
        // Tries CP936 first and falls back to GBK; the constructor returns on the first name
        // iconv_open accepts.
        for (const char *name : { "CP936", "GBK" }) {
            m_handle
                = direction == Decode ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
            if (m_handle != invalid())
                return;
        }
        throw std::runtime_error("The system's character converter has no GBK (code page 936)");
    }
    ~Converter() { iconv_close(m_handle); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    iconv_t handle() const { return m_handle; }

private:
    // iconv_open reports failure as (iconv_t)-1.
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_handle;
};

// Converts one unit; returns the number of output bytes, or 0 when the input has no mapping.
std::size_t convertOne(iconv_t converter, const char *input, std::size_t inputSize, char *output,
    std::size_t outputSize)
{
    // Resets the converter's state, so a failed unit leaves nothing behind for the next one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(input);
    char *out = output;
    std::size_t inLeft = inputSize;
    std::size_t outLeft = outputSize;
    // Input that iconv does not consume in full counts as unmapped, like an error.
    if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)
        || inLeft != 0)
        return 0;
    return outputSize - outLeft;
}

GbkTables buildTables()
{
    GbkTables tables;
    const Converter decoder(Converter::Decode);
    const Converter encoder(Converter::Encode);

    // Accepts only exactly two output bytes, one UTF-16LE unit, and puts the low byte first.
    auto decodeUnit = [&](const char *bytes, std::size_t size) -> char16_t {
        unsigned char out[8];
        if (convertOne(decoder.handle(), bytes, size, reinterpret_cast<char *>(out), sizeof out)
            != 2)
            return 0;
        return static_cast<char16_t>(out[0] | (out[1] << 8));
    };

    const char euro = static_cast<char>(0x80);
    // Stays 0 when the converter has no single-byte 0x80, and fromGbk then treats 0x80 as bad
    // input.
    tables.single80 = decodeUnit(&euro, 1);
    tables.pairs.assign((lastLead - firstLead + 1) * trailCount, 0);
    for (unsigned lead = firstLead; lead <= lastLead; ++lead) {
        for (unsigned trail = firstTrail; trail <= lastTrail; ++trail) {
            if (!isTrail(trail))
                continue;
            const char pair[2] = { static_cast<char>(lead), static_cast<char>(trail) };
            tables.pairs[(lead - firstLead) * trailCount + (trail - firstTrail)]
                = decodeUnit(pair, 2);
        }
    }
    // Codes below 0x80 are ASCII, which gbkCode answers without the table.
    for (unsigned code = 0x80; code < 0x10000; ++code) {
        // Surrogates are skipped because a lone half cannot be encoded.
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        // The unit goes in as UTF-16LE, low byte first.
        const char unit[2] = { static_cast<char>(code & 0xFF), static_cast<char>(code >> 8) };
        unsigned char out[8];
        const std::size_t size
            = convertOne(encoder.handle(), unit, 2, reinterpret_cast<char *>(out), sizeof out);
        // A one-byte result is stored as is, a two-byte one as a big-endian pair.
        if (size == 1)
            tables.encode[code] = out[0];
        else if (size == 2)
            tables.encode[code] = static_cast<std::uint16_t>((out[0] << 8) | out[1]);
    }
    return tables;
}

const GbkTables &tables()
{
    // A function-local static is built once, even when threads race, and if buildTables throws,
    // the next call tries again.
    static const GbkTables instance = buildTables();
    return instance;
}

// Calls visit(codePoint, utf16Length) for each character; a lone surrogate counts as one
// character that no table knows.
template <typename Visit> void forEachCodePoint(const QString &text, Visit visit)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t unit = text.at(i).unicode();
        // A high surrogate needs a low one right after it; otherwise its unit goes to visit alone,
        // and the encode table gives it 0.
        if (QChar::isHighSurrogate(unit) && i + 1 < size
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            if (!visit(QChar::surrogateToUcs4(unit, text.at(i + 1).unicode()), 2))
                return;
            i += 2;
        } else {
            if (!visit(char32_t(unit), 1))
                return;
            ++i;
        }
    }
}

} // namespace

namespace text {

// ASCII maps to itself, so U+0000 gives 0, like an unmapped character.
unsigned gbkCode(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint;
    if (codePoint >= 0x10000)
        return 0;
    return tables().encode[codePoint];
}

QByteArray toGbk(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    forEachCodePoint(text, [&](char32_t codePoint, int) {
        const unsigned code = gbkCode(codePoint);
        // U+0000 also gives code 0 but is a real byte, so only other code points with no mapping
        // become '?'.
        if (codePoint != 0 && code == 0) {
            bytes.append('?');
        } else if (code < 0x100) {
            bytes.append(static_cast<char>(code));
        } else {
            bytes.append(static_cast<char>(code >> 8));
            bytes.append(static_cast<char>(code & 0xFF));
        }
        return true;
    });
    return bytes;
}

QString fromGbk(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned byte = static_cast<unsigned char>(bytes.at(i));
        if (byte < 0x80) {
            text.append(QChar(char16_t(byte)));
            ++i;
            continue;
        }
        // The single-byte 0x80 is used only when the converter gave it a mapping.
        if (byte == 0x80 && tables().single80 != 0) {
            text.append(QChar(tables().single80));
            ++i;
            continue;
        }
        // A byte that is no lead, or a lead in the last position, costs one U+FFFD and one byte.
        if (!isLead(byte) || i + 1 >= size) {
            text.append(QChar(replacementCharacter));
            ++i;
            continue;
        }
        const unsigned trail = static_cast<unsigned char>(bytes.at(i + 1));
        // An invalid trail byte gives 0 here and so takes the replacement branch.
        const char16_t unit = isTrail(trail)
            ? tables().pairs[(byte - firstLead) * trailCount + (trail - firstTrail)]
            : char16_t(0);
        if (unit != 0) {
            text.append(QChar(unit));
            i += 2;
        } else {
            text.append(QChar(replacementCharacter));
            // An unassigned pair is one damaged character; an ASCII second byte is kept.
            i += trail >= 0x80 ? 2 : 1;
        }
    }
    return text;
}

qsizetype gbkLength(const QString &text)
{
    qsizetype length = 0;
    forEachCodePoint(text, [&](char32_t codePoint, int) {
        // Unmapped characters give code 0 and count 1, the size of the '?' that toGbk writes.
        length += gbkCode(codePoint) >= 0x100 ? 2 : 1;
        return true;
    });
    return length;
}

QString leftGbk(const QString &text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype units = 0;
    forEachCodePoint(text, [&](char32_t codePoint, int utf16Length) {
        const qsizetype width = gbkCode(codePoint) >= 0x100 ? 2 : 1;
        // Stops at the first character that does not fit, so for "a中b" with maxBytes 2 only "a" is
        // kept; a maxBytes of 0 or less keeps nothing.
        if (bytes + width > maxBytes)
            return false;
        bytes += width;
        // Counts UTF-16 units, so a surrogate pair is kept or dropped whole.
        units += utf16Length;
        return true;
    });
    return text.left(units);
}

} // namespace text
