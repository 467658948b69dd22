#pragma once

#include "platform/dataset/clientdataset.h"

#include <QPointer>
#include <QWidget>

class QToolButton;

// First, prior, next and last buttons that move a dataset's cursor; each is enabled only
// where the move can go somewhere.
class DataNavigator : public QWidget
{
    Q_OBJECT

public:
    explicit DataNavigator(QWidget *parent = nullptr);

    void setDataSet(ClientDataSet *dataSet);
    ClientDataSet *dataSet() const { return m_dataSet; }

private:
    QToolButton *addButton(const QString &name, Qt::ArrowType arrow);
    void move(void (ClientDataSet::*step)());
    void refresh();

    QPointer<ClientDataSet> m_dataSet;
    QToolButton *m_first;
    QToolButton *m_prior;
    QToolButton *m_next;
    QToolButton *m_last;
};
