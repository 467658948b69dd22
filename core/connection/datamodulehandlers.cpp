#include "core/connection/datamodulehandlers.h"

#include "platform/text/trim.h"

namespace datamodule {

namespace {

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

QString claimKindText(const QString &splb)
{
    const QString code = text::Trim(splb);
    if (code.isEmpty())
        return utf8("正常索赔");
    if (code == QLatin1String("1"))
        return utf8("商品车索赔");
    if (code == QLatin1String("2"))
        return utf8("续保索赔");
    if (code == QLatin1String("3"))
        return utf8("超保索赔");
    if (code == QLatin1String("4"))
        return utf8("商务索赔");
    if (code == QLatin1String("5"))
        return utf8("交通费补偿");
    return {};
}

QString vehicleUseText(const QString &clyt)
{
    const QString code = text::Trim(clyt);
    if (code == QLatin1String("1"))
        return utf8("出租");
    if (code == QLatin1String("2"))
        return utf8("个人");
    if (code == QLatin1String("3"))
        return utf8("公务");
    return {};
}

QString trackingMarkText(const QString &jybz)
{
    return text::Trim(jybz) == QLatin1String("1") ? utf8("√") : QString();
}

QString attachmentMark(const QString &link)
{
    return text::Trim(link).isEmpty() ? QString() : utf8("√");
}

QString purchaserStateText(const QString &zt)
{
    if (zt == QLatin1String("1"))
        return utf8("正常");
    if (zt == QLatin1String("0"))
        return utf8("禁用");
    return {};
}

QString workOrderStateText(const QString &zt)
{
    static const char *const texts[] = { "已开单", "已整理", "已回复", "已分责", "已审批" };
    if (zt.size() == 1 && zt.at(0) >= u'1' && zt.at(0) <= u'5')
        return utf8(texts[zt.at(0).unicode() - u'1']);
    return {};
}

} // namespace datamodule
