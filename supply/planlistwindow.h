#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tdhjhf;
}

// The purchase-plan list "订货计划受理": the approved plans of type ZBDD (cds_dhjhml) by
// application date on three tabs, all, 未确认 and 已确认, with 检索, 打开 (the plan window),
// 导出 and 关闭. A new window each time; it frees itself when closed.
class Tdhjhf : public QWidget
{
    Q_OBJECT

public:
    explicit Tdhjhf(Tdm &dm, QWidget *parent = nullptr);
    ~Tdhjhf() override;

    DataGrid *grid(int tab) const; // 0 所有订单, 1 未确认, 2 已确认

public slots:
    void FormShow();
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 打开
    void ToolButton3Click(); // 导出
    void PageControl1Change();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::Tdhjhf> m_ui;
    Tdm &m_dm;
};
