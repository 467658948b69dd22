#pragma once

#include "core/shell/mainwindowinterface.h"
#include "platform/widgets/wheeltranslation.h"

#include <QMainWindow>
#include <QPixmap>

#include <exception>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QTimer;
class Tdm;
struct MenuCommand;

namespace Ui {
class Tmainf;
}

// The frame of the client after the sign-in: feature windows open inside it as child
// windows, its menu tests the operator's rights before it opens one, and it carries the
// background work (message and notice polls, keep-alive), the application-wide error
// handler and the reconnect offer.
//
// It installs itself as the program's main window (core/shell/mainwindowinterface.h) and
// its error handler in the error route for as long as it lives.
class Tmainf : public QMainWindow, public MainWindowInterface
{
    Q_OBJECT

public:
    // How the background picture is fetched into a local file; DownloadFile by default.
    using Downloader = std::function<void(const QString &localFile, const QString &url)>;

    explicit Tmainf(Tdm &dataModule, QWidget *parent = nullptr);
    ~Tmainf() override;

    // Set by the upgrade command so that closing asks nothing.
    bool ClosingForUpgrade = false;
    // Where the background chooser starts: the program folder + "background".
    QString BackgroundFolder;

    QTimer *Timer1 = nullptr; // message poll, 300 s
    QTimer *Timer2 = nullptr; // notice poll and keep-alive, 612 s

    QMdiArea *mdiArea() const { return m_mdiArea; }
    // The menu command of this caption, hidden ones included; nullptr when there is none.
    QAction *commandAction(const QString &caption) const;
    // What the command of this caption does, hidden ones included; nothing for no command.
    void runMenuCommand(const QString &caption);
    void setDownloader(Downloader downloader) { m_downloader = std::move(downloader); }
    // What 版本升级 runs; until one is set the command only logs.
    void setUpgradeCommand(std::function<void()> command) { m_upgrade = std::move(command); }
    const QPixmap &backgroundPicture() const { return m_background; }

    // MainWindowInterface
    void showStatusPanels() override;
    bool setBackgroundPicture(const QString &fileName) override;
    void showChild(QWidget *window) override;
    void bringForward(QWidget *window) override;
    void setTimerEnabled(ShellTimer timer, bool enabled) override;
    bool isTimerEnabled(ShellTimer timer) const override;

public slots:
    void FormShow();
    // The poll handlers themselves.
    void Timer1Timer();
    void Timer2Timer();
    // What a timer's tick does: the handler, or while a modal box is open, the handler once
    // the last box has closed.
    void Timer1Tick();
    void Timer2Tick();
    // The application-wide error handler.
    void ApplicationException(std::exception_ptr error);
    // The application became the active one: the reconnect offer when the connection is down.
    void ApplicationActivate();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void runCommand(const MenuCommand &command);
    void openFlagWindow(const MenuCommand &command);
    void openNamedWindow(const MenuCommand &command);
    void openNewWindow(const MenuCommand &command);
    void openModalWindow(const MenuCommand &command);
    QWidget *createWindow(const MenuCommand &command);
    void readSystemParameters();
    void remindOfSettlement();
    void loadBackground();
    void updateBackgroundBrush();
    void reconnect();
    void runDeferred(bool &pending, void (Tmainf::*handler)());

    std::unique_ptr<Ui::Tmainf> m_ui;
    Tdm &m_dm;
    QMdiArea *m_mdiArea = nullptr;
    QLabel *m_panels[4] = {};
    QPixmap m_background;
    Downloader m_downloader;
    std::function<void()> m_upgrade;
    WheelTranslation m_wheelTranslation;
    bool m_shown = false;
    bool m_reconnecting = false;
    bool m_timer1Pending = false;
    bool m_timer2Pending = false;
};
