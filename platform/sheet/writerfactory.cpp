#include "platform/sheet/writerfactory.h"

#include "platform/sheet/dbftablewriter.h"
#include "platform/sheet/htmltablewriter.h"
#include "platform/sheet/mdbtablewriter.h"
#include "platform/sheet/pdftablewriter.h"
#include "platform/sheet/rtftablewriter.h"
#include "platform/sheet/texttablewriter.h"
#include "platform/sheet/xlstablewriter.h"
#include "platform/sheet/xlsxtablewriter.h"
#include "platform/sheet/xmltablewriter.h"

namespace sheet {

std::unique_ptr<TableWriter> makeWriter(Format format, const QString &fileName)
{
    switch (format) {
    case Format::Xls:
        return std::make_unique<XlsTableWriter>(fileName);
    case Format::Xlsx:
        return std::make_unique<XlsxTableWriter>(fileName);
    case Format::Text:
        return std::make_unique<TextTableWriter>(fileName);
    case Format::Html:
        return std::make_unique<HtmlTableWriter>(fileName);
    case Format::Xml:
        return std::make_unique<XmlTableWriter>(fileName);
    case Format::Pdf:
        return std::make_unique<PdfTableWriter>(fileName);
    case Format::Dbf:
        return std::make_unique<DbfTableWriter>(fileName);
    case Format::Rtf:
        return std::make_unique<RtfTableWriter>(fileName);
    case Format::Mdb:
        return std::make_unique<MdbTableWriter>(fileName);
    }
    return nullptr;
}

} // namespace sheet
