/*
 * Binds a control to one field of a dataset through a FieldLink that it owns. It passes on the
 * link's changes, except those caused by its own writes. Dataset errors from a write become a
 * stored message, which reportError hands on.
 */
#include "platform/widgets/controllink.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dataset/fieldlink.h"
#include "platform/dialogs/errorroute.h"

ControlLink::ControlLink(QObject *parent)
    : QObject(parent)
{ }

void ControlLink::bind(ClientDataSet *dataSet, const QString &fieldName)
{
    // Rebinding deletes the previous link first, so only one link ever exists.
    unbind();
    if (dataSet) {
        m_link = new FieldLink(dataSet, fieldName, this);
        connect(m_link, &FieldLink::changed, this, [this] {
            // Changes caused by this link's own writes are not passed on.
            if (!m_writing)
                emit changed();
        });
    }
    // Emitted after unbinding as well, so a null dataset also updates the control.
    emit changed();
}

void ControlLink::unbind()
{
    delete m_link;
    m_link = nullptr;
}

ClientDataSet *ControlLink::dataSet() const
{
    return m_link ? m_link->dataSet() : nullptr;
}

QString ControlLink::fieldName() const
{
    return m_link ? m_link->fieldName() : QString();
}

Field *ControlLink::field() const
{
    const ClientDataSet *ds = dataSet();
    // Gives a field only while the dataset is active.
    return ds && ds->isActive() ? m_link->field() : nullptr;
}

bool ControlLink::canModify() const
{
    return m_link && m_link->canModify();
}

QString ControlLink::displayText() const
{
    return m_link ? m_link->displayText() : QString();
}

QString ControlLink::text() const
{
    return m_link ? m_link->text() : QString();
}

QString ControlLink::valueText() const
{
    const Field *f = field();
    return f ? f->asString() : QString();
}

template <typename Write> bool ControlLink::write(Write &&write)
{
    // Each write starts without the previous error.
    m_error.clear();
    if (!canModify()) {
        m_error = tr("The field cannot be modified");
        return false;
    }
    m_writing = true;
    try {
        write();
    } catch (const DataSetError &error) {
        m_error = error.message();
    }
    m_writing = false;
    return m_error.isEmpty();
}

bool ControlLink::writeText(const QString &text)
{
    return write([&] { m_link->setText(text); });
}

bool ControlLink::writeValue(const QVariant &value)
{
    return write([&] {
        Field *f = m_link->field();
        const QVariant converted = f->convert(value); // refuses before the dataset changes
        dataSet()->edit();
        f->setValue(converted);
    });
}

void ControlLink::reportError() const
{
    if (!m_error.isEmpty())
        ErrorRoute::report(std::make_exception_ptr(DataSetError(m_error)));
}
