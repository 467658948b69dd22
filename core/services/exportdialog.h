#pragma once

#include "platform/sheet/writerfactory.h"

#include <QDialog>
#include <QList>

#include <memory>

class DataGrid;

namespace Ui {
class ExportDialog;
}

// The interactive export of a grid: the operator picks the format, the columns and the
// file, and may keep these choices in an options file and load them again. It writes the
// file itself when 导出 is pressed and closes once the file is written; a failure is shown
// and the dialog stays open.
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    ExportDialog(const DataGrid &grid, const QString &fileName, QWidget *parent = nullptr);
    ~ExportDialog() override;

    sheet::Format format() const;
    void setFormat(sheet::Format format);
    QString fileName() const;
    // The grid columns checked for export, in grid order.
    QList<int> checkedColumns() const;

    // The options file: section "Export", keys "Format" (the extension without the dot),
    // "FileName" and "Unchecked" (the titles of the columns left out, "|"-separated).
    void saveOptions(const QString &path) const;
    void loadOptions(const QString &path);

public slots:
    void exportClick();
    void saveOptionsClick();
    void loadOptionsClick();
    void browseClick();

private:
    void formatChanged();

    std::unique_ptr<Ui::ExportDialog> m_ui;
    const DataGrid &m_grid;
    QList<int> m_columns; // the grid column of each list entry
};

// The extension a format's files get, dot included (".PDF", ".xls").
QString exportFormatExtension(sheet::Format format);
