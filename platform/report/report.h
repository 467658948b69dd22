#pragma once

#include "platform/report/preparedreport.h"
#include "platform/report/reportdefinition.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include <functional>

namespace report {

class RowSource;

// Turns a field value into its printed text; format is the item's display format.
using FieldFormatter = std::function<QString(const QVariant &value, const QString &format)>;

// A report definition with what it prints: the named data links its fields and detail
// band read, the report variables, pictures for its named picture objects, and the
// display format hook. Data links are not owned and must outlive prepare().
class Report
{
public:
    Report() = default;
    explicit Report(ReportDefinition definition);

    ReportDefinition &definition() { return m_definition; }
    const ReportDefinition &definition() const { return m_definition; }

    void setDataLink(const QString &name, const RowSource *rows);
    const RowSource *dataLink(const QString &name) const;

    // Variable names compare case-insensitively.
    void setVariable(const QString &name, const QString &value);
    QString variable(const QString &name) const;

    // The text of the Text item of that object name; false when there is none.
    bool setItemText(const QString &name, const QString &text);
    bool hasPictureObject(const QString &name) const;
    // False when there is no picture object of that name.
    bool setPicture(const QString &name, const QImage &picture);
    // False when there is no such object or the file holds no readable picture; the
    // object then keeps its picture.
    bool loadPictureFile(const QString &name, const QString &path);

    void setFieldFormatter(FieldFormatter formatter) { m_formatter = std::move(formatter); }
    QString formatField(const QVariant &value, const QString &format) const;

    // The date Date items print; the computer's date unless set.
    void setDate(const QDate &date) { m_date = date; }
    QDate date() const;

    // Runs the layout pass. Throws ReportError for a field or band on an unbound link.
    PreparedReport prepare() const;

private:
    ReportDefinition m_definition;
    QHash<QString, const RowSource *> m_links;
    QHash<QString, QString> m_variables;
    FieldFormatter m_formatter;
    QDate m_date;
};

} // namespace report
