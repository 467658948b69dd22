#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tbjcspssf;
}

// The claim appeal list "索赔申诉": the signed-in supplier's appeals (the data module's
// cds_bjcspss through ds_bjcspss), the five newest when it shows and those of a date range
// after 检索, on four tabs by state, with 新建 and 打开 (the appeal window). A maximised
// child of the main window named "bjcspssf", so that the menu brings an open one forward;
// it frees itself when closed and leaves the dataset open.
class Tbjcspssf : public QWidget
{
    Q_OBJECT

public:
    explicit Tbjcspssf(Tdm &dm, QWidget *parent = nullptr);
    ~Tbjcspssf() override;

    // The grid of tab n (0 所有 ... 3 已处理).
    DataGrid *grid(int tab) const;

public slots:
    void FormShow();
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 新建
    void ToolButton6Click(); // 打开
    void ToolButton3Click(); // 退出
    void PageControl1Change();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void search();
    void newAppeal();

    std::unique_ptr<Ui::Tbjcspssf> m_ui;
    Tdm &m_dm;
};
