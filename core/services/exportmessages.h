#pragma once

#include <QString>

// The texts the exports show, word for word.
namespace exportmessages {

// Shown when an export wrote no file.
inline const QString failure = QStringLiteral("导出数据失败,请检查设置！");
inline const QString excelMissing
    = QStringLiteral("创建 Excel 对象出错，请检查你的系统是否安装了 Microsoft Excel！");

// "文件【name】保存成功！", the table writers' success.
QString fileSaved(const QString &fileName);

} // namespace exportmessages
