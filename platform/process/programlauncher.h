#pragma once

#include "platform/process/launchtypes.h"

#include <QUrl>

// Starts other programs for ExternalPrograms. The system launcher really starts them;
// tests install a recording launcher so that no window test ever starts a real program.
class ProgramLauncher
{
public:
    virtual ~ProgramLauncher() = default;

    // Started and not waited for.
    virtual LaunchResult startDetached(const ProgramStart &start) = 0;
    // Started and waited for; the windows keep painting and take no input meanwhile.
    virtual LaunchResult runAndWait(const ProgramRun &run) = 0;
    // Handed to the desktop's default program. ExternalPrograms passes only http and
    // https addresses and existing local files.
    virtual LaunchResult openExternally(const QUrl &url) = 0;
};
