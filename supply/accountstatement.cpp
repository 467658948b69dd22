#include "supply/accountstatement.h"

#include "core/connection/datamodulefields.h"
#include "platform/text/floatformat.h"

namespace accountstatement {

namespace {

// The two numbers both procedures take after their texts; the server defines them.
const QString kFixedArguments = QStringLiteral(",3,0");

QString dateText(const QDate &date)
{
    return datamodule::sqlQuoted(date.toString(QStringLiteral("yyyyMMdd")));
}

} // namespace

QString statementCall(const QString &supplierCode, const QDate &from, const QDate &to)
{
    return QStringLiteral("exec Sp_GetWlz ") + datamodule::sqlQuoted(supplierCode) + u','
        + dateText(from) + u',' + dateText(to) + kFixedArguments;
}

QString balanceCall(const QString &supplierCode)
{
    return QStringLiteral("exec Sp_GetYe ") + datamodule::sqlQuoted(supplierCode) + kFixedArguments;
}

QString countText(int rows)
{
    return QStringLiteral("共检索到【%1】条数据").arg(rows);
}

QString balanceText(double balance)
{
    return QStringLiteral("   当前您查询的余额为【") + text::formatGeneral(balance)
        + QStringLiteral("】元！   ");
}

QVector<GridColumn> columns()
{
    return readOnlyColumns({
        { "rq", "记账日期" },
        { "pzh", "凭证号" },
        { "zy", "摘要" },
        { "zyh", "单据流水号" },
        { "yf", "期间应付" },
        { "ys", "期间应收" },
        { "ye", "余额" },
    });
}

} // namespace accountstatement
