#pragma once

#include "platform/net/transfer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QUrl>

#include <optional>

class ClientDataSet;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class Tdm;

// The video window "视频" of a claim application report: up to five videos (spurl1 ...
// spurl5 of fkd), each played in the video player (在线), downloaded to a file with the
// progress panel (下载) or opened in a browser (浏览器). Its caller creates it, calls
// ShowClaimVideos and frees it afterwards.
class Tfkdsp : public QDialog
{
    Q_OBJECT

public:
    explicit Tfkdsp(Tdm &dm, QWidget *parent = nullptr);
    ~Tfkdsp() override;

    // Loads the videos of the data module's current CDS_zlxx report and shows the window
    // modally.
    void ShowClaimVideos();

    ClientDataSet &videos() const { return *m_cds; }
    QWidget *progressPanel() const { return m_panel; }
    QLabel *speedLabel() const { return m_speed; }
    QLabel *sizeLabel() const { return m_size; }
    QProgressBar *progressBar() const { return m_bar; }

    // The texts the progress panel showed, in order, so that a test can follow a download
    // that ends before it looks.
    const QStringList &sizeTexts() const { return m_sizeTexts; }

public slots:
    void PlayVideoOnline(int n);
    void DownloadVideo(int n);
    void OpenVideoInBrowser(int n);

private:
    QString video(int n) const;
    QString storageBase() const;
    // The address as it may go to another program; a refused one is told to the operator.
    std::optional<QUrl> handOver(const QString &address) const;
    void startProgram(const QString &program, const QUrl &url);
    void openByDesktop(const QUrl &url);
    void download(const QUrl &url, const QString &fileName);
    void workBegin(qint64 total);
    void work(qint64 received);
    void workEnd();
    void setSizeText(const QString &text);

    Tdm &m_dm;
    ClientDataSet *m_cds; // provider DSP_cx
    QWidget *m_panel = nullptr;
    QLabel *m_speed = nullptr;
    QLabel *m_size = nullptr;
    QProgressBar *m_bar = nullptr;
    QElapsedTimer m_clock;
    qint64 m_total = -1;
    QString m_totalText;
    int m_barScale = 1; // bytes per step of the bar, for files beyond its range
    QStringList m_sizeTexts;
};
