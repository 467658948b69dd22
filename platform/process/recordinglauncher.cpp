#include "platform/process/recordinglauncher.h"

#include "platform/process/externalprograms.h"

RecordingLauncher::RecordingLauncher()
    : m_previous(ExternalPrograms::setLauncher(this))
{ }

RecordingLauncher::~RecordingLauncher()
{
    ExternalPrograms::setLauncher(m_previous);
}

LaunchResult RecordingLauncher::startDetached(const ProgramStart &start)
{
    RecordedLaunch launch;
    launch.kind = RecordedLaunch::Kind::Detached;
    launch.start = start;
    m_launches.append(launch);
    return m_answer;
}

LaunchResult RecordingLauncher::runAndWait(const ProgramRun &run)
{
    RecordedLaunch launch;
    launch.kind = RecordedLaunch::Kind::Wait;
    launch.start = run.start;
    launch.timeoutMs = run.timeoutMs;
    m_launches.append(launch);
    return m_answer;
}

LaunchResult RecordingLauncher::openExternally(const QUrl &url)
{
    RecordedLaunch launch;
    launch.kind = RecordedLaunch::Kind::Open;
    launch.url = url;
    m_launches.append(launch);
    return m_answer;
}
