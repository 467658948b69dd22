#include "app/mainwindow/mainwindowsettlement.h"

#include "core/connection/datamodulefields.h"
#include "core/services/filetransferaddress.h"
#include "core/services/filetransferjob.h"
#include "platform/net/safefilename.h"

#include <QUrl>

using datamodule::sqlQuoted;

QString settlementDueDate(const QString &serverDate, const QString &settlementDay)
{
    return serverDate.left(6) + settlementDay;
}

bool settlementReminderDue(const QString &serverDate, const QString &dueDate)
{
    return serverDate >= dueDate;
}

QString settlementReminderQuery(const QString &supplierCode, const QString &dueDate)
{
    return QStringLiteral("select bjzzcdm,txrq from bjcsptx where bjzzcdm=")
        + sqlQuoted(supplierCode) + QStringLiteral(" and txrq>=") + sqlQuoted(dueDate);
}

QString settlementReminderUpsert(const QString &supplierCode, const QString &serverDate)
{
    const QString code = sqlQuoted(supplierCode);
    const QString date = sqlQuoted(serverDate);
    return QStringLiteral("if exists (select 1 from bjcsptx where bjzzcdm=%1) "
                          "update bjcsptx set txrq=%2 where bjzzcdm=%1 "
                          "else insert into bjcsptx (bjzzcdm,txrq) values (%1,%2)")
        .arg(code, date);
}

QString settlementReminderText()
{
    return QStringLiteral(
        "通过服务市场反馈贵公司产品的质量信息，系统已完成费用核算，请前往“索赔结算”"
        "模块进行查看。");
}

QString backgroundLocalFile(const QString &folder, const QString &picture)
{
    const qsizetype slash = picture.indexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? picture : picture.mid(slash + 1);
    return net::safeLocalPath(folder, name);
}

QString backgroundUrl(const QString &serverAddress, const QString &picture)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(serverAddress);
    if (url.host().isEmpty())
        return {};
    // The host alone was checked above, so the authority can carry nothing but it and the
    // port of the transfer settings.
    url.setAuthority(httpHostAndPort(url.host(), fileTransferSettings().httpPort));
    url.setPath(QLatin1Char('/') + picture);
    return url.isValid() && !url.host().isEmpty() ? url.toString(QUrl::FullyEncoded) : QString();
}
