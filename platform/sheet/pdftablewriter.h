#pragma once

#include "platform/sheet/tablewriter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>

#include <memory>
#include <optional>

class QPainter;
class QPdfWriter;

namespace sheet {

struct PdfOptions
{
    QString fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    int pointSize = 9;
};

// A PDF document holding the table on A4 landscape pages: the caption row at the top of
// every page, then the rows, each as tall as its most wrapped cell. Columns share the page
// width in proportion to their width hints, narrowed when they do not fit. The font
// (WenQuanYi Micro Hei by default, for its Chinese glyphs) is embedded. Needs a
// QGuiApplication.
class PdfTableWriter : public TableWriter
{
public:
    explicit PdfTableWriter(QString fileName, PdfOptions options = PdfOptions());
    ~PdfTableWriter() override;

protected:
    bool open(const QString &temporaryPath) override;
    bool writeRow(const Row &cells) override;
    bool close() override;
    void discard() override;

private:
    void drawRow(const QStringList &texts, bool caption);
    qreal rowHeight(const QStringList &texts) const;
    void newPage();

    PdfOptions m_options;
    QString m_path;
    std::unique_ptr<QPdfWriter> m_pdf;
    std::unique_ptr<QPainter> m_painter;
    std::optional<QFontMetricsF> m_metrics;
    QStringList m_titles;
    QList<qreal> m_widths;
    qreal m_y = 0;
    qreal m_pageHeight = 0;
    qreal m_padding = 0;
};

} // namespace sheet
