#include "platform/report/reporttemplate.h"

#include "platform/files/programfolders.h"
#include "platform/report/reporterror.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <map>

namespace report {

namespace {

constexpr int formatVersion = 1;

[[noreturn]] void fail(const QString &what)
{
    throw ReportError(QStringLiteral("报表模板错误：%1").arg(what));
}

template <typename Enum>
Enum lookup(const std::map<QString, Enum> &names, const QString &name, const QString &what)
{
    const auto found = names.find(name);
    if (found == names.end())
        fail(QStringLiteral("%1 \"%2\"").arg(what, name));
    return found->second;
}

double number(const QJsonObject &object, const char *key, double fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    if (!value.isDouble())
        fail(QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key)));
    return value.toDouble();
}

QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

bool flag(const QJsonObject &object, const char *key, bool fallback)
{
    return object.value(QLatin1String(key)).toBool(fallback);
}

PageSetup parsePage(const QJsonObject &page)
{
    static const std::map<QString, QPageSize::PageSizeId> papers = {
        { "A3", QPageSize::A3 },
        { "A4", QPageSize::A4 },
        { "A5", QPageSize::A5 },
        { "B5", QPageSize::B5 },
        { "Letter", QPageSize::Letter },
        { "custom", QPageSize::Custom },
    };
    static const std::map<QString, QPageLayout::Orientation> orientations
        = { { "portrait", QPageLayout::Portrait }, { "landscape", QPageLayout::Landscape } };
    PageSetup setup;
    setup.paper = lookup(papers, page.value("paper").toString("A4"), "paper");
    if (setup.paper == QPageSize::Custom) {
        setup.customSizeMm = QSizeF(number(page, "width", 0), number(page, "height", 0));
        if (setup.customSizeMm.isEmpty())
            fail("custom paper without width and height");
    }
    setup.orientation
        = lookup(orientations, page.value("orientation").toString("portrait"), "orientation");
    const QJsonObject margins = page.value("margins").toObject();
    setup.marginsMm = QMarginsF(number(margins, "left", 10), number(margins, "top", 10),
        number(margins, "right", 10), number(margins, "bottom", 10));
    return setup;
}

unsigned parseBorders(const QString &sides)
{
    if (sides == QLatin1String("all"))
        return AllSides;
    unsigned borders = NoSides;
    for (const QChar side : sides) {
        switch (side.toLatin1()) {
        case 'l':
            borders |= LeftSide;
            break;
        case 't':
            borders |= TopSide;
            break;
        case 'r':
            borders |= RightSide;
            break;
        case 'b':
            borders |= BottomSide;
            break;
        default:
            fail(QStringLiteral("borders \"%1\"").arg(sides));
        }
    }
    return borders;
}

Qt::Alignment parseAlignment(const QJsonObject &object)
{
    static const std::map<QString, Qt::Alignment> horizontal = { { "left", Qt::AlignLeft },
        { "center", Qt::AlignHCenter }, { "right", Qt::AlignRight } };
    static const std::map<QString, Qt::Alignment> vertical = { { "top", Qt::AlignTop },
        { "middle", Qt::AlignVCenter }, { "bottom", Qt::AlignBottom } };
    return lookup(horizontal, object.value("align").toString("left"), "align")
        | lookup(vertical, object.value("valign").toString("top"), "valign");
}

ReportItem parseItem(const QJsonObject &object)
{
    static const std::map<QString, ItemKind> kinds = {
        { "text", ItemKind::Text },
        { "field", ItemKind::Field },
        { "variable", ItemKind::Variable },
        { "pageNumber", ItemKind::PageNumber },
        { "date", ItemKind::Date },
        { "line", ItemKind::Line },
        { "frame", ItemKind::Frame },
        { "picture", ItemKind::Picture },
    };
    static const std::map<QString, PictureFit> fits = {
        { "stretch", PictureFit::Stretch },
        { "keepAspect", PictureFit::KeepAspect },
        { "clip", PictureFit::Clip },
    };
    ReportItem item;
    item.kind = lookup(kinds, text(object, "kind"), "item kind");
    item.name = text(object, "name");
    const double x = number(object, "x", 0);
    const double y = number(object, "y", 0);
    if (item.kind == ItemKind::Line)
        item.rectMm
            = QRectF(QPointF(x, y), QPointF(number(object, "x2", x), number(object, "y2", y)));
    else
        item.rectMm = QRectF(x, y, number(object, "width", 0), number(object, "height", 0));
    item.text = text(object, "text");
    if (item.kind == ItemKind::PageNumber || item.kind == ItemKind::Date)
        item.text = text(object, "format");
    item.link = text(object, "link");
    item.field = item.kind == ItemKind::Variable ? text(object, "variable") : text(object, "field");
    item.format = item.kind == ItemKind::Field ? text(object, "format") : QString();
    if (item.kind == ItemKind::Field && (item.link.isEmpty() || item.field.isEmpty()))
        fail(QStringLiteral("field item \"%1\" without link and field").arg(item.name));
    if (item.kind == ItemKind::Variable && item.field.isEmpty())
        fail(QStringLiteral("variable item \"%1\" without variable").arg(item.name));
    const QJsonObject font = object.value("font").toObject();
    item.font.family = font.value("family").toString(item.font.family);
    item.font.pointSize = number(font, "size", item.font.pointSize);
    item.font.bold = flag(font, "bold", false);
    item.alignment = parseAlignment(object);
    item.wordWrap = flag(object, "wrap", false);
    item.canGrow = flag(object, "grow", false);
    item.borders
        = parseBorders(item.kind == ItemKind::Frame ? object.value("borders").toString("all")
                                                    : text(object, "borders"));
    item.lineWidthMm = number(object, "lineWidth", item.lineWidthMm);
    item.fit = lookup(fits, object.value("fit").toString("keepAspect"), "fit");
    return item;
}

