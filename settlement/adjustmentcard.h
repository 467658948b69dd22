#pragma once

#include <QDialog>

#include <memory>

class ClientDataSet;

namespace Ui {
class Tfytz_ptc_xg_f;
}

// The read-only adjustment card "索赔调整": the current row of the list's dataset, paged
// with 上张 and 下张, so that the list's current row follows the card.
class Tfytz_ptc_xg_f : public QDialog
{
    Q_OBJECT

public:
    Tfytz_ptc_xg_f(ClientDataSet &adjustments, const QString &mode, QWidget *parent = nullptr);
    ~Tfytz_ptc_xg_f() override;

    QString stateText() const;

public slots:
    void FormShow();
    void ToolButton1Click(); // 上张
    void ToolButton2Click(); // 下张
    void ToolButton3Click(); // 关闭

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshState();

    std::unique_ptr<Ui::Tfytz_ptc_xg_f> m_ui;
    ClientDataSet &m_cds;
    QString m_mode;
};
