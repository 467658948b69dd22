#include "platform/sheet/workbookreader.h"

#include "platform/sheet/xlsreader.h"
#include "platform/sheet/xlsxreader.h"

#include <QDir>
#include <QFile>

namespace sheet {
namespace {

template <typename Reader> std::optional<QList<Row>> firstSheet(const QString &path, QString &error)
{
    Reader reader;
    if (!reader.open(path)) {
        error = reader.errorString();
        return std::nullopt;
    }
    if (reader.sheetNames().isEmpty())
        return QList<Row>();
    QList<Row> rows = reader.readSheet(0);
    if (!reader.errorString().isEmpty()) {
        error = reader.errorString();
        return std::nullopt;
    }
    return rows;
}

} // namespace

std::optional<QList<Row>> readFirstSheet(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("无法打开文件【%1】：%2")
                    .arg(QDir::toNativeSeparators(path), file.errorString());
        return std::nullopt;
    }
    const QByteArray magic = file.read(4);
    file.close();
    if (magic == QByteArray("PK\x03\x04", 4))
        return firstSheet<XlsxReader>(path, error);
    return firstSheet<XlsReader>(path, error);
}

} // namespace sheet
