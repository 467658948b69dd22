#pragma once

#include "platform/dialogs/dialogtypes.h"
#include "platform/dialogs/filefilter.h"

#include <QFileDialog>

// A non-native QFileDialog that takes the callers' "description|pattern" filters, numbers
// the entries from 1, applies the default-extension rule of filefilter.h to a typed name
// and asks before overwriting the resulting name when the request wants that.
class FileDialog : public QFileDialog
{
    Q_OBJECT

public:
    FileDialog(QFileDialog::AcceptMode mode, const FileRequest &request, QWidget *parent);

    // The entry selected now, from 1; 0 when the dialog has no entries. Of two entries with
    // the same description, the first.
    int selectedFilterIndex() const;
    // The confirmed name, with the default extension applied; empty until accepted.
    QString chosenFileName() const { return m_chosen; }

    void accept() override;

private:
    bool confirmReplace(const QString &fileName);

    QList<FileFilterEntry> m_entries;
    QStringList m_nameFilters;
    QString m_defaultExt;
    bool m_overwritePrompt = false;
    QString m_chosen;
};
