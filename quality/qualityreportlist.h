#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tpzbgf_0;
}

// The market-quality report list "市场质量信息报告": the reports forwarded to the signed-in
// supplier within a range of report dates (the data module's CDS_pzbg through DS_pzbg);
// 打开 shows the current report in its own window. A maximised child of the main window;
// it frees itself when closed.
class Tpzbgf_0 : public QWidget
{
    Q_OBJECT

public:
    explicit Tpzbgf_0(Tdm &dm, QWidget *parent = nullptr);
    ~Tpzbgf_0() override;

    DataGrid *grid() const;

public slots:
    void FormShow();
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 打开
    void ToolButton3Click(); // 关闭

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void search();

    std::unique_ptr<Ui::Tpzbgf_0> m_ui;
    Tdm &m_dm;
};
