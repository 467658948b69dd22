#pragma once

#include "platform/sheet/filesink.h"
#include "platform/sheet/tablewriter.h"

namespace sheet {

struct TextOptions
{
    enum class Encoding { CodePage936, Utf8 };
    QString separator = QStringLiteral(",");
    QChar quote; // none
    Encoding encoding = Encoding::CodePage936;
    bool captionLine = true;
};

// Delimited text: a caption line of column titles, then one line per row, lines ended by
// CR LF. By default the values are written as they are (no quote character, comma
// separated, code page 936), so a value holding the separator or a line break shifts or
// splits its row; with a quote character set, such values are quoted and the quote doubled.
class TextTableWriter : public TableWriter
{
public:
    explicit TextTableWriter(QString fileName, TextOptions options = TextOptions());
    ~TextTableWriter() override;

protected:
    bool open(const QString &temporaryPath) override;
    bool writeRow(const Row &cells) override;
    bool close() override;
    void discard() override;

private:
    void writeLine(const QStringList &values);
    QString field(const QString &value) const;

    TextOptions m_options;
    FileSink m_sink;
};

} // namespace sheet
