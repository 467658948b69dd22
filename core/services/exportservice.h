#pragma once

#include <QString>

class ClientDataSet;
class DataGrid;

// The export of a grid to a file the operator names: the save dialog with the export
// format list, proposing the title as the name; then the writer that the name's extension
// selects (exactly, letter case included), the Excel export for the list's third entry
// whatever the extension, or the interactive export dialog for ".x". Nothing happens
// unless the dataset is open. A name that no writer knows, or a file that cannot be
// written, gets the shared failure message.
void ExportDataSetToFile(const QString &title, ClientDataSet *dataSet, const DataGrid *grid);
