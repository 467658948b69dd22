#pragma once

#include "platform/widgets/gridcolumn.h"

#include <QString>
#include <QVector>

// The rules of the repair archive windows that need no window.

// The work-order number a visit carries for a claim's work-order text: characters 3 to 10
// when the text is exactly 10 characters long, else empty.
QString archiveWorkOrder(const QString &workOrderText);

// What the archive keeps of the claim whose own visit it marks.
struct ArchiveClaim
{
    QString station;
    QString workOrder; // already cut by archiveWorkOrder
    QString chassis;
};

// True for the visit of the claim itself: its trimmed station, work-order number and
// chassis number equal the kept ones.
bool isClaimVisit(const ArchiveClaim &claim, const QString &station, const QString &workOrder,
    const QString &chassis);

// 修理类别 of a visit: the trimmed class code when there is one, else by the first character
// of the work-order number: '0' 首保, '1' 索赔, anything else 正常修理.
QString repairClassText(const QString &classCode, const QString &workOrder);

// The text of a work item's or material's property code ('0' 正常 ... '6' 消费卡); a code
// outside the table shows as stored.
QString visitPropertyText(const QString &code);

// The text of a material's remark code: '0' is "前台料"; any other shows as stored.
QString materialRemarkText(const QString &code);

// The column tables of the archive's visit list and of a visit's work items and materials.
QVector<GridColumn> repairVisitColumns();
QVector<GridColumn> visitItemColumns();
QVector<GridColumn> visitMaterialColumns();
