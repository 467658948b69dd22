#pragma once

#include "platform/sheet/filesink.h"
#include "platform/sheet/tablewriter.h"

namespace sheet {

// A Word-readable RTF document (code page 936) holding one bordered table in 宋体 10 pt,
// caption row first. Characters beyond ASCII go as \u escapes, so no text depends on the
// reader's code page.
class RtfTableWriter : public TableWriter
{
public:
    explicit RtfTableWriter(QString fileName);
    ~RtfTableWriter() override;

protected:
    bool open(const QString &temporaryPath) override;
    bool writeRow(const Row &cells) override;
    bool close() override;
    void discard() override;

private:
    void writeCells(const QStringList &texts);

    FileSink m_sink;
    QByteArray m_rowDefinition;
};

// RTF text for plain text: control characters escaped, line breaks as \line, tabs as
// \tab, every character beyond ASCII as \uN? (each run of them in a group).
QByteArray rtfEscaped(const QString &text);

} // namespace sheet
