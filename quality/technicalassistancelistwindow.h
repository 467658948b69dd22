#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tform_jsyzgl;
}

// The technical-assistance list "技术援助报告": the reports passed to the signed-in supplier
// in a date range (the data module's jsyzfkd_cds through jsyzfkd_ds) on three tabs, all,
// waiting and confirmed, with 检索, 打开 (the report window), 导出 and 退出. A maximised
// child of the main window; each menu command makes a new one, which frees itself when
// closed.
class Tform_jsyzgl : public QWidget
{
    Q_OBJECT

public:
    explicit Tform_jsyzgl(Tdm &dm, QWidget *parent = nullptr);
    ~Tform_jsyzgl() override;

    // The grid of tab n (0 所有, 1 未确认, 2 已确认).
    DataGrid *grid(int tab) const;

public slots:
    void FormShow();
    void SpeedButton4Click(); // 检索
    void SpeedButton1Click(); // 打开
    void SpeedButton8Click(); // 导出
    void SpeedButton5Click(); // 退出
    void sb_pgcChange();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void search();
    void applyTabFilter();

    std::unique_ptr<Ui::Tform_jsyzgl> m_ui;
    Tdm &m_dm;
};
