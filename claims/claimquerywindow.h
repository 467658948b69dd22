#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tcountqurryf;
}

// The claim query window "【索赔查询】": the data module's claim rows (CDS_spcx through
// DS_spcx) on five tabs, all rows and one tab per claim state, with the toolbar 检索 (the
// condition dialog), 打开 (the claim's detail), 统计 (claims per part), 导出 (right 8),
// 报表 (batch printing, right 9) and 退出. It frees itself when closed.
class Tcountqurryf : public QWidget
{
    Q_OBJECT

public:
    explicit Tcountqurryf(Tdm &dm, QWidget *parent = nullptr);
    ~Tcountqurryf() override;

    // The grid of tab n (1 " 所有" ... 5 已结算).
    DataGrid *grid(int tab) const;

public slots:
    void FormShow();
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 打开
    void ToolButton3Click(); // 统计
    void ToolButton4Click(); // 导出
    void ToolButton5Click(); // 报表
    void ToolButton6Click(); // 退出
    void PageControl1Change();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpGrids();
    void setUpBatchFields();
    void showCount();
    void sortBy(const QString &fieldName);
    void batchPrint();
    // Runs a handler; what it cannot explain goes to the application's error route.

    std::unique_ptr<Ui::Tcountqurryf> m_ui;
    Tdm &m_dm;
};
