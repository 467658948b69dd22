#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// What the sign-in fills and every window reads for the rest of the run. Only ServerDate and
// ServerDateTime change later (the main window sets them when it shows and on a reconnect).
struct SignInState
{
    QString SupplierCode; // bjzzcdm, trimmed, upper case as typed
    QString SupplierName; // bjzzcmc, trimmed
    QString SupplierShortName; // bjzzcjc, else the full name; at most 16 GBK bytes
    QString OperatorCode; // czydm, trimmed: the key of the password scrambling
    QString OperatorName; // czymc as entered, trimmed
    QString OperatorRights; // czyqx, trimmed: character n grants right n
    QString LoginDate; // "yyyy-mm-dd" of the server's date at sign-in
    QString PcId; // this machine, sent with the sign-in record
    QString ClientVersion;
    QString LatestVersion; // cssz "17", trimmed
    QVariant ServerDate; // "yyyymmdd"
    QVariant ServerDateTime; // the server's time of day with it
    QString SystemTitle; // cssz "02"
    QString SystemParam01; // cssz "01"
};

// The program's one sign-in state.
SignInState &signInState();

// ServerDate as a date, built as "yyyy-mm-dd" and read by StrToDateTimeYMD, as the date ranges
// of the search windows start from it.
QDate serverDay();
