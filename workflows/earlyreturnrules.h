#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The rules of the early-return list that need no window: its search, its state tabs, the
// state texts, the masked sender phone and who may delete a request.
namespace earlyreturn {

// The conditions of 检索; texts as typed (they are trimmed here).
struct SearchConditions
{
    QDate from;
    QDate to;
    QString supplier; // the signed-in supplier: its own requests and those about its parts
    QString station;
    QString chassis;
    QString engine;
    QString model;
    QString series;
    QString brand;
    QString settlement; // the supplier's settlement number
};

QString searchSql(const SearchConditions &conditions);
// The empty set 新建 opens when no search ran, so that a row can be appended.
QString emptyRequestsSql();
// The brands of the stations, for the 厂牌 list.
QString brandListSql();
// The supplier's row when it carries the brand that may pick stations.
QString stationPickerGateSql(const QString &supplier);
QString requestLinesSql(const QString &station, const QString &number);

// The tabs in order: captions and dataset filters.
inline constexpr int kTabCount = 7;
QString tabCaption(int tab);
QString tabFilter(int tab);

QString searchCountText(int rows); // after a search: "共【n】份。"
QString tabCountText(int rows); // after a tab change: "共【n】份"

// The state of a request as the list shows it: 已拒批 for an approval refused.
QString stateText(const QString &zt, const QString &spbz);
// The same with the review: a refused review (state 5, shbz "0") shows 已拒赔.
QString stateText(const QString &zt, const QString &spbz, const QString &shbz);
// "√" approved, "×" refused, nothing otherwise.
QString approvalMark(const QString &spbz);
// The sender's phone of a request once it is confirmed, reviewed or settled is never shown.
QString senderPhoneText(const QString &zt, const QString &phone);

enum class DeleteRefusal { None, CreatedByAutomaker, Approved };
// A request the automaker created (no creating supplier) is never deleted here; one of a
// supplier only while it is unsubmitted or unapproved.
DeleteRefusal deleteRefusal(const QString &creator, const QString &zt);

} // namespace earlyreturn
