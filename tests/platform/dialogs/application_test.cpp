// The exception route, through the Application that this executable's main runs.
#include "platform/dialogs/application.h"
#include "platform/dialogs/dialogscript.h"
#include "platform/dialogs/errorroute.h"
#include "tests/support/qtprinting.h"
#include "tests/platform/dialogs/testtitle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Installs a hook that notes the message of every error it gets.
class HookSpy
{
public:
    HookSpy()
        : m_previous(ErrorRoute::setHook(
            [this](std::exception_ptr error) { messages.append(ErrorRoute::messageOf(error)); }))
    { }
    ~HookSpy() { ErrorRoute::setHook(m_previous); }

    QStringList messages;

private:
    ErrorRoute::Hook m_previous;
};

// No hook at all for the length of a test.
class NoHook
{
public:
    NoHook()
        : m_previous(ErrorRoute::setHook({}))
    { }
    ~NoHook() { ErrorRoute::setHook(m_previous); }

private:
    ErrorRoute::Hook m_previous;
};

class NetworkFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Throws from its event handler, as a window's handler would.
class Thrower : public QObject
{
public:
    std::function<void()> toThrow;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            toThrow();
        return QObject::event(event);
    }
};

struct ThrowCase
{
    const char *name;
    std::function<void()> toThrow;
    const char *message;
};

void PrintTo(const ThrowCase &c, std::ostream *out)
{
    *out << c.name;
}

class ExceptionRoute : public testing::TestWithParam<ThrowCase>
{
};

TEST_P(ExceptionRoute, AnExceptionFromAnEventHandlerReachesTheHook)
{
    ASSERT_NE(dynamic_cast<Application *>(QCoreApplication::instance()), nullptr);
    HookSpy hook;
    Thrower thrower;
    thrower.toThrow = GetParam().toThrow;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    EXPECT_EQ(hook.messages, QStringList { QString::fromUtf8(GetParam().message) });
}

INSTANTIATE_TEST_SUITE_P(Cases, ExceptionRoute,
    testing::Values(ThrowCase { "runtime_error",
                        [] { throw std::runtime_error("Windows socket error: 10054"); },
                        "Windows socket error: 10054" },
        ThrowCase {
            "derived_with_chinese_text", [] { throw NetworkFailure("灾难性故障"); }, "灾难性故障" },
        ThrowCase { "not_a_std_exception", [] { throw 42; }, "未知错误" }));

TEST(ExceptionRoute, AnExceptionInAQueuedSlotNeverLeavesTheEventLoop)
{
    HookSpy hook;
    QObject context;
    QEventLoop loop;
    bool ranAfter = false;
    QMetaObject::invokeMethod(
        &context, [] { throw std::runtime_error("CDS_tmp: Field 'cs' not found"); },
        Qt::QueuedConnection);
    QTimer::singleShot(0, &context, [] { throw std::logic_error("timer tick failed"); });
    QMetaObject::invokeMethod(
        &context,
        [&] {
            ranAfter = true;
            loop.quit();
        },
        Qt::QueuedConnection);
    loop.exec();
    EXPECT_TRUE(ranAfter);
    ASSERT_EQ(hook.messages.size(), 2);
    EXPECT_TRUE(hook.messages.contains(QStringLiteral("CDS_tmp: Field 'cs' not found")));
    EXPECT_TRUE(hook.messages.contains(QStringLiteral("timer tick failed")));
}

TEST(ExceptionRoute, AnErrorInAWorkerThreadReachesTheHookOnTheGuiThread)
{
    QEventLoop loop;
    QThread *hookThread = nullptr;
    const ErrorRoute::Hook previous = ErrorRoute::setHook([&](std::exception_ptr error) {
        hookThread = QThread::currentThread();
        EXPECT_EQ(ErrorRoute::messageOf(error), QStringLiteral("worker failed"));
        loop.quit();
    });
    QThread worker;
    Thrower thrower;
    thrower.toThrow = [] { throw std::runtime_error("worker failed"); };
    thrower.moveToThread(&worker);
    worker.start();
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTimer::singleShot(30000, &loop, &QEventLoop::quit); // fail-safe only
    loop.exec();
    worker.quit();
    worker.wait();
    ErrorRoute::setHook(previous);
    EXPECT_EQ(hookThread, QThread::currentThread());
}

TEST(ExceptionRoute, WithoutAHookTheErrorBoxShowsTheMessageUnderTheApplicationTitle)
{
    NoHook none;
    DialogScript dialogs;
    dialogs.expectMessage()
        .withTitle(testTitle())
        .withText(QStringLiteral("RPC 服务器不可用"))
        .withIcon(DialogIcon::Error);
    Thrower thrower;
    thrower.toThrow = [] { throw std::runtime_error("RPC 服务器不可用"); };
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    EXPECT_EQ(ErrorRoute::title(), testTitle());
}

TEST(ExceptionRoute, AnErrorOfTheHookItselfIsShownInTheErrorBox)
{
    const ErrorRoute::Hook previous = ErrorRoute::setHook(
        [](std::exception_ptr) { throw std::runtime_error("the handler failed"); });
    DialogScript dialogs;
    dialogs.expectMessage()
        .withTitle(testTitle())
        .withText(QStringLiteral("the handler failed"))
        .withIcon(DialogIcon::Error);
    ErrorRoute::report(std::make_exception_ptr(std::runtime_error("first")));
    ErrorRoute::setHook(previous);
}

} // namespace
