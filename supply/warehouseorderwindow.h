#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tzxkddnrf;
}

// The central-warehouse order window "中心库订单" of one order (cds_zxkddml with its lines
// cds_zxkddnr): 受理 takes the ordered quantities as supplied, 保存 stores the acceptance by
// applying the change log, 备料单 previews the picking list and 发运 records the shipment
// (Tfyunf). The buttons follow the order's state as the list showed it. Closing sends
// nothing to the server: what was not saved is dropped.
class Tzxkddnrf : public QDialog
{
    Q_OBJECT

public:
    // searchAgain runs the list's search after a successful acceptance.
    Tzxkddnrf(Tdm &dm, std::function<void()> searchAgain, QWidget *parent = nullptr);
    ~Tzxkddnrf() override;

    // The state label and the buttons for the order's state in the list.
    void setListState(const QString &state);
    DataGrid *DBGrid1() const;
    void disableShipment(); // after the shipment was stored

public slots:
    void SpeedButton3Click(); // 受理
    void SpeedButton1Click(); // 保存
    void SpeedButton2Click(); // 备料单
    void SpeedButton4Click(); // 发运

    void reject() override;

private:
    void save();
    void setSuppliedEditable(bool editable);
    QString orderNumber() const;

    std::unique_ptr<Ui::Tzxkddnrf> m_ui;
    Tdm &m_dm;
    std::function<void()> m_searchAgain;
};
