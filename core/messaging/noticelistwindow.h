#pragma once

#include <QWidget>

#include <memory>

class ClientDataSet;
class QMenu;
class Tdm;

namespace Ui {
class Tinformf;
}

// The notice list "【通知公告】", a child window of the main window: on show the ten newest
// notices addressed to the supplier, 检索 by publishing date, and from the current notice
// the content window (打开, double click), the attachments (下载, the popups of the mark
// columns) and the Excel export. It keeps NoticeListOpen "1" while it is open.
//
// Its rows come into the data module's cds_tzggml, which the content window and the
// notice alert work on too.
class Tinformf : public QWidget
{
    Q_OBJECT

public:
    explicit Tinformf(Tdm &dm, QWidget *parent = nullptr);
    ~Tinformf() override;

    // The popup menu of mark column 1..5.
    QMenu *markPopup(int number) const;

public slots:
    void FormShow();
    void SearchClick(); // 检索
    void OpenClick(); // 打开 and the grid's double click
    void ExportClick(); // 导出
    void DownloadClick(); // 下载
    void ExitClick(); // 退出
    // "下载附件... ... " of mark column 1..5.
    void MarkPopupClick(int number);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpGrid();
    // The notices the query finds; false when the window closed during a search in the
    // background.
    enum class Loading : quint8 { Here, InBackground };
    bool load(const QString &sql, Loading loading = Loading::Here);
    void showCount();
    bool hasNotices() const;

    std::unique_ptr<Ui::Tinformf> m_ui;
    Tdm &m_dm;
    ClientDataSet *m_notices;
    // CDS_tzml: what a query fetches, copied into the shared notices afterwards.
    ClientDataSet *m_fetch;
    QMenu *m_markPopups[5] = {};
    bool m_opened = false;
};
