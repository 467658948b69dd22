#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tbalqueryf;
}

// The settlement query window "【索赔结算查询】": the supplier's settlements (the data
// module's CDS_bjcjs through DS_bjcjs) searched by settlement date and further conditions,
// on four tabs (所有 and three states), with their sums in the footer. 打开 shows a
// settlement's claims in the settlement detail, 打印 the chosen settlement document, 导出
// the list (right 8) and 收票 the invoice-receipt dialog of an invoiced settlement.
class Tbalqueryf : public QWidget
{
    Q_OBJECT

public:
    explicit Tbalqueryf(Tdm &dm, QWidget *parent = nullptr);
    ~Tbalqueryf() override;

    DataGrid *grid(int tab) const; // 1 所有 ... 4 已收票

public slots:
    void FormShow();
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 打开
    void ToolButton3Click(); // 打印
    void ToolButton4Click(); // 导出
    void ToolButton5Click(); // 收票
    void ToolButton6Click(); // 关闭
    void PageControl1Change();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpGrids();
    void setUpConditions();
    void search();
    void openDetail();
    void receiveInvoices();
    void print();

    std::unique_ptr<Ui::Tbalqueryf> m_ui;
    Tdm &m_dm;
    bool m_searching = false; // the search brings 所有 forward without fetching again
};
