#pragma once

#include <QString>

// Unpacks an upgrade archive into a folder of its own. The format is whatever the content
// is (tar with or without compression, zip, 7z, ...), never what the file name says, and
// no entry may land outside the folder: names are checked before anything is written.
namespace archiveunpack {

enum class UnpackError {
    None,
    BadArchive, // not an archive of a known format, or damaged
    UnsafeEntry, // a name or link that could reach outside the folder, or a device entry
    Empty, // an archive without a single file
    WriteFailed, // the folder could not take an entry
};

struct UnpackResult
{
    UnpackError error = UnpackError::None;
    QString message; // empty on success
    int files = 0; // files and links written
    bool ok() const { return error == UnpackError::None; }
};

// The path inside the folder that an entry name gives, with "/" between its parts and "."
// and empty parts dropped; an empty string when the name is absolute, names a drive,
// holds ".." or ":" as a part, or leaves nothing. "\" separates parts as "/" does, since
// it would on Windows.
QString entryPath(const QString &name);

// A symbolic link may only point down from its own folder: a relative target without
// ".." or ":" parts. Links that climb could leave the folder through another link.
bool isSafeLinkTarget(const QString &target);

// Unpacks archivePath into folder, which must exist. On failure the folder may hold part
// of the archive; the caller throws it away.
UnpackResult unpackArchive(const QString &archivePath, const QString &folder);

} // namespace archiveunpack
