#pragma once

#include "platform/process/launchtypes.h"

#include <QUrl>

class ProgramLauncher;

// Every program, document and web address the client hands to the system goes through
// here: the upgrader, the label printer, the video player, a browser, attachments opened by
// the desktop. Programs get an argument vector and never a shell, and every failure to
// start comes back as a result with its reason.
class ExternalPrograms
{
public:
    static LaunchResult startDetached(const ProgramStart &start);
    static LaunchResult runAndWait(const ProgramRun &run);

    // Only http and https addresses with a host; anything else is refused unopened.
    static LaunchResult openUrl(const QUrl &url);
    // A local file, which must exist.
    static LaunchResult openDocument(const QString &path);

    // Installs a launcher and answers the one it replaces; nullptr restores the system's.
    static ProgramLauncher *setLauncher(ProgramLauncher *launcher);
    static ProgramLauncher *launcher();
};
