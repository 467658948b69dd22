#include "core/shell/mainwindowinterface.h"
#include "core/signin/backgroundchoice.h"
#include "tests/support/testfolders.h"

#include "platform/dialogs/dialogscript.h"
#include "platform/dialogs/errorroute.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The main window as the background chooser sees it; it records the pictures it gets.
class RecordingMainWindow : public QWidget, public MainWindowInterface
{
public:
    void showStatusPanels() override { }
    bool setBackgroundPicture(const QString &fileName) override
    {
        pictures.append(fileName);
        return true;
    }
    void showChild(QWidget *) override { }
    void bringForward(QWidget *) override { }
    void setTimerEnabled(ShellTimer, bool) override { }
    bool isTimerEnabled(ShellTimer) const override { return false; }

    QStringList pictures;
};

} // namespace

class BackgroundChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_main.show();
        setMainWindow(&m_main);
        const QString folder = testfolders::freshFolder(QStringLiteral("background"));
        m_picture = folder + QStringLiteral("/02.png");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(m_picture));
        m_notPicture = folder + QStringLiteral("/notes.jpg");
        QFile file(m_notPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture");
        m_previousHook = ErrorRoute::setHook([this](std::exception_ptr) { ++m_errors; });
    }

    void TearDown() override
    {
        ErrorRoute::setHook(m_previousHook);
        setMainWindow(nullptr);
    }

    RecordingMainWindow m_main;
    QString m_picture;
    QString m_notPicture;
    int m_errors = 0;
    ErrorRoute::Hook m_previousHook;
};

TEST_F(BackgroundChoiceTest, AChosenPictureBecomesTheBackgroundOfTheMaximizedMainWindow)
{
    Tbjtpf chooser;
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("选择背景图片..."));
    {
        DialogScript dialogs;
        dialogs.expectOpenFile(m_picture).withText(
            QDir::toNativeSeparators(QStringLiteral("..background/02.jpg")));
        chooser.ChooseButton->click();
    }
    chooser.OKButton->click();
    EXPECT_EQ(m_main.pictures, QStringList { m_picture });
    EXPECT_TRUE(m_main.isMaximized());
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(m_errors, 0);
}

TEST_F(BackgroundChoiceTest, WithoutAPictureNothingChanges)
{
    struct Case
    {
        const char *name;
        bool choose;
        bool cancel;
        bool reopen; // shown again before 确定: the earlier choice is forgotten
    };
    const Case cases[] = {
        { "nothing chosen", false, false, false },
        { "dialog cancelled", true, true, false },
        { "shown again", true, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tbjtpf chooser;
        chooser.show();
        if (c.choose) {
            DialogScript dialogs;
            if (c.cancel)
                dialogs.expectOpenFileCancelled();
            else
                dialogs.expectOpenFile(m_picture);
            chooser.ChooseButton->click();
        }
        if (c.reopen) {
            chooser.hide();
            chooser.show();
        }
        chooser.OKButton->click();
        EXPECT_FALSE(chooser.isVisible());
    }
    EXPECT_TRUE(m_main.pictures.isEmpty());
    EXPECT_FALSE(m_main.isMaximized());
}

TEST_F(BackgroundChoiceTest, AFileWithoutAPictureReachesTheErrorHandlerAndKeepsTheBackground)
{
    Tbjtpf chooser;
    chooser.show();
    {
        DialogScript dialogs;
        dialogs.expectOpenFile(m_notPicture);
        chooser.ChooseButton->click();
    }
    chooser.OKButton->click();
    EXPECT_EQ(m_errors, 1);
    EXPECT_TRUE(m_main.pictures.isEmpty());
}
