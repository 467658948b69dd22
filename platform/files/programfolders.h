#pragma once

#include <QString>

// Where the program finds what was installed with it and where it writes.
//
// Installed files (the shipped config.ini, report templates, the upgrader) are read
// from the executable's folder. Everything the program writes (config.ini once
// changed, logs, picture caches, downloads) goes to the executable's folder when that
// folder is writable, as on a desktop install, and otherwise to the
// per-user data folder. config.ini is read from the write folder once it exists
// there; the first time it is seeded from the shipped copy.
namespace programfolders {

QString installFolder();
QString writeFolder();

// installFolder()/relative
QString installedPath(const QString &relative);
// writeFolder()/relative; the parent folders are not created.
QString writePath(const QString &relative);
// The config.ini to read and write, seeded from the shipped copy when missing.
QString configFile();

// Tests point both folders at temporary folders; empty strings restore the defaults.
void overrideFolders(const QString &install, const QString &write);

} // namespace programfolders
