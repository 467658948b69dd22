#pragma once

#include "core/services/upgrade.h"
#include "core/signin/signinserver.h"

class Tdm;

// How the program reaches the sign-in and the upgrade through its data module.

// The data module's connection, CDS_tmp, CDS_czgl and connected address.
SignInServer signInServerOf(Tdm &dataModule);
UpgradeSource upgradeSourceOf(Tdm &dataModule);

// The start sequence's sign-in: takes the client version and the scrambling alphabet, runs
// Tloginf modally, and answers true only when the operator signed in and nothing asked the
// program to end (programend::requested()).
bool RunSignIn(Tdm &dataModule);

// The menu command 版本升级: true when the upgrader started and the main window is to close
// for it (ClosingForUpgrade); false leaves the main window as it is.
bool RunMenuUpgrade(Tdm &dataModule);