Band parseBand(const QJsonObject &object)
{
    static const std::map<QString, BandKind> kinds = {
        { "pageHeader", BandKind::PageHeader },
        { "title", BandKind::Title },
        { "columnHeader", BandKind::ColumnHeader },
        { "groupHeader", BandKind::GroupHeader },
        { "detail", BandKind::Detail },
        { "groupFooter", BandKind::GroupFooter },
        { "summary", BandKind::Summary },
        { "pageFooter", BandKind::PageFooter },
    };
    Band band;
    band.kind = lookup(kinds, text(object, "kind"), "band kind");
    band.name = text(object, "name");
    band.heightMm = number(object, "height", band.heightMm);
    band.link = text(object, "link");
    band.group = text(object, "group");
    band.printOnFirstPage = flag(object, "printOnFirstPage", true);
    for (const QJsonValue item : object.value("items").toArray())
        band.items.push_back(parseItem(item.toObject()));
    return band;
}

void checkReferences(const ReportDefinition &definition, const QStringList &links)
{
    QSet<QString> declared;
    for (const QString &link : links)
        declared.insert(link.toLower());
    const auto checkLink = [&](const QString &link) {
        if (!link.isEmpty() && !declared.contains(link.toLower()))
            fail(QStringLiteral("data link \"%1\" is not declared").arg(link));
    };
    QSet<QString> groups;
    for (const GroupDef &group : definition.groups)
        groups.insert(group.name);
    QSet<BandKind> single;
    for (const Band &band : definition.bands) {
        checkLink(band.link);
        for (const ReportItem &item : band.items)
            checkLink(item.link);
        const bool grouped
            = band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter;
        if (grouped && !groups.contains(band.group))
            fail(QStringLiteral("band of unknown group \"%1\"").arg(band.group));
        if (!grouped && single.contains(band.kind))
            fail(QStringLiteral("two bands of one kind \"%1\"").arg(band.name));
        single.insert(band.kind);
    }
}

} // namespace

Report parseTemplate(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    const QJsonObject root = document.object();
    if (root.value("version").toInt() != formatVersion)
        fail(QStringLiteral("version %1 is not %2")
                 .arg(root.value("version").toInt())
                 .arg(formatVersion));

    ReportDefinition definition;
    definition.page = parsePage(root.value("page").toObject());
    for (const QJsonValue value : root.value("groups").toArray()) {
        const QJsonObject group = value.toObject();
        definition.groups.push_back(
            { text(group, "name"), text(group, "field"), {}, flag(group, "keepTogether", false) });
        if (definition.groups.back().field.isEmpty())
            fail(QStringLiteral("group \"%1\" without field").arg(text(group, "name")));
    }
    for (const QJsonValue band : root.value("bands").toArray())
        definition.bands.push_back(parseBand(band.toObject()));
    QStringList links;
    for (const QJsonValue link : root.value("links").toArray())
        links.append(link.toString());
    checkReferences(definition, links);

    Report report(std::move(definition));
    const QJsonObject variables = root.value("variables").toObject();
    for (auto variable = variables.begin(); variable != variables.end(); ++variable)
        report.setVariable(variable.key(), variable.value().toString());
    return report;
}

Report loadTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("报表模板文件无法打开：%1").arg(QFileInfo(path).fileName()));
    try {
        return parseTemplate(file.readAll());
    } catch (const ReportError &error) {
        throw ReportError(QFileInfo(path).fileName() + QStringLiteral("：") + error.message());
    }
}

QString reportFolderFile(const QString &fileName)
{
    const QString name
        = QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return programfolders::installedPath(QStringLiteral("report/") + name);
}

Report loadInstalledTemplate(const QString &fileName)
{
    const QString path = reportFolderFile(fileName);
    if (path.isEmpty())
        throw ReportError(QStringLiteral("报表模板文件无法打开：%1").arg(fileName));
    return loadTemplate(path);
}

} // namespace report
