#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class TForm_fzgdgl;
}

// The work-order list "分责工单": the approved fault-responsibility work orders in which the
// signed-in supplier bears a share, searched under the panel's conditions into the data
// module's cds_fzgd, sorted by a title click, exported to an Excel workbook and opened one by
// one in the viewer "TForm_fzgd". It frees itself when closed.
class TForm_fzgdgl : public QWidget
{
    Q_OBJECT

public:
    explicit TForm_fzgdgl(Tdm &dm, QWidget *parent = nullptr);
    ~TForm_fzgdgl() override;

    DataGrid *grid() const;

public slots:
    void search_btnClick();
    void open_btnClick();
    void dc_btnClick();
    void Edit1DblClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    QStringList provinces();

    std::unique_ptr<Ui::TForm_fzgdgl> m_ui;
    Tdm &m_dm;
};
