// The stand-in upgrader the client starts with seven arguments (see upgradearguments.h).
#include "platform/dialogs/application.h"
#include "platform/dialogs/dialogs.h"
#include "platform/files/programfolders.h"
#include "platform/net/transfer.h"
#include "tools/download/upgraderun.h"

int main(int argc, char **argv)
{
    net::initializeNetwork();
    const QString fallbackTitle = QStringLiteral("download");
    Application app(argc, argv, fallbackTitle);
    const std::optional<UpgradeArguments> arguments
        = parseUpgradeArguments(QApplication::arguments().mid(1));
    if (!arguments) {
        Dialogs::error(fallbackTitle, upgradeUsage());
        return 2;
    }
    UpgradeJob job;
    job.arguments = *arguments;
    job.programFolder = programfolders::installFolder();
    job.publicKey
        = readPublicKeySetting(programfolders::installedPath(QStringLiteral("upgrade.ini")));
    return runUpgradeWithWindow(job);
}
