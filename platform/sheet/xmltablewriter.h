#pragma once

#include "platform/sheet/tablewriter.h"

#include <QFile>
#include <QXmlStreamWriter>

#include <memory>

namespace sheet {

// XML in UTF-8, laid out as:
//
//   <table>
//     <columns>
//       <column title="编号" kind="text|number|date" width="10"
//               alignment="left|center|right" decimals="2"/>   width, decimals when set
//     </columns>
//     <rows>
//       <row>
//         <cell>001</cell>                  text and dates: the text itself
//         <cell type="number">12.50</cell>  numbers: the value's plain text
//         <cell null="true"/>               an empty cell
//       </row>
//     </rows>
//   </table>
//
// Every cell of a row is present, in column order. Carriage returns are written as
// character references so that a reader gets them back. A text holding a control
// character that XML cannot carry (other than tab, line feed and carriage return) fails
// the table with a message naming its row and column.
class XmlTableWriter : public TableWriter
{
public:
    explicit XmlTableWriter(QString fileName);
    ~XmlTableWriter() override;

protected:
    bool open(const QString &temporaryPath) override;
    bool writeRow(const Row &cells) override;
    bool close() override;
    void discard() override;

private:
    void writeText(const QString &text);
    bool checked();

    QFile m_file;
    std::unique_ptr<QXmlStreamWriter> m_xml;
    qint64 m_row = 0;
};

} // namespace sheet
