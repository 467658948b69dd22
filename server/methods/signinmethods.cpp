#include "server/core/methodregistry.h"
#include "server/methods/servermethods.h"
#include "server/sql/sqlengine.h"

#include <QDateTime>

void registerSignInMethods(MethodRegistry &methods)
{
    // Records a sign-in: supplier code and name, operator code and name, machine id and client
    // version, with the server's date and time and the client's address.
    methods.add(QStringLiteral("getbjcxx"), [](MethodContext &context, QVariantList &arguments) {
        QVariantList binds;
        for (int i = 0; i < 6; ++i)
            binds.append(arguments.value(i).toString());
        const QDateTime now = QDateTime::currentDateTime();
        binds.append(context.peer.section(QLatin1Char(':'), 0, -2));
        binds.append(now.toString(QStringLiteral("yyyyMMdd")));
        binds.append(now.toString(QStringLiteral("hhmmss")));
        context.engine.nativeExecute(
            QStringLiteral("INSERT INTO bjcdlrz (bjzzcdm, bjzzcmc, czydm, czymc, pcid, bbh, "
                           "ip, dlrq, dlsj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            binds);
        return QVariant();
    });
}
