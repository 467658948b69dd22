#pragma once

#include <QDialog>

#include <memory>

class ClientDataSet;
class QLineEdit;
class QToolButton;
class Tdm;

namespace Ui {
class Tggbjf;
}

// The notice content window "公告内容": the current notice of the list's dataset, read only,
// shown modally, a new one each time. 上张 and 下张 move the list's cursor (its grid
// follows) and write no receipt; neither does 下载 here.
class Tggbjf : public QDialog
{
    Q_OBJECT

public:
    Tggbjf(Tdm &dm, ClientDataSet *notices, QWidget *parent = nullptr);
    ~Tggbjf() override;

    QToolButton *priorButton() const;
    QToolButton *nextButton() const;
    QToolButton *downloadButton() const;
    // Attachment edit 1..5.
    QLineEdit *attachmentEdit(int number) const;

public slots:
    void FormShow();
    void PriorClick();
    void NextClick();
    void DownloadClick();
    // The popup of attachment edit 1..5.
    void AttachmentPopupClick(int number);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void centreOnMainWindow();

    std::unique_ptr<Ui::Tggbjf> m_ui;
    Tdm &m_dm;
    ClientDataSet *m_notices;
};
