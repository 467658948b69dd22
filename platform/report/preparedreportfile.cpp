/*
 * Converts a prepared report to a compact JSON document and back. savePreparedReport runs every
 * item of every page through itemObject and wraps the pages with a kind tag, a format version and
 * the page setup. It writes the result through QSaveFile. loadPreparedReport checks the tag and
 * version, restores the setup, then rebuilds each item with itemOf. The two helpers must use the
 * same keys and the same orders, because nothing else ties a written field to a read one.
 */
#include "platform/report/preparedreportfile.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace report {

namespace {

// Load rejects any file whose version differs from this one, so a change to the item layout needs
// a new number.
constexpr int kFormatVersion = 1;
const QString kKind = QStringLiteral("preparedReport");

// The order is x, y, width, height, and rectOf reads in the same order.
QJsonArray rectArray(const QRectF &r)
{
    return { r.x(), r.y(), r.width(), r.height() };
}

QRectF rectOf(const QJsonArray &a)
{
    // A missing or short array reads as zeros, because absent entries convert to 0.0.
    return { a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble() };
}

QJsonObject itemObject(const PlacedItem &item)
{
    QJsonObject o;
    // Enums are stored as their integer values, so reordering any of these enums changes what
    // older files load as.
    o[QStringLiteral("kind")] = int(item.kind);
    o[QStringLiteral("name")] = item.name;
    o[QStringLiteral("band")] = int(item.band);
    o[QStringLiteral("rect")] = rectArray(item.rectMm);
    o[QStringLiteral("lines")] = QJsonArray::fromStringList(item.lines);
    o[QStringLiteral("lineHeight")] = item.lineHeightMm;
    o[QStringLiteral("font")] = QJsonObject { { QStringLiteral("family"), item.font.family },
        { QStringLiteral("size"), item.font.pointSize },
        { QStringLiteral("bold"), item.font.bold } };
    o[QStringLiteral("alignment")] = int(item.alignment);
    o[QStringLiteral("borders")] = int(item.borders);
    o[QStringLiteral("lineWidth")] = item.lineWidthMm;
    o[QStringLiteral("fit")] = int(item.fit);
    // A null image writes no picture key, and itemOf then leaves the picture null.
    if (!item.picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        item.picture.save(&buffer, "PNG");
        o[QStringLiteral("picture")] = QString::fromLatin1(png.toBase64());
    }
    return o;
}

PlacedItem itemOf(const QJsonObject &o)
{
    PlacedItem item;
    // A missing key falls back to zero, empty or false. The exceptions are font size and line
    // width, which fall back to 10 and 0.2.
    item.kind = PlacedKind(o.value(QStringLiteral("kind")).toInt());
    item.name = o.value(QStringLiteral("name")).toString();
    item.band = BandKind(o.value(QStringLiteral("band")).toInt());
    item.rectMm = rectOf(o.value(QStringLiteral("rect")).toArray());
    for (const QJsonValue &line : o.value(QStringLiteral("lines")).toArray())
        item.lines.append(line.toString());
    item.lineHeightMm = o.value(QStringLiteral("lineHeight")).toDouble();
    const QJsonObject font = o.value(QStringLiteral("font")).toObject();
    item.font.family = font.value(QStringLiteral("family")).toString();
    item.font.pointSize = font.value(QStringLiteral("size")).toDouble(10.0);
    item.font.bold = font.value(QStringLiteral("bold")).toBool();
    item.alignment = Qt::Alignment(o.value(QStringLiteral("alignment")).toInt());
    item.borders = unsigned(o.value(QStringLiteral("borders")).toInt());
    item.lineWidthMm = o.value(QStringLiteral("lineWidth")).toDouble(0.2);
    item.fit = PictureFit(o.value(QStringLiteral("fit")).toInt());
    const QString picture = o.value(QStringLiteral("picture")).toString();
    // A picture that cannot be decoded leaves the image null instead of failing the load.
    if (!picture.isEmpty())
        item.picture.loadFromData(QByteArray::fromBase64(picture.toLatin1()), "PNG");
    return item;
}

} // namespace

bool savePreparedReport(const PreparedReport &prepared, const QString &path)
{
    QJsonArray pages;
    for (const PreparedPage &page : prepared.pages) {
        QJsonArray items;
        for (const PlacedItem &item : page.items)
            items.append(itemObject(item));
        pages.append(items);
    }
    const PageSetup &setup = prepared.page;
    const QJsonObject root { { QStringLiteral("kind"), kKind },
        { QStringLiteral("version"), kFormatVersion },
        { QStringLiteral("paper"), int(setup.paper) },
        { QStringLiteral("customSize"),
            QJsonArray { setup.customSizeMm.width(), setup.customSizeMm.height() } },
        { QStringLiteral("orientation"), int(setup.orientation) },
        { QStringLiteral("margins"),
            QJsonArray { setup.marginsMm.left(), setup.marginsMm.top(), setup.marginsMm.right(),
                setup.marginsMm.bottom() } },
        { QStringLiteral("pages"), pages } };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The target is not replaced until commit, so a failed write leaves any earlier file in place.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return file.commit();
}

std::optional<PreparedReport> loadPreparedReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Input that cannot be parsed gives a null document whose object is empty, so it fails the
    // kind check below.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("kind")).toString() != kKind
        || root.value(QStringLiteral("version")).toInt() != kFormatVersion)
        return std::nullopt;
    PreparedReport prepared;
    prepared.page.paper = QPageSize::PageSizeId(root.value(QStringLiteral("paper")).toInt());
    const QJsonArray custom = root.value(QStringLiteral("customSize")).toArray();
    prepared.page.customSizeMm = QSizeF(custom.at(0).toDouble(), custom.at(1).toDouble());
    prepared.page.orientation
        = QPageLayout::Orientation(root.value(QStringLiteral("orientation")).toInt());
    const QJsonArray margins = root.value(QStringLiteral("margins")).toArray();
    // Uses the same left, top, right, bottom order that savePreparedReport writes.
    prepared.page.marginsMm = QMarginsF(margins.at(0).toDouble(), margins.at(1).toDouble(),
        margins.at(2).toDouble(), margins.at(3).toDouble());
    // Pages are rebuilt in file order and items in saved order, which keeps the placement order
    // that itemsNamed reports.
    for (const QJsonValue &page : root.value(QStringLiteral("pages")).toArray()) {
        PreparedPage placed;
        for (const QJsonValue &item : page.toArray())
            placed.items.push_back(itemOf(item.toObject()));
        prepared.pages.push_back(std::move(placed));
    }
    return prepared;
}

} // namespace report
