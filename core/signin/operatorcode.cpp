#include "core/signin/operatorcode.h"

#include "platform/text/trim.h"

QString largestOperatorCodeSql()
{
    return QStringLiteral("select max(czydm) as bh from czybjc");
}

QString nextOperatorCode(const QVariant &largest)
{
    const QString code = text::Trim(largest.toString());
    bool number = !code.isEmpty();
    for (const QChar c : code)
        number = number && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const qint64 value = number ? code.toLongLong(&number) : 0;
    if (!number)
        return QString::fromLatin1(kFirstOperatorCode);
    return QStringLiteral("%1").arg(value + 1, 6, 10, QLatin1Char('0'));
}
