#include "core/connection/datamodulefields.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"
#include "platform/text/asciicase.h"

namespace datamodule {

void blankText(Field *field)
{
    field->setTextHandler([](const Field &, bool) { return QString(); });
}

Field *addBlankedField(ClientDataSet *dataSet, const char *name, FieldType type)
{
    Field *field = dataSet->addField(QString::fromUtf8(name), type);
    blankText(field);
    return field;
}

void setEditMasks(
    ClientDataSet *dataSet, std::initializer_list<const char *> fieldNames, const char *mask)
{
    for (const char *name : fieldNames)
        if (Field *field = dataSet->findField(QString::fromUtf8(name)))
            field->setEditMask(QString::fromLatin1(mask));
}

void setDisplayFormats(
    ClientDataSet *dataSet, std::initializer_list<const char *> fieldNames, const char *format)
{
    for (const char *name : fieldNames) {
        Field *field = dataSet->findField(QString::fromUtf8(name));
        const bool number = field
            && (field->type() == FieldType::Integer || field->type() == FieldType::Float
                || field->type() == FieldType::Decimal);
        if (number)
            field->setDisplayFormat(QString::fromLatin1(format));
    }
}

void showPlainMessage(const QString &text)
{
    MessageRequest request;
    request.title = ErrorRoute::title();
    request.text = text;
    Dialogs::message(request);
}

void showReconcileErrors(ClientDataSet *dataSet)
{
    dataSet->setReconcileHandler(
        [](ClientDataSet &, const ReconcileError &error) { showPlainMessage(error.message); });
}

void ignoreReconcileErrors(ClientDataSet *dataSet)
{
    dataSet->setReconcileHandler([](ClientDataSet &, const ReconcileError &) {});
}

namespace {

void appendQuoted(QString &out, const QString &value)
{
    out += QLatin1Char('\'');
    if (value.contains(QLatin1Char('\'')))
        out += QString(value).replace(QLatin1Char('\''), QLatin1String("''"));
    else
        out += value;
    out += QLatin1Char('\'');
}

} // namespace

QString sqlQuoted(const QString &value)
{
    QString quoted;
    appendQuoted(quoted, value);
    return quoted;
}

QString sqlQuotedList(const QStringList &values)
{
    // Written into one text: an import asks about thousands of numbers at a time.
    qsizetype length = 0;
    for (const QString &value : values)
        length += value.size() + 3;
    QString list;
    list.reserve(length);
    for (const QString &value : values) {
        if (!list.isEmpty())
            list += QLatin1Char(',');
        appendQuoted(list, value);
    }
    return list;
}

QString serverTextKey(const QString &text)
{
    QString key = text;
    while (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return text::upperAscii(key);
}

} // namespace datamodule
