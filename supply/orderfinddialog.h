#pragma once

#include <QDialog>

#include <memory>

class ClientDataSet;

namespace Ui {
class Tddczf;
}

// The order finder "订单查找...": 确定 narrows the list's current filter to the order number
// typed (so two finds in a row find nothing until a tab is shown again); both buttons close.
class Tddczf : public QDialog
{
    Q_OBJECT

public:
    Tddczf(ClientDataSet &orders, QWidget *parent = nullptr);
    ~Tddczf() override;

public slots:
    void BitBtn1Click();

private:
    std::unique_ptr<Ui::Tddczf> m_ui;
    ClientDataSet &m_orders;
};
