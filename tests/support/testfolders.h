#pragma once

#include <QString>

// The temporary program folder of this test run: the test main points the program's
// install and write folders at it, so no test touches the build tree or the home folder.
namespace testfolders {

QString programFolder();
// A fresh empty folder below the program folder, for one test.
QString freshFolder(const QString &name);
// tests/<relative> in the source tree, for fixtures checked in beside the tests.
QString fixture(const QString &relative);

} // namespace testfolders
