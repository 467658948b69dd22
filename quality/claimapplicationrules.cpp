#include "quality/claimapplicationrules.h"

#include "core/connection/datamodulefields.h"
#include "platform/text/trim.h"

namespace claimapplication {

namespace {

// The handling date is eight characters wide: a blank one is empty or up to eight blanks.
constexpr int kHandlingDateWidth = 8;

QString blankHandlingDate()
{
    QStringList tests { QStringLiteral("bjcclrq is null") };
    for (int blanks = 0; blanks <= kHandlingDateWidth; ++blanks)
        tests << QStringLiteral("bjcclrq='") + QString(blanks, u' ') + u'\'';
    return tests.join(QStringLiteral(" or "));
}

} // namespace

const QStringList &listColumns()
{
    static const QStringList columns = QStringLiteral(
        "fwzh,sqdh,xh,dph,fdjh,bsxh,splb,rq,lzrq,xslc,clyt,yhmc,dz,yhdh,clf,gsf,yhcdje,lxr,gzrq,"
        "gzms,fxr,fxrq,fxjg,bjcclr,bjcclrq,bjcclsj,bjcclyj,clyj,clr,clrq,zgyj,zgr,zgrq,jsyj,fl,"
        "jsr,jskz,zjrbjc,zjrqbjc,zjsjbjc,zjrzb,zjrqzb,zt,fxrdh,sjbjzzcdm,bjzzcdm")
                                           .split(u',');
    return columns;
}

QString searchSql(const Search &search)
{
    using datamodule::sqlQuoted;
    QString sql = QStringLiteral("select ") + listColumns().join(u',')
        + QStringLiteral(" from fkd where zjbzbjc='1' and rq>=") + sqlQuoted(search.fromDate)
        + QStringLiteral(" and rq<=") + sqlQuoted(search.toDate) + QStringLiteral(" and (bjzzcdm=")
        + sqlQuoted(search.supplier) + QStringLiteral(" or sjbjzzcdm=") + sqlQuoted(search.supplier)
        + u')';
    const QString station = text::Trim(search.station);
    if (!station.isEmpty())
        sql += QStringLiteral(" and fwzh like ") + sqlQuoted(station);
    const std::pair<const char *, QString> prefixes[] = {
        { "sqdh", search.number },
        { "fdjh", search.engine },
        { "yhmc", search.customer },
    };
    for (const auto &[column, typed] : prefixes) {
        const QString value = text::Trim(typed);
        if (!value.isEmpty())
            sql += QStringLiteral(" and ") + QLatin1String(column) + QStringLiteral(" like ")
                + sqlQuoted(value + u'%');
    }
    return sql;
}

QString tabFilter(int tab)
{
    if (tab == 1)
        return blankHandlingDate();
    if (tab == 2)
        return QStringLiteral("not (") + blankHandlingDate() + u')';
    return {};
}

bool opinionAllowed(const QString &zt)
{
    return text::Trim(zt).compare(QLatin1String("1")) <= 0;
}

QString listStateText(const QString &zt)
{
    const QString code = text::Trim(zt);
    if (code == QLatin1String("2"))
        return QStringLiteral("同意");
    if (code == QLatin1String("3"))
        return QStringLiteral("不同意");
    if (code == QLatin1String("4"))
        return QStringLiteral("审核");
    return {};
}

CodeLook listVehicleUse(const QString &clyt)
{
    const QString code = text::Trim(clyt);
    if (code.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0)
        return { QStringLiteral("出租"), QColor(255, 0, 0) };
    if (code.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        return { QStringLiteral("非出租"), QColor(0, 0, 255) };
    return {};
}

QString printedClaimType(const QString &splb)
{
    static const char *const kTypes[] = { "正常索赔", "商品车索赔", "备件索赔", "特殊索赔" };
    const QString code = text::Trim(splb);
    if (code.size() == 1 && code[0] >= u'1' && code[0] <= u'4')
        return QString::fromUtf8(kTypes[code[0].unicode() - u'1']);
    return code;
}

QStringList printLines(const QString &text)
{
    QString joined = text::Trim(text);
    joined.remove(u'\n');
    joined.remove(u'\r');
    QStringList lines;
    for (int line = 0; line < kPrintLines; ++line)
        lines << joined.mid(line * kPrintLineLength, kPrintLineLength);
    return lines;
}

QString printDate(const QString &serverDate)
{
    return serverDate.left(4) + QStringLiteral("年") + serverDate.mid(4, 2) + QStringLiteral("月")
        + serverDate.mid(6, 2) + QStringLiteral("日");
}

} // namespace claimapplication
