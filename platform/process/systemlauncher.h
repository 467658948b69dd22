#pragma once

#include "platform/process/programlauncher.h"

// Starts real programs with QProcess and opens documents with QDesktopServices.
class SystemLauncher : public ProgramLauncher
{
public:
    LaunchResult startDetached(const ProgramStart &start) override;
    LaunchResult runAndWait(const ProgramRun &run) override;
    LaunchResult openExternally(const QUrl &url) override;
};
