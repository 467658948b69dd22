#pragma once

#include "platform/sheet/filesink.h"
#include "platform/sheet/tablewriter.h"

namespace sheet {

// An HTML page (UTF-8, declared) holding one table: black text on a silver table, a teal
// caption row, silver odd rows and white even rows. Line breaks inside a value show as
// <br>; the page title is the file's base name.
class HtmlTableWriter : public TableWriter
{
public:
    explicit HtmlTableWriter(QString fileName);
    ~HtmlTableWriter() override;

protected:
    bool open(const QString &temporaryPath) override;
    bool writeRow(const Row &cells) override;
    bool close() override;
    void discard() override;

private:
    FileSink m_sink;
    qint64 m_rowNumber = 0;
};

} // namespace sheet
