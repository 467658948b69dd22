#include "app/programlook.h"
#include "app/startsequence.h"
#include "platform/dataset/clientheapsettings.h"
#include "platform/dialogs/application.h"

int main(int argc, char **argv)
{
    useClientHeapSettings();
    // Every exception that escapes an event handler ends in the error route, never in Qt.
    Application app(argc, argv, applicationTitle());
    QApplication::setApplicationName(applicationTitle());
    applyProgramLook(app);

    StartedProgram program = startProgram(programStartOptions());
    if (!program.mainWindow)
        return 0;
    program.mainWindow->show();
    return app.exec();
}
