#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tzbddf;
}

// The central-warehouse order list "订单受理": every central-warehouse order (the table has
// no supplier column) by order date and ordering warehouse, in cds_zxkddml_tmp, on six tabs,
// with 检索, 打开 (the order window), 导出 and 关闭. A new window each time; it frees itself
// when closed.
class Tzbddf : public QWidget
{
    Q_OBJECT

public:
    explicit Tzbddf(Tdm &dm, QWidget *parent = nullptr);
    ~Tzbddf() override;

    DataGrid *grid(int tab) const; // 0 所有订单 .. 5 已验收

public slots:
    void FormShow();
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 打开
    void ToolButton3Click(); // 导出
    void PageControl1Change();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::Tzbddf> m_ui;
    Tdm &m_dm;
};
