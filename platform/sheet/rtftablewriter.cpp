/*
 * Streams an RTF table through a FileSink. open() writes a header that declares code page 936 and
 * a single font, builds one row definition of bordered cells whose right edges add up from the
 * width hints, and writes the caption row. Every row written by writeRow() repeats that definition
 * before its cells, and close() ends with an empty paragraph and closes the document group. Cell
 * texts go through rtfEscaped().
 */
#include "platform/sheet/rtftablewriter.h"

#include "platform/text/gbk.h"

namespace sheet {

namespace {

// In twips: a width hint of 10 gives 10 * 110 + 120 = 1220, so the first cell ends at 1220 and a
// second default one at 2440.
constexpr int twipsPerCharacter = 110;
constexpr int cellPadding = 120;
constexpr int defaultWidth = 10;

QByteArray fontName()
{
    // The font table names the font in the document's code page.
    QByteArray escapedName;
    // Each byte of the name's code-page form is written as a \' hex escape.
    for (char byte : text::toGbk(QStringLiteral("宋体")))
        escapedName += "\\'" + QByteArray::number(static_cast<unsigned char>(byte), 16);
    return escapedName;
}

const char *alignmentWord(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return "\\qc";
    case Alignment::Right:
        return "\\qr";
    case Alignment::Left:
        break;
    }
    return "\\ql";
}

} // namespace

// Tracks whether a group opened for characters beyond ASCII is still open, so ASCII after it
// closes the group first.
QByteArray rtfEscaped(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    bool inGroup = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A run of \u escapes sits in its own group, so that a reader which skips the
        // whole word after an escape as its fallback cannot swallow the text that follows.
        if (c >= 0x80 && !inGroup) {
            out += '{';
            inGroup = true;
        } else if (c < 0x80 && inGroup) {
            out += '}';
            inGroup = false;
        }
        if (c == u'\r') {
            // A CR LF pair gives a single \line.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += "\\line ";
        } else if (c == u'\n') {
            out += "\\line ";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            continue;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // \u takes a signed 16-bit number; surrogate pairs go as their two halves.
            out += "\\u" + QByteArray::number(static_cast<qint16>(c)) + '?';
        }
    }
    if (inGroup)
        out += '}';
    return out;
}

RtfTableWriter::RtfTableWriter(QString fileName)
    : TableWriter(std::move(fileName))
{ }

RtfTableWriter::~RtfTableWriter()
{
    // Drops the unfinished file if close() was not reached.
    m_sink.discard();
}

bool RtfTableWriter::open(const QString &temporaryPath)
{
    if (!m_sink.open(temporaryPath))
        return fail(writeFailure(fileName(), m_sink.errorString()));
    m_sink.write("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\r\n{\\fonttbl{\\f0\\fnil\\fcharset134 "
        + fontName() + ";}}\r\n");
    m_rowDefinition = "\\trowd\\trgaph60\\trleft0";
    int right = 0;
    for (const Column &column : columns()) {
        // \cellx takes the right edge of each cell, so the widths add up across the row.
        right += (column.width > 0 ? column.width : defaultWidth) * twipsPerCharacter + cellPadding;
        m_rowDefinition += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                           "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx"
            + QByteArray::number(right);
    }
    m_rowDefinition += "\r\n";
    QStringList titles;
    for (const Column &column : columns())
        titles.append(column.title);
    writeCells(titles);
    return true;
}

void RtfTableWriter::writeCells(const QStringList &texts)
{
    // With no columns no row is written, not even the caption.
    if (texts.isEmpty())
        return; // a row without cells is no table row
    m_sink.write(m_rowDefinition);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        m_sink.write("\\pard\\intbl");
        m_sink.write(alignmentWord(columns()[i].alignment));
        // \fs is in half points, so 20 gives 10 pt.
        m_sink.write("\\f0\\fs20 ");
        m_sink.write(rtfEscaped(texts[i]));
        m_sink.write("\\cell\r\n");
    }
    m_sink.write("\\row\r\n");
}

bool RtfTableWriter::writeRow(const Row &cells)
{
    QStringList texts;
    texts.reserve(cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i)
        texts.append(cellText(cells[i], columns()[i]));
    writeCells(texts);
    // The sink's failure is checked once per row, after all its writes.
    if (m_sink.failed())
        return fail(writeFailure(fileName(), m_sink.errorString()));
    return true;
}

bool RtfTableWriter::close()
{
    m_sink.write("\\pard\\par\r\n}\r\n");
    if (!m_sink.close())
        return fail(writeFailure(fileName(), m_sink.errorString()));
    return true;
}

void RtfTableWriter::discard()
{
    m_sink.discard();
}

} // namespace sheet
