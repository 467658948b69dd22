#include "platform/sheet/xmltablewriter.h"

namespace sheet {

namespace {

QString kindName(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Number:
        return QStringLiteral("number");
    case ColumnKind::Date:
        return QStringLiteral("date");
    case ColumnKind::Text:
        break;
    }
    return QStringLiteral("text");
}

QString alignmentName(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return QStringLiteral("center");
    case Alignment::Right:
        return QStringLiteral("right");
    case Alignment::Left:
        break;
    }
    return QStringLiteral("left");
}

// XML 1.0 has no way to carry the other control characters, not even as references.
bool representable(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

} // namespace

XmlTableWriter::XmlTableWriter(QString fileName)
    : TableWriter(std::move(fileName))
{ }

XmlTableWriter::~XmlTableWriter()
{
    discard();
}

bool XmlTableWriter::open(const QString &temporaryPath)
{
    m_file.setFileName(temporaryPath);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(writeFailure(fileName(), m_file.errorString()));
    m_xml = std::make_unique<QXmlStreamWriter>(&m_file);
    m_xml->setAutoFormatting(true);
    m_xml->writeStartDocument();
    m_xml->writeStartElement(QStringLiteral("table"));
    m_xml->writeStartElement(QStringLiteral("columns"));
    for (const Column &column : columns()) {
        if (!representable(column.title))
            return fail(writeFailure(fileName(),
                QStringLiteral("标题【%1】含有XML不能表示的控制字符").arg(column.title)));
        m_xml->writeEmptyElement(QStringLiteral("column"));
        m_xml->writeAttribute(QStringLiteral("title"), column.title);
        m_xml->writeAttribute(QStringLiteral("kind"), kindName(column.kind));
        if (column.width > 0)
            m_xml->writeAttribute(QStringLiteral("width"), QString::number(column.width));
        m_xml->writeAttribute(QStringLiteral("alignment"), alignmentName(column.alignment));
        if (column.decimals >= 0)
            m_xml->writeAttribute(QStringLiteral("decimals"), QString::number(column.decimals));
    }
    m_xml->writeEndElement();
    m_xml->writeStartElement(QStringLiteral("rows"));
    return checked();
}

void XmlTableWriter::writeText(const QString &text)
{
    qsizetype start = 0;
    for (qsizetype i = text.indexOf(u'\r'); i >= 0; i = text.indexOf(u'\r', start)) {
        if (i > start)
            m_xml->writeCharacters(text.mid(start, i - start));
        m_xml->writeEntityReference(QStringLiteral("#13"));
        start = i + 1;
    }
    if (start < text.size())
        m_xml->writeCharacters(start == 0 ? text : text.mid(start));
}

bool XmlTableWriter::writeRow(const Row &cells)
{
    m_xml->writeStartElement(QStringLiteral("row"));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const CellType type = cellType(cells[i]);
        if (type == CellType::Empty) {
            m_xml->writeEmptyElement(QStringLiteral("cell"));
            m_xml->writeAttribute(QStringLiteral("null"), QStringLiteral("true"));
            continue;
        }
        const QString text = cellText(cells[i], columns()[i]);
        if (!representable(text))
            return fail(writeFailure(fileName(),
                QStringLiteral("第%1行【%2】含有XML不能表示的控制字符")
                    .arg(m_row + 1)
                    .arg(columns()[i].title)));
        m_xml->writeStartElement(QStringLiteral("cell"));
        if (type != CellType::Text)
            m_xml->writeAttribute(QStringLiteral("type"), QStringLiteral("number"));
        writeText(text);
        m_xml->writeEndElement();
    }
    m_xml->writeEndElement();
    ++m_row;
    return checked();
}

bool XmlTableWriter::close()
{
    m_xml->writeEndDocument();
    if (!checked())
        return false;
    if (!m_file.flush())
        return fail(writeFailure(fileName(), m_file.errorString()));
    m_file.close();
    m_xml.reset();
    return true;
}

void XmlTableWriter::discard()
{
    m_xml.reset();
    if (m_file.isOpen())
        m_file.close();
}

bool XmlTableWriter::checked()
{
    if (m_xml->hasError() || m_file.error() != QFileDevice::NoError)
        return fail(writeFailure(fileName(), m_file.errorString()));
    return true;
}

} // namespace sheet
