#include "server/core/methodregistry.h"
#include "server/methods/servermethods.h"

#include <QDateTime>

namespace {

void ensureArguments(QVariantList &arguments, int count)
{
    while (arguments.size() < count)
        arguments.append(QVariant());
}

} // namespace

void registerDateTimeMethods(MethodRegistry &methods)
{
    // The server's local date as yyyymmdd and time as hhmmss; callers append the time to the
    // date for a time stamp, so both have a fixed width.
    methods.add(QStringLiteral("getdatetime"), [](MethodContext &, QVariantList &arguments) {
        ensureArguments(arguments, 2);
        const QDateTime now = QDateTime::currentDateTime();
        arguments[0] = now.toString(QStringLiteral("yyyyMMdd"));
        arguments[1] = now.toString(QStringLiteral("hhmmss"));
        return QVariant();
    });
    // The date alone; its second argument is passed but not written.
    methods.add(QStringLiteral("getdate"), [](MethodContext &, QVariantList &arguments) {
        ensureArguments(arguments, 1);
        arguments[0] = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd"));
        return QVariant();
    });
}
