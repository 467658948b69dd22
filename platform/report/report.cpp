/*
 * Holds a report definition together with its bindings. Data links and variables live in hashes
 * keyed by lower-cased names, so lookups ignore case. An optional formatter and a fixed date
 * complete the state. The text and picture setters edit the owned definition in place by object
 * name, and prepare hands the whole object to the layout pass.
 */
#include "platform/report/report.h"

#include "platform/report/reportlayout.h"

#include <QImageReader>

namespace report {

Report::Report(ReportDefinition definition)
    : m_definition(std::move(definition))
{ }

void Report::setDataLink(const QString &name, const RowSource *rows)
{
    // A later link of the same name, in any letter case, replaces the earlier one.
    m_links.insert(name.toLower(), rows);
}

const RowSource *Report::dataLink(const QString &name) const
{
    // Returns null for a name that was never bound.
    return m_links.value(name.toLower(), nullptr);
}

void Report::setVariable(const QString &name, const QString &value)
{
    m_variables.insert(name.toLower(), value);
}

QString Report::variable(const QString &name) const
{
    return m_variables.value(name.toLower());
}

bool Report::setItemText(const QString &name, const QString &text)
{
    ReportItem *item = m_definition.findItem(name);
    if (!item || item->kind != ItemKind::Text)
        return false;
    item->text = text;
    return true;
}

bool Report::hasPictureObject(const QString &name) const
{
    const ReportItem *item = m_definition.findItem(name);
    return item && item->kind == ItemKind::Picture;
}

bool Report::setPicture(const QString &name, const QImage &picture)
{
    ReportItem *item = m_definition.findItem(name);
    if (!item || item->kind != ItemKind::Picture)
        return false;
    item->picture = picture;
    return true;
}

bool Report::loadPictureFile(const QString &name, const QString &path)
{
    if (!hasPictureObject(name))
        return false;
    QImageReader reader(path);
    // Applies the orientation recorded in the image file before the image is returned.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    return !picture.isNull() && setPicture(name, picture);
}

QString Report::formatField(const QVariant &value, const QString &format) const
{
    if (m_formatter)
        return m_formatter(value, format);
    return value.toString();
}

QDate Report::date() const
{
    // An invalid or unset date means today's date, read again at each call.
    return m_date.isValid() ? m_date : QDate::currentDate();
}

PreparedReport Report::prepare() const
{
    return layoutReport(*this);
}

} // namespace report
