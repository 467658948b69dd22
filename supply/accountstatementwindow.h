#pragma once

#include "platform/widgets/wheeltranslation.h"

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Twlzcxf;
}

// The account statement "往来账": the supplier's postings with the automaker for a date range
// (cds_wlz2 from Sp_GetWlz), on request the current balance (Sp_GetYe), and an export. It
// reads only. While it exists the mouse wheel moves grids by arrow keys. Freed when closed.
class Twlzcxf : public QWidget
{
    Q_OBJECT

public:
    explicit Twlzcxf(Tdm &dm, QWidget *parent = nullptr);
    ~Twlzcxf() override;

    DataGrid *grid() const;

public slots:
    void FormShow();
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 余额
    void ToolButton3Click(); // 导出

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Before a blocking call: the count goes and the window shows so at once.
    void hideCount();

    std::unique_ptr<Ui::Twlzcxf> m_ui;
    Tdm &m_dm;
    WheelTranslation m_wheel;
};
