#pragma once

#include <QDialog>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tddxbf;
}

// The acceptance window "订单受理" of one after-sales order (CDS_bjcddml with its lines
// CDS_bjcddnr, opened by the list): 受理 takes the ordered quantities as supplied, 确认
// checks the order and stores header and lines through the server method bjcddfy, 导出
// writes the lines to Excel and 图片 shows the current part's picture. 受理 and 确认 work
// only for an order still 未受理. A new window each time; the list frees it after it closes.
class Tddxbf : public QDialog
{
    Q_OBJECT

public:
    explicit Tddxbf(Tdm &dm, QWidget *parent = nullptr);
    ~Tddxbf() override;

    DataGrid *DBGrid1() const;

public slots:
    void FormShow();
    void ToolButton8Click(); // 受理
    void ToolButton6Click(); // 确认
    void ToolButton3Click(); // 导出
    void ToolButton1Click(); // 图片

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirm();
    void setColumnsEditable(bool editable);

    std::unique_ptr<Ui::Tddxbf> m_ui;
    Tdm &m_dm;
};
