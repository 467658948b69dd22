#pragma once

#include <QString>

// The monthly settlement reminder and the background picture's names, as pure functions.

// The first six characters of the server date (year and month) and the settlement day.
QString settlementDueDate(const QString &serverDate, const QString &settlementDay);
// Due from the due date on, by text comparison of the eight-digit dates.
bool settlementReminderDue(const QString &serverDate, const QString &dueDate);
// Rows of the supplier reminded on or after the due date.
QString settlementReminderQuery(const QString &supplierCode, const QString &dueDate);
// One statement: the supplier's row gets the date, or a new row is made for it.
QString settlementReminderUpsert(const QString &supplierCode, const QString &serverDate);
QString settlementReminderText();

// The local file of the background picture: the text after the first "/" of the parameter,
// reduced to a safe file name inside the folder; empty when no safe name remains.
QString backgroundLocalFile(const QString &folder, const QString &picture);
// "http://" + address + "/" + picture, built as a URL, with the HTTP port of the transfer
// settings when it is not 80; empty when it is no valid URL.
QString backgroundUrl(const QString &serverAddress, const QString &picture);
