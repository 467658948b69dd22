#pragma once

#include <QDialog>

#include <memory>

class ClientDataSet;
class DataLineEdit;
class DataMemo;
class QLineEdit;
class Tdm;

namespace Ui {
class Tzlxxf;
}

// The claim application report window "索赔申请报告": the list's current report (the data
// module's CDS_zlxx through DS_zlxx, read-only but for the supplier's opinion), shown
// modally and on top. 修改 opens the supplier's handler and opinion for typing on a report
// still open for it, 保存 stamps them with the server's date and time and applies them;
// 上张 and 下张 page through the list; 照片, 视频, 档案 and 报表 open the report's photos,
// videos, the vehicle's repair archive and the printed sheet, each parented to this window.
class Tzlxxf : public QDialog
{
    Q_OBJECT

public:
    explicit Tzlxxf(Tdm &dm, QWidget *parent = nullptr);
    ~Tzlxxf() override;

    // Whether 修改 was granted and not yet ended by a successful save.
    bool isEditing() const { return m_editing; }

public slots:
    void FormShow();
    void ToolButton1Click(); // 修改
    void ToolButton2Click(); // 保存
    void ToolButton3Click(); // 照片
    void ToolButton4Click(); // 视频
    void ToolButton5Click(); // 档案
    void prior_btnClick(); // 上张
    void next_btnClick(); // 下张
    void ToolButton6Click(); // 报表
    void close_btnClick(); // 关闭

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildFields();
    // What depends on the row: the vehicle-use text, 修改, and whether the opinion may be
    // typed, which holds only on a report still open for it.
    void refreshReport();
    void setOpinionEditable(bool editable);
    void stepped(bool forward);
    void save();
    void showPhotos();
    QString reportText(const char *field) const;

    std::unique_ptr<Ui::Tzlxxf> m_ui;
    Tdm &m_dm;
    ClientDataSet *m_cds; // the report's photo names, provider DSP_cx
    QLineEdit *m_vehicleUse = nullptr;
    DataLineEdit *m_handler = nullptr;
    DataMemo *m_opinion = nullptr;
    bool m_editing = false;
};
