#pragma once

#include <QList>
#include <QString>

class ClientDataSet;

// The rules of creating and submitting an early return that need no window: the deadline of
// a claim, the check of the ticked lines, the texts of the approval and of the logistics
// hand-over, the reminder numbers, and the shipment calculation over the request's datasets.
namespace earlyreturn {

// The automaker's contact number at the end of the approval note.
inline constexpr char kApprovalNotePhone[] = "0536-8856000";

// The month before the month of a yyyymmdd date, as yyyymm, across the year boundary.
QString previousMonth(const QString &serverDate);

enum class DeadlineRefusal { None, ScrapTimePassed, ShippingTimePassed };
// A claim with lines that are not to be returned may come back while its claim number's month
// (its first six characters) is not before the previous month; any other claim while its
// repair date is not before day t9 of the previous month. Text comparisons.
DeadlineRefusal deadlineRefusal(bool hasNoReturnLines, const QString &claimNumber,
    const QString &repairDate, const QString &serverDate, const QString &t9);
QString deadlineMessage(DeadlineRefusal refusal);

// One line of a request as the submission checks it.
struct RequestLine
{
    QString flag; // tqfjbz
    QString partName; // clmc
};
struct LinesCheck
{
    enum class Outcome { Pass, NoneTicked, AllMustBeTicked, AskAboutUnticked };
    Outcome outcome = Outcome::Pass;
    QString message; // the refusal, or the question about the unticked parts
};
// No ticked line refuses; an unticked line refuses unless the request's return type dflx is
// "1" (a claim with lines not to be returned), where the operator is asked instead.
LinesCheck checkRequestLines(const QList<RequestLine> &lines, const QString &returnType);

QString approvalNote(const QString &phone = QString::fromLatin1(kApprovalNotePhone));
QString logisticsFailureText(const QString &reason);

// The reminder number after the largest one given (empty when there is none): the year of
// the server date followed by the six digits after the largest number's year plus one, which
// never restart with a new year.
QString nextReminderNumber(const QString &largest, const QString &serverDate);

// The station's brand in fwzk, trimmed; empty when there is no such station.
QString GetStationBrand(const QString &station, ClientDataSet &command);

// Inserts the reminder for the station with the next number. A number that another client
// took meanwhile is refused by the server's unique key, and the next one is tried.
void AddStationReminder(const QString &station, const QString &text, const QString &department,
    const QString &operatorName, const QString &serverDate, ClientDataSet &command);

// Fills the shipment data of the current request: the freight weight of each ticked line
// whose part has logistics data (weight of one piece times the quantity; a ticked line
// without it keeps its weight and adds nothing), 0 for an unticked line, their sum as the
// request's weight; the claim amount as the insured value when a ticked part travels
// insured (as the server holds the lines), else 0; and the financial attribution and the
// brand when the request has none. The header must be in edit state.
void CalcShipment(
    ClientDataSet &header, ClientDataSet &lines, const QString &flagField, ClientDataSet &command);

} // namespace earlyreturn
