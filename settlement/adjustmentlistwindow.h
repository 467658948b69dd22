#pragma once

#include <QWidget>

#include "settlement/settlementsql.h"

#include <memory>

class ClientDataSet;
class DataGrid;
class Tdm;

namespace Ui {
class Tfytz_ptc_f;
}

// The adjustment list "索赔调整": the claim and cost adjustments charged to the supplier
// (its own dataset cds_fytz), searched by input date, settlement number and settlement
// date, one tab per state, with the count and sum below. 打开 or a double click shows the
// current adjustment on the card. Every search and tab change asks the server again.
class Tfytz_ptc_f : public QWidget
{
    Q_OBJECT

public:
    explicit Tfytz_ptc_f(Tdm &dm, QWidget *parent = nullptr);
    ~Tfytz_ptc_f() override;

    ClientDataSet *adjustments() const { return m_cds; }
    DataGrid *grid(int tab) const; // 1 所有 ... 4 已调整

    QString BuildWhere() const;

public slots:
    void FormShow();
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 打开
    void ToolButton3Click(); // 退出
    void PageControl1Change();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    settlementsql::AdjustmentConditions conditions() const;
    void load();
    void ShowTotals();

    std::unique_ptr<Ui::Tfytz_ptc_f> m_ui;
    Tdm &m_dm;
    ClientDataSet *m_cds; // cds_fytz
};
