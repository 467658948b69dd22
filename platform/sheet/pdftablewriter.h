#pragma once

#include "platform/sheet/filesink.h"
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
// every page, then the rows, each as tall as its most wrapped cell. Columns are as wide as
// their width hints ask. A table wider than a page is printed in bands of columns: the
// rows with the first columns that fit a page width, then, on the following pages, the
// same rows with the next columns, and so on (the cell texts of the later bands wait in
// a scratch file beside the target, not in memory). A single column wider than a page is
// narrowed to it. The font (WenQuanYi Micro Hei by default, for its Chinese glyphs) is
// embedded. Needs a QGuiApplication.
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
    struct Band
    {
        qsizetype first = 0;
        qsizetype end = 0;
    };

    void drawRow(const QStringList &texts, bool caption, const Band &band);
    qreal rowHeight(const QStringList &texts, const Band &band) const;
    void newPage(const Band &band);
    bool drawLaterBands();

    PdfOptions m_options;
    QString m_path;
    std::unique_ptr<QPdfWriter> m_pdf;
    std::unique_ptr<QPainter> m_painter;
    std::optional<QFontMetricsF> m_metrics;
    QStringList m_titles;
    QList<qreal> m_widths;
    QList<Band> m_bands;
    QString m_laterPath;
    FileSink m_later;
    qreal m_y = 0;
    qreal m_pageHeight = 0;
    qreal m_padding = 0;
};

} // namespace sheet
