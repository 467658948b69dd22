#pragma once

#include <QString>

// Qt's input masks read the mask characters the other way round from the program's edit
// masks ("9" is a required digit in Qt and an optional one here; "0" the reverse), and
// know no "keep literals" option. This turns an edit mask such as "!9999/99/99;0;_" into
// the Qt input mask that shows the same positions, "0000/00/00;_"; an empty mask gives an
// empty input mask. Which text is stored is EditMask's business (strip and format).
QString qtInputMask(const QString &editMask);
