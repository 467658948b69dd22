#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tordermanaf;
}

// The after-sales order list "【订单管理】": the signed-in supplier's orders (cds_bjcdd) by
// order date on five tabs, all and one per state, with 检索, 打开 (the acceptance window of
// the current order), 查找 (by order number) and 退出. It frees itself when closed.
class Tordermanaf : public QWidget
{
    Q_OBJECT

public:
    explicit Tordermanaf(Tdm &dm, QWidget *parent = nullptr);
    ~Tordermanaf() override;

    DataGrid *grid(int tab) const; // 0 所有 .. 4 已验收

public slots:
    void FormShow();
    void ToolButton2Click(); // 检索
    void ToolButton1Click(); // 打开
    void ToolButton3Click(); // 查找
    void PageControl1Change();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showCount();

    std::unique_ptr<Ui::Tordermanaf> m_ui;
    Tdm &m_dm;
};
