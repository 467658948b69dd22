#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class TForm_gzal;
}

// The repair case list "【维修案例】": the supplier's cases by fault name (the data module's
// cds_gzal, which the case window works on), per-department statistics over a date range,
// the import of cases from a workbook and the export of either grid. A maximised child of
// the main window, found again by its form name; it frees itself when closed.
class TForm_gzal : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_gzal(Tdm &dm, QWidget *parent = nullptr);
    ~TForm_gzal() override;

public slots:
    void FormShow();
    void SpeedButton4Click(); // 检索
    void SpeedButton1Click(); // 打开
    void SpeedButton2Click(); // 新建
    void SpeedButton3Click(); // 统计
    void SpeedButton6Click(); // 导入
    void SpeedButton7Click(); // 导出
    void SpeedButton5Click(); // 退出

protected:
    void showEvent(QShowEvent *event) override;

private:
    void search();
    void openCase(const QString &mode);
    void importWorkbook();

    std::unique_ptr<Ui::TForm_gzal> m_ui;
    Tdm &m_dm;
};
