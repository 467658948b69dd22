#include "platform/dataset/fieldlink.h"

#include "platform/dataset/clientdataset.h"

FieldLink::FieldLink(ClientDataSet *dataSet, const QString &fieldName, QObject *parent)
    : QObject(parent)
    , m_dataSet(dataSet)
    , m_fieldName(fieldName)
{
    connect(dataSet, &ClientDataSet::dataSetChanged, this, &FieldLink::changed);
    connect(dataSet, &ClientDataSet::currentChanged, this, &FieldLink::changed);
    connect(dataSet, &ClientDataSet::stateChanged, this, &FieldLink::changed);
    connect(dataSet, &ClientDataSet::rowChanged, this, [this](int row) {
        if (m_dataSet && row == m_dataSet->currentRow())
            emit changed();
    });
}

Field *FieldLink::field() const
{
    return m_dataSet ? m_dataSet->findField(m_fieldName) : nullptr;
}

QString FieldLink::displayText() const
{
    const Field *f = field();
    return f && m_dataSet->isActive() ? f->displayText() : QString();
}

QString FieldLink::text() const
{
    const Field *f = field();
    return f && m_dataSet->isActive() ? f->text() : QString();
}

bool FieldLink::canModify() const
{
    const Field *f = field();
    return f && m_dataSet->isActive() && !m_dataSet->isReadOnly() && !f->isReadOnly();
}

void FieldLink::setText(const QString &text)
{
    Field *f = m_dataSet ? m_dataSet->fieldByName(m_fieldName) : nullptr;
    if (!f)
        return;
    const QVariant value = f->parseText(text);
    m_dataSet->edit();
    f->setValue(value);
}
