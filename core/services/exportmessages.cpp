#include "core/services/exportmessages.h"

namespace exportmessages {

QString fileSaved(const QString &fileName)
{
    return QStringLiteral("文件【") + fileName + QStringLiteral("】保存成功！");
}

} // namespace exportmessages
