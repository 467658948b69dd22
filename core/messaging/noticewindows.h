#pragma once

#include <QStringList>

class ClientDataSet;
class Tdm;
class Ttztsf;

// Registers the notice list ("Tinformf") and the notice alert ("Ttztsf") in the window
// registry, both working on the data module's notices. The alert's factory takes the two
// texts of its labels as the creation call's texts; without them it takes them from the
// first notice.
void registerNoticeWindows(Tdm &dm);

// The alert's two texts from the first notice of the dataset: the sending department and
// the contact with the telephone.
QStringList noticeAlertTexts(ClientDataSet &notices);

// A new alert with these texts, owned by nobody until it frees itself; showing it starts
// the slide-in.
Ttztsf *createNoticeAlert(Tdm &dm, const QStringList &texts);
