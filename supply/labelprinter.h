#pragma once

#include "supply/partlabels.h"

#include <QString>

// Printing one part label: the label is written into section barcode of barcode.ini and the
// label program CodeBarPrint, installed beside the client, prints it. The client waits for
// the program with its windows painting and taking no input.
enum class LabelPrint : quint8 {
    Printed, // the label program ran (its exit code is logged, not judged)
    ProgramMissing, // told: "打印控件不存在，..."
    ExchangeFileMissing, // told: "打印标签配置文件不存在，..."
    StartFailed, // the program is there but did not start: told and logged
};

namespace labelprinter {

// The label program and its exchange file in the program folder.
QString programPath();
QString exchangeFilePath();

// The two numbers every label prints, from [Labels] of config.ini (LabelServicePhone,
// LabelPartsPhone), with the program's own numbers where they are not set.
partlabels::LabelPhones phones();

} // namespace labelprinter

// One label: code is the part number and the quantity joined by two blanks; copies is at
// least 1. Each missing file and a failed start is told to the operator.
LabelPrint PrintPartLabel(
    const QString &code, const QString &name, const QString &englishName, int copies);
