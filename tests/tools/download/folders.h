#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace downloadtest {

// Every file, link and folder below a folder with what it holds: a file's bytes, a link's
// target after "->", "<folder>" for a folder. Two equal snapshots mean nothing changed.
QMap<QString, QByteArray> snapshot(const QString &folder);

} // namespace downloadtest
