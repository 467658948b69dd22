#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class QLabel;
class Tdm;

namespace Ui {
class Tcgywhf;
}

// The purchaser maintenance list "采购员维护": the purchasers' data of the signed-in
// supplier's parts (cds_cgywh), its card and its export. Reads only. A list that has not
// searched yet is empty. It closes its dataset and frees itself when closed.
class Tcgywhf : public QWidget
{
    Q_OBJECT

public:
    explicit Tcgywhf(Tdm &dm, QWidget *parent = nullptr);
    ~Tcgywhf() override;

    DataGrid *grid() const;
    QLabel *countPanel() const { return m_countPanel; }

public slots:
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 打开
    void ToolButton3Click(); // 导出

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::Tcgywhf> m_ui;
    Tdm &m_dm;
    QLabel *m_countPanel;
};
