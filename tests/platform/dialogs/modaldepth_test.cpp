#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/modaldepth.h"

#include <QCoreApplication>
#include <QDialog>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers every call and notes how deep the modals were while it answered.
class DepthProbe : public DialogBackend
{
public:
    DepthProbe()
        : m_previous(Dialogs::setBackend(this))
    { }
    ~DepthProbe() override { Dialogs::setBackend(m_previous); }

    QList<int> depths;
    std::function<void()> duringModal;

    DialogButton message(const MessageRequest &) override
    {
        depths.append(ModalDepth::instance().depth());
        return DialogButton::Ok;
    }
    std::optional<FileChoice> openFile(const FileRequest &) override
    {
        depths.append(ModalDepth::instance().depth());
        return std::nullopt;
    }
    std::optional<FileChoice> saveFile(const FileRequest &) override
    {
        depths.append(ModalDepth::instance().depth());
        return std::nullopt;
    }
    std::optional<QString> input(const InputRequest &) override
    {
        depths.append(ModalDepth::instance().depth());
        return std::nullopt;
    }
    int execModal(QDialog *) override
    {
        depths.append(ModalDepth::instance().depth());
        if (duringModal)
            duringModal();
        return QDialog::Accepted;
    }

private:
    DialogBackend *m_previous;
};

void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
}

TEST(ModalDepth, CountsEveryKindOfModalWhileItIsOpen)
{
    DepthProbe probe;
    QDialog window;
    Dialogs::information(QStringLiteral("提示"), QStringLiteral("完成"));
    Dialogs::askYesNo(QStringLiteral("提示"), QStringLiteral("继续？"), DialogIcon::Question);
    Dialogs::openFile({});
    Dialogs::saveFile({});
    Dialogs::inputBox(QStringLiteral("比例查询"), QStringLiteral("比例"), QStringLiteral("50"));
    Dialogs::execModal(&window);
    EXPECT_EQ(probe.depths, (QList<int> { 1, 1, 1, 1, 1, 1 }));
    EXPECT_EQ(ModalDepth::instance().depth(), 0);
}

TEST(ModalDepth, ABoxFromAModalWindowCountsTwo)
{
    DepthProbe probe;
    probe.duringModal
        = [] { Dialogs::warning(QStringLiteral("警告"), QStringLiteral("当前没有记录！")); };
    QDialog window;
    Dialogs::execModal(&window);
    EXPECT_EQ(probe.depths, (QList<int> { 1, 2 }));
    EXPECT_TRUE(ModalDepth::instance().isIdle());
}

TEST(ModalDepth, SignalsIdleOnceFromTheEventLoopAfterTheLastModalCloses)
{
    DepthProbe probe;
    QSignalSpy idle(&ModalDepth::instance(), &ModalDepth::becameIdle);
    probe.duringModal = [&] {
        Dialogs::warning(QStringLiteral("警告"), QStringLiteral("当前没有记录！"));
        deliverPosted(); // the inner box closed, but the window is still open
        EXPECT_EQ(idle.count(), 0);
    };
    QDialog window;
    Dialogs::execModal(&window);
    Dialogs::information(QStringLiteral("提示"), QStringLiteral("完成"));
    EXPECT_EQ(idle.count(), 0); // not while the caller still handles the answer
    deliverPosted();
    EXPECT_EQ(idle.count(), 1); // two closings before the loop ran give one signal
}

TEST(ModalDepth, DoesNotSignalWhenAnotherModalOpenedBeforeTheLoopRan)
{
    DepthProbe probe;
    QSignalSpy idle(&ModalDepth::instance(), &ModalDepth::becameIdle);
    Dialogs::information(QStringLiteral("提示"), QStringLiteral("完成"));
    {
        ModalScope stillOpen;
        deliverPosted();
        EXPECT_EQ(idle.count(), 0);
    }
    deliverPosted();
    EXPECT_EQ(idle.count(), 1);
}

} // namespace
