#include "platform/sheet/htmltablewriter.h"

#include <QFileInfo>

namespace sheet {

namespace {

const char *alignAttribute(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return " align=\"center\"";
    case Alignment::Right:
        return " align=\"right\"";
    case Alignment::Left:
        break;
    }
    return "";
}

QByteArray escaped(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    html.replace(u'\n', QStringLiteral("<br>"));
    html.replace(u'\r', QStringLiteral("<br>"));
    return html.toUtf8();
}

} // namespace

HtmlTableWriter::HtmlTableWriter(QString fileName)
    : TableWriter(std::move(fileName))
{ }

HtmlTableWriter::~HtmlTableWriter()
{
    m_sink.discard();
}

bool HtmlTableWriter::open(const QString &temporaryPath)
{
    if (!m_sink.open(temporaryPath))
        return fail(writeFailure(fileName(), m_sink.errorString()));
    m_sink.write("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
                 "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
                 "<title>");
    m_sink.write(escaped(QFileInfo(fileName()).completeBaseName()));
    m_sink.write("</title>\r\n</head>\r\n<body>\r\n"
                 "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" bgcolor=\"#C0C0C0\" "
                 "style=\"color:#000000\">\r\n<tr bgcolor=\"#008080\">");
    for (const Column &column : columns()) {
        m_sink.write("<th>");
        m_sink.write(escaped(column.title));
        m_sink.write("</th>");
    }
    m_sink.write("</tr>\r\n");
    return true;
}

bool HtmlTableWriter::writeRow(const Row &cells)
{
    ++m_rowNumber;
    m_sink.write(m_rowNumber % 2 == 1 ? "<tr bgcolor=\"#C0C0C0\">" : "<tr bgcolor=\"#FFFFFF\">");
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const Column &column = columns()[i];
        m_sink.write("<td");
        m_sink.write(alignAttribute(column.alignment));
        m_sink.write(">");
        m_sink.write(escaped(cellText(cells[i], column)));
        m_sink.write("</td>");
    }
    m_sink.write("</tr>\r\n");
    if (m_sink.failed())
        return fail(writeFailure(fileName(), m_sink.errorString()));
    return true;
}

bool HtmlTableWriter::close()
{
    m_sink.write("</table>\r\n</body>\r\n</html>\r\n");
    if (!m_sink.close())
        return fail(writeFailure(fileName(), m_sink.errorString()));
    return true;
}

void HtmlTableWriter::discard()
{
    m_sink.discard();
}

} // namespace sheet
