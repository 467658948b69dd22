#pragma once

#include <QString>

class ClientDataSet;
class QWidget;

// Opens a dataset with its request and its loading on a thread of their own, while the GUI
// thread goes on painting and answering the window manager; the rows go in at once, on the GUI
// thread, when they are all in. The call returns then, as open() does, and throws what open()
// would throw.
//
// Meanwhile the operator's mouse and keys are held back everywhere but on the title bars of
// sub-windows, so that no second search starts and no step runs out of order, and the timers
// that wait for modal boxes wait. Closing `window` (or a window it lies in) cancels the open:
// the window is hidden at once, the rest of the reply is read and dropped, the dataset stays
// closed, and the answer is false; the window then closes once the caller has returned, so the
// caller must only return.
//
// A dataset that open() would not fetch (one already open, a detail) opens as open() does.
bool openInBackground(ClientDataSet &dataSet, QWidget *window);
// Closes the dataset, takes the command text and opens it in the background.
bool reopenInBackground(ClientDataSet &dataSet, const QString &commandText, QWidget *window);
