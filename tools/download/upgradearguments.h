#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The seven arguments the client starts the upgrader with, in their order.
struct UpgradeArguments
{
    QString title; // "配套厂客户端": the caption of the progress window and of its messages
    // The client passes "bbh" twice. It reads no version that an upgrader writes, so the
    // upgrader only replaces the program files and leaves these unused.
    QString second;
    QString third;
    QString archiveUrl; // http address of the archive; its signature is the same + ".sig"
    QString archiveName; // "tarvik.rar": the name the download is kept under
    QString newVersion; // shown in the window
    QString programName; // "tarvik.exe": the client to start once installed
};

// nullopt unless there are exactly seven arguments (the program name not counted).
std::optional<UpgradeArguments> parseUpgradeArguments(const QStringList &arguments);

// The usage line shown when the arguments do not fit.
QString upgradeUsage();
