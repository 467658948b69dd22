#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tzlxxf_0;
}

// The claim application list "索赔申请报告": the reports forwarded to the signed-in supplier
// (the data module's CDS_zlxx through DS_zlxx), searched by application date, station,
// number, engine and customer, on three tabs (all, not yet processed, processed by the
// supplier). 打开 shows the current report in its own window. A maximised child of the main
// window; it frees itself when closed.
class Tzlxxf_0 : public QWidget
{
    Q_OBJECT

public:
    explicit Tzlxxf_0(Tdm &dm, QWidget *parent = nullptr);
    ~Tzlxxf_0() override;

    DataGrid *grid(int tab) const; // 1 所有报告 ... 3 已处理

public slots:
    void FormShow();
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 打开
    void ToolButton3Click(); // 关闭
    void PageControl1Change();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void search();
    void openReport();

    std::unique_ptr<Ui::Tzlxxf_0> m_ui;
    Tdm &m_dm;
};
