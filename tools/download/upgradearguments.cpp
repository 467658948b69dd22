#include "tools/download/upgradearguments.h"

std::optional<UpgradeArguments> parseUpgradeArguments(const QStringList &arguments)
{
    if (arguments.size() != 7)
        return std::nullopt;
    return UpgradeArguments { arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
        arguments[5], arguments[6] };
}

QString upgradeUsage()
{
    return QStringLiteral(
        "用法: download 标题 bbh bbh 升级文件地址 升级文件名 新版本号 客户端程序名");
}
