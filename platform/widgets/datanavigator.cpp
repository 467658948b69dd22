/*
 * Four arrow buttons move a dataset's cursor to the first, prior, next or last row, each enabled
 * only when that move can go somewhere. The dataset's cursor, content and row signals lead to
 * refresh, which reads recNo and recordCount. Each move runs through move, which sends a refused
 * move to the error route.
 */
#include "platform/widgets/datanavigator.h"

#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/errorroute.h"

#include <QHBoxLayout>
#include <QToolButton>

DataNavigator::DataNavigator(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // addButton uses layout(), so the box layout must exist before the first button.
    m_first = addButton(QStringLiteral("first"), Qt::UpArrow);
    m_prior = addButton(QStringLiteral("prior"), Qt::LeftArrow);
    m_next = addButton(QStringLiteral("next"), Qt::RightArrow);
    m_last = addButton(QStringLiteral("last"), Qt::DownArrow);
    layout->addStretch();
    connect(m_first, &QToolButton::clicked, this, [this] { move(&ClientDataSet::first); });
    connect(m_prior, &QToolButton::clicked, this, [this] { move(&ClientDataSet::prior); });
    connect(m_next, &QToolButton::clicked, this, [this] { move(&ClientDataSet::next); });
    connect(m_last, &QToolButton::clicked, this, [this] { move(&ClientDataSet::last); });
    // With no dataset yet, all four buttons start disabled.
    refresh();
}

QToolButton *DataNavigator::addButton(const QString &name, Qt::ArrowType arrow)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setArrowType(arrow);
    layout()->addWidget(button);
    return button;
}

void DataNavigator::setDataSet(ClientDataSet *dataSet)
{
    // Only this navigator's connections to the old dataset are dropped.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &ClientDataSet::currentChanged, this, &DataNavigator::refresh);
        connect(dataSet, &ClientDataSet::dataSetChanged, this, &DataNavigator::refresh);
        connect(dataSet, &ClientDataSet::rowInserted, this, &DataNavigator::refresh);
        connect(dataSet, &ClientDataSet::rowRemoved, this, &DataNavigator::refresh);
    }
    refresh();
}

void DataNavigator::move(void (ClientDataSet::*step)())
{
    // A missing or closed dataset makes the buttons do nothing.
    if (!m_dataSet || !m_dataSet->isActive())
        return;
    try {
        (m_dataSet->*step)();
    } catch (const DataSetError &) {
        ErrorRoute::report(std::current_exception());
    }
    // Runs after a success and a refusal alike.
    refresh();
}

void DataNavigator::refresh()
{
    const bool rows = m_dataSet && m_dataSet->isActive() && !m_dataSet->isEmpty();
    const int at = rows ? m_dataSet->recNo() : 0;
    const int count = rows ? m_dataSet->recordCount() : 0;
    // recNo counts from one: at 1 of 5, first and prior are off while next and last are on; on a
    // single row all four are off.
    m_first->setEnabled(rows && at > 1);
    m_prior->setEnabled(rows && at > 1);
    m_next->setEnabled(rows && at < count);
    m_last->setEnabled(rows && at < count);
}
