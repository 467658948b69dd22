#include "platform/report/reportfonts.h"

#include <QFontDatabase>

namespace report {

namespace {

QString installedCjkFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString &candidate :
            { QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei") })
            if (installed.contains(candidate, Qt::CaseInsensitive))
                return candidate;
        return QString();
    }();
    return family;
}

QFont makeFont(const FontSpec &spec, double pointSize)
{
    QFont font(installedFamily(spec.family));
    font.setPointSizeF(pointSize);
    font.setBold(spec.bold);
    // Hinting snaps glyphs to the device's pixel grid and would make widths differ
    // between the measuring resolution and the printer.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

} // namespace

QString installedFamily(const QString &family)
{
    if (family == QStringLiteral("宋体") || family == QStringLiteral("黑体")) {
        const QString cjk = installedCjkFamily();
        if (!cjk.isEmpty())
            return cjk;
    }
    return family;
}

QFont referenceFont(const FontSpec &spec)
{
    return makeFont(spec, spec.pointSize);
}

QFont deviceFont(const FontSpec &spec, double deviceDpi)
{
    // Point sizes resolve against the device's resolution, before the painter's scale.
    return makeFont(spec, spec.pointSize * referenceDpi / deviceDpi);
}

} // namespace report
