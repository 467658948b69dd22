#pragma once

#include "platform/process/launchtypes.h"

#include <QString>

class ClientDataSet;

// The version upgrade: the client compares its version with the latest one the server
// publishes (cssz "17") and hands the download and installation to the upgrader `download`
// installed beside it, then ends.
namespace upgrade {

// Versions compare as texts, code unit by code unit: "1.3" is newer than "1.25.0918.01",
// and an empty latest version is never newer.
bool isNewer(const QString &latest, const QString &current);

// "http://<address>:<port>/UPGRADE/tarvik.rar"
QString archiveUrl(const QString &serverAddress, const QString &httpPort);

// The installed upgrader beside the client.
QString upgraderProgram();

// The upgrader with its seven arguments, one each, never through a shell.
ProgramStart upgraderStart(
    const QString &serverAddress, const QString &httpPort, const QString &newVersion);

} // namespace upgrade

// Where the upgrade reads the versions and what the upgrader's archive address is built from.
struct UpgradeSource
{
    ClientDataSet *tmp = nullptr; // CDS_tmp
    QString serverAddress;
    QString httpPort;
    QString clientVersion;
};

enum class SignInUpgrade : quint8 {
    None, // the client is current: the sign-in goes on
    Declined, // the operator answered No: the sign-in goes on
    Started, // the upgrader runs: the sign-in ends and so does the program
    FailedOffered, // the upgrader did not start (reported): the sign-in goes on
    FailedCompulsory, // the upgrader did not start (reported): the program ends
};

// The offer when the sign-in window shows: sets latestVersion (cssz "17", trimmed), asks
// unless cssz "71" makes the upgrade compulsory, and starts the upgrader. Query failures
// propagate to the caller's error handling.
SignInUpgrade OfferUpgradeAtSignIn(const UpgradeSource &source, QString &latestVersion);

// The menu command: says so when the client is current, else starts the upgrader without a
// question. True when the upgrader was started and the main window is to close for it; a
// failed start is reported and the main window stays.
bool UpgradeFromMenu(const UpgradeSource &source);
