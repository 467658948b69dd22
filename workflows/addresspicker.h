#pragma once

#include <QDialog>

class ClientDataSet;
class DataGrid;
class QToolButton;

// The delivery-address picker "收货地址选择": a grid on the dataset the caller passed; 选择 or
// a double click on the grid closes it with OK, 退出 without.
class Tshdz_slt_f : public QDialog
{
    Q_OBJECT

public:
    explicit Tshdz_slt_f(QWidget *parent = nullptr);
    ~Tshdz_slt_f() override;

    void setAddresses(ClientDataSet *addresses);
    DataGrid *grid() const { return m_grid; }
    QToolButton *selectButton() const { return m_select; }
    QToolButton *exitButton() const { return m_exit; }

private:
    DataGrid *m_grid = nullptr;
    QToolButton *m_select = nullptr;
    QToolButton *m_exit = nullptr;
};

// Opens the dataset with the department's shared addresses and the operator's own (shared
// ones first) and chooses one: none gives true with empty outputs; the automatic flag "1" or
// a single address takes the first without asking; otherwise the picker asks, and cancelling
// gives false with empty outputs. The document's supplier is accepted and not used.
bool SelectAddress(const QString &automatic, const QString &department, const QString &operatorName,
    const QString &documentSupplier, ClientDataSet &dataSet, QString &consignee, QString &phone,
    QString &address, QString &unit);
