#pragma once

#include <QDialog>

#include <memory>

class ClientDataSet;
class QCheckBox;
class QLineEdit;
class Tdm;

namespace Ui {
class Tspcxf;
}

// The claim detail window "索赔查询": the current claim of the data module's CDS_spcx (through
// DS_spcx, every field read-only) with its labour lines (DS_gs) and material lines (DS_cl).
// It pages through CDS_spcx with 前一条 and 后一条, opens the claim's photos (照片) and the
// vehicle's repair archive (档案), and previews the printed claim sheet (报表). Shown
// modally; closing it leaves CDS_spcx on the claim last shown.
class Tspcxf : public QDialog
{
    Q_OBJECT

public:
    explicit Tspcxf(Tdm &dm, QWidget *parent = nullptr);
    ~Tspcxf() override;

    // The state caption the opener sets before showing; showing sets it again from the
    // window's own state table.
    void setStateCaption(const QString &caption);

public slots:
    void FormShow();
    void ToolButton1Click(); // 照片
    void ToolButton2Click(); // 档案
    void ToolButton3Click(); // 前一条
    void ToolButton4Click(); // 后一条
    void ToolButton5Click(); // 报表
    void ToolButton6Click(); // 退出

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields();
    // The controls that depend on the claim, not on a field: the rescue mark, the archive
    // button, the claim type, the vehicle use and the state caption.
    void refreshClaim();
    void refreshArchiveButton();
    void showPhotos();
    void stepped(bool forward);
    QString claimText(const char *field) const;

    std::unique_ptr<Ui::Tspcxf> m_ui;
    Tdm &m_dm;
    ClientDataSet *m_cds; // the claim's photo names, provider DSP_cx
    QLineEdit *m_claimType = nullptr;
    QLineEdit *m_vehicleUse = nullptr;
    QCheckBox *m_rescue = nullptr;
    QLineEdit *m_stationName = nullptr;
};
