#include "core/signin/signinrun.h"

#include "core/connection/clientconfig.h"
#include "core/connection/datamodule.h"
#include "core/signin/loginwindow.h"
#include "core/signin/passwordscramble.h"
#include "core/signin/programend.h"
#include "core/shell/signinstate.h"
#include "platform/dialogs/dialogs.h"

SignInServer signInServerOf(Tdm &dataModule)
{
    return { &dataModule.SocketConnection1, dataModule.CDS_tmp, dataModule.CDS_czgl,
        dataModule.ServerAddress, dataModule.HttpPort };
}

UpgradeSource upgradeSourceOf(Tdm &dataModule)
{
    return { dataModule.CDS_tmp, dataModule.ServerAddress, dataModule.HttpPort,
        dataModule.ClientVersion };
}

bool RunSignIn(Tdm &dataModule)
{
    signInState().ClientVersion = dataModule.ClientVersion;
    signin::loadScrambleAlphabet(clientconfig::open());
    Tloginf window(signInServerOf(dataModule));
    Dialogs::execModal(&window);
    return window.LoginOk && !programend::requested();
}

bool RunMenuUpgrade(Tdm &dataModule)
{
    return UpgradeFromMenu(upgradeSourceOf(dataModule));
}
