#pragma once

#include <QDialog>

class DataLineEdit;
class DataMemo;
class QToolButton;
class Tdm;

// The market-quality report window "市场质量信息报告": the list's current report (the data
// module's CDS_pzbg through DS_pzbg), read-only but for the supplier's opinion and handler,
// which 处理 opens for typing and 保存 stamps with the server's date and applies. Shown
// modally and on top; 上张 and 下张 page through the list, 照片 shows the stored photos.
class Tpzbgf : public QDialog
{
    Q_OBJECT

public:
    explicit Tpzbgf(Tdm &dm, QWidget *parent = nullptr);
    ~Tpzbgf() override;

    // Whether the last press of 照片 found a photo.
    bool hasPhotos() const { return m_hasPhotos; }

public slots:
    void toolbutton1Click(); // 处理
    void toolbutton2Click(); // 保存
    void prior_btnClick(); // 上张
    void next_btnClick(); // 下张
    void ToolButton3Click(); // 照片
    void close_btnClick(); // 关闭

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QToolButton *addButton(const char *name, const char *caption, const char *hint);
    void buildFields(QWidget *content);
    void setOpinionEditable(bool editable);
    void save();
    void showPhotos();

    Tdm &m_dm;
    QToolButton *m_process = nullptr;
    QToolButton *m_save = nullptr;
    QToolButton *m_prior = nullptr;
    QToolButton *m_next = nullptr;
    DataLineEdit *m_handler = nullptr;
    DataMemo *m_opinion = nullptr;
    bool m_hasPhotos = false;
};
