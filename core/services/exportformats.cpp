#include "core/services/exportformats.h"

#include <QFileInfo>

const QString exportFormatFilter = QStringLiteral(
    "Excel文档(*.xls)|*.xls|xlsx文档(*.xlsx)|*.xlsx|老版方式Excel文档(*.xls)|*.xls|"
    "文本文档(*.txt)|*.txt|网页格式(*.html)|*.html|Xml格式(*.xml)|*.xml|"
    "PDF文档格式(*.PDF)|*.PDF|DBF文档格式(*.DBF)|*.DBF|Word文档格式(*.doc)|*.doc|"
    "Access格式(*.mdb)|*.mdb|更多自定义格式(*.x)|*.x");

QString exportExtension(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

std::optional<ExportChoice> exportChoiceFor(const QString &extension)
{
    using sheet::Format;
    struct Entry
    {
        const char16_t *extension;
        ExportChoice choice;
    };
    static const Entry table[] = {
        { u".xls", { ExportTarget::Writer, Format::Xls } },
        { u".xlsx", { ExportTarget::Writer, Format::Xlsx } },
        { u".txt", { ExportTarget::Writer, Format::Text } },
        { u".xml", { ExportTarget::Writer, Format::Xml } },
        { u".html", { ExportTarget::Writer, Format::Html } },
        { u".mdb", { ExportTarget::Writer, Format::Mdb } },
        { u".DBF", { ExportTarget::Writer, Format::Dbf } },
        { u".PDF", { ExportTarget::Writer, Format::Pdf } },
        { u".doc", { ExportTarget::Writer, Format::Rtf } },
        { u".x", { ExportTarget::Dialog, Format::Xls } },
    };
    for (const Entry &entry : table) {
        if (extension == QStringView(entry.extension))
            return entry.choice;
    }
    return std::nullopt;
}
