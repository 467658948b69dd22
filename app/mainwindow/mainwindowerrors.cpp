#include "app/mainwindow/mainwindowerrors.h"

#include "platform/net/credentialscrubber.h"
#include "platform/text/asciicase.h"

namespace {

constexpr int kKeptAfterUserInfo = 1000;

QString networkText()
{
    return QStringLiteral("因网络不稳定，此操作失败，请重试！");
}

} // namespace

QString withoutHttpUserInfo(const QString &message)
{
    const QString scheme = QStringLiteral("HTTP://");
    const qsizetype start = text::upperAscii(message).indexOf(scheme);
    if (start < 0)
        return message;
    const qsizetype hostStart = start + scheme.size();
    const qsizetype at = message.indexOf(QLatin1Char('@'), hostStart);
    if (at < 0)
        return message;
    return message.left(hostStart) + message.mid(at + 1, kKeptAfterUserInfo);
}

ErrorResponse errorResponse(const QString &message)
{
    const QString upper = text::upperAscii(message);
    ErrorResponse response;
    if (upper.contains(QStringLiteral(" SOCKET")) || upper.contains(QStringLiteral("非套接字"))
        || upper.contains(QStringLiteral("RPC 服务器"))) {
        response.rule = ErrorRule::Network;
        response.text = networkText();
        response.closeConnection = true;
    } else if (upper.contains(QStringLiteral("灾难性"))) {
        response.rule = ErrorRule::Catastrophic;
        response.text = QStringLiteral("   操作出错，请重新登录系统！");
        response.icon = DialogIcon::Error;
        response.endProgram = true;
    } else if (upper.contains(QStringLiteral("HTTP://")) && upper.contains(QLatin1Char('@'))) {
        response.rule = ErrorRule::Download;
        response.text = QStringLiteral("附件下载失败，请检查服务器文件是否存在以及网络是否畅通！")
            + QLatin1Char('\n') + withoutHttpUserInfo(message);
    } else if (upper.contains(QStringLiteral("CDS_TMP: FIELD "))
        && upper.contains(QStringLiteral(" NOT FOUND"))) {
        response.rule = ErrorRule::MissingField;
        response.text = networkText();
    } else {
        response.text = message;
    }
    // The download rule removes only the first http user information; an address of any
    // other scheme, or a second one, must not show its password either.
    response.text = net::stripUrlCredentials(response.text);
    return response;
}
