#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tclcxf;
}

// The material query "材料查询": the signed-in supplier's materials (cds_clcx) by part number,
// production material number or name, searched once when shown, and the picture of the
// current part. A new window each time; it frees itself when closed.
class Tclcxf : public QWidget
{
    Q_OBJECT

public:
    explicit Tclcxf(Tdm &dm, QWidget *parent = nullptr);
    ~Tclcxf() override;

    DataGrid *grid() const;

public slots:
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 图片

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::Tclcxf> m_ui;
    Tdm &m_dm;
    bool m_searched = false;
};
