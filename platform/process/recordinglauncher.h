#pragma once

#include "platform/process/programlauncher.h"

#include <QList>

// The launcher of the tests: records what would have been started or opened and answers
// with a result the test sets, so window tests check the program, its arguments and the
// address without starting anything.
struct RecordedLaunch
{
    enum class Kind { Detached, Wait, Open };
    Kind kind = Kind::Detached;
    ProgramStart start; // Detached and Wait
    int timeoutMs = 0; // Wait
    QUrl url; // Open
};

class RecordingLauncher : public ProgramLauncher
{
public:
    // Installs itself in place of the current launcher until destroyed.
    RecordingLauncher();
    ~RecordingLauncher() override;
    RecordingLauncher(const RecordingLauncher &) = delete;
    RecordingLauncher &operator=(const RecordingLauncher &) = delete;

    // The answer to every later call; success (exit code 0) until set.
    void setAnswer(const LaunchResult &answer) { m_answer = answer; }
    const QList<RecordedLaunch> &launches() const { return m_launches; }

    LaunchResult startDetached(const ProgramStart &start) override;
    LaunchResult runAndWait(const ProgramRun &run) override;
    LaunchResult openExternally(const QUrl &url) override;

private:
    ProgramLauncher *m_previous = nullptr;
    LaunchResult m_answer;
    QList<RecordedLaunch> m_launches;
};
