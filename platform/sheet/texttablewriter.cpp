#include "platform/sheet/texttablewriter.h"

#include "platform/text/gbk.h"

namespace sheet {

TextTableWriter::TextTableWriter(QString fileName, TextOptions options)
    : TableWriter(std::move(fileName))
    , m_options(std::move(options))
{ }

TextTableWriter::~TextTableWriter()
{
    m_sink.discard();
}

bool TextTableWriter::open(const QString &temporaryPath)
{
    if (!m_sink.open(temporaryPath))
        return fail(writeFailure(fileName(), m_sink.errorString()));
    if (m_options.captionLine) {
        QStringList titles;
        for (const Column &column : columns())
            titles.append(column.title);
        writeLine(titles);
    }
    return true;
}

bool TextTableWriter::writeRow(const Row &cells)
{
    QStringList values;
    values.reserve(cells.size());
    for (qsizetype i = 0; i < cells.size(); ++i)
        values.append(cellText(cells[i], columns()[i]));
    writeLine(values);
    if (m_sink.failed())
        return fail(writeFailure(fileName(), m_sink.errorString()));
    return true;
}

bool TextTableWriter::close()
{
    if (!m_sink.close())
        return fail(writeFailure(fileName(), m_sink.errorString()));
    return true;
}

void TextTableWriter::discard()
{
    m_sink.discard();
}

QString TextTableWriter::field(const QString &value) const
{
    if (m_options.quote.isNull())
        return value;
    const QString quote(m_options.quote);
    if (!value.contains(m_options.separator) && !value.contains(quote) && !value.contains(u'\r')
        && !value.contains(u'\n'))
        return value;
    QString doubled = value;
    doubled.replace(quote, quote + quote);
    return quote + doubled + quote;
}

void TextTableWriter::writeLine(const QStringList &values)
{
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += m_options.separator;
        line += field(values[i]);
    }
    line += QStringLiteral("\r\n");
    m_sink.write(
        m_options.encoding == TextOptions::Encoding::Utf8 ? line.toUtf8() : text::toGbk(line));
}

} // namespace sheet
