#pragma once

#include <QWidget>

#include <memory>

class ClientDataSet;
class DataGrid;
class QAction;
class Tdm;

namespace Ui {
class Tbzxxptf;
}

// The packaging information " 包装信息平台": the packaging data of the signed-in supplier's
// parts in the window's own dataset (cds_bzxk), the card of the current row, and the packing
// instruction document opened in the browser. Reads only. It frees itself when closed.
class Tbzxxptf : public QWidget
{
    Q_OBJECT

public:
    explicit Tbzxxptf(Tdm &dm, QWidget *parent = nullptr);
    ~Tbzxxptf() override;

    DataGrid *grid() const;
    ClientDataSet *packaging() const { return m_cds; }
    QAction *downloadAction() const { return m_download; } // 下载指导书

public slots:
    void FormShow();
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 打开
    void DBGrid1CellClick(int row);
    void N1Click(); // 下载指导书

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::Tbzxxptf> m_ui;
    Tdm &m_dm;
    ClientDataSet *m_cds;
    QAction *m_download = nullptr;
};
