#pragma once

#include <QString>

// Moves the unpacked files of an upgrade over the program folder. Every file it replaces
// is first moved into the backup folder; when any step fails, what was placed is taken
// away and the old files go back, so the folder is either all new or as it was.
namespace programreplace {

struct ReplaceResult
{
    bool ok = true;
    QString message; // empty on success
    int replaced = 0; // old files now in the backup folder
    int added = 0; // files that were not there before
};

// staging and programFolder must be on one file system, so every move is a rename.
// backupFolder is emptied first; after success it keeps the replaced files.
ReplaceResult replaceProgramFiles(
    const QString &staging, const QString &programFolder, const QString &backupFolder);

} // namespace programreplace
