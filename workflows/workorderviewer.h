#pragma once

#include "platform/text/decimal.h"

#include <QDialog>

#include <memory>

class DataGrid;
class QLabel;
class Tdm;

namespace Ui {
class TForm_fzgd;
}

// The read-only work-order viewer "分责工单": the current order of the list's cds_fzgd with
// its station and vehicle, and the responsible unit's own rows of cds_fzgdzrhf with the
// amount it bears (cdje x the supplier's gsspxs). 上张 and 下张 move the list's row.
class TForm_fzgd : public QDialog
{
    Q_OBJECT

public:
    TForm_fzgd(Tdm &dm, const QString &responsibleUnit, QWidget *parent = nullptr);
    ~TForm_fzgd() override;

    QLabel *stateLabel() const;
    QLabel *totalLabel() const; // 合计
    DataGrid *grid() const;

public slots:
    void ToolButton1Click(); // 上张
    void ToolButton2Click(); // 下张

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showOrder();

    std::unique_ptr<Ui::TForm_fzgd> m_ui;
    Tdm &m_dm;
    QString m_unit;
    Decimal m_coefficient;
};
