#include "app/startsequence.h"

#include "app/temporarysignin.h"
#include "core/connection/datamodule.h"
#include "platform/net/transfer.h"

QString applicationTitle()
{
    return QStringLiteral("配套厂客户端");
}

std::unique_ptr<QMainWindow> createEmptyMainWindow(Tdm &)
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(applicationTitle());
    window->resize(1024, 700);
    return window;
}

StartOptions programStartOptions()
{
    StartOptions options;
    options.signIn = [](Tdm &) { return runTemporarySignIn(); };
    options.createMainWindow = createEmptyMainWindow;
    return options;
}

StartedProgram startProgram(const StartOptions &options)
{
    // Before any thread of server selection starts a transfer.
    net::initializeNetwork();

    StartedProgram program;
    program.dataModule = std::make_unique<Tdm>();
    program.dataModule->setEchoProbe(options.echoProbe);
    setDataModule(program.dataModule.get());
    program.dataModule->DataModuleCreate();
    // The creation has told the operator already.
    if (!program.dataModule->ServerConnected)
        return program;
    if (!options.signIn || !options.signIn(*program.dataModule))
        return program;
    if (options.createMainWindow)
        program.mainWindow = options.createMainWindow(*program.dataModule);
    return program;
}
