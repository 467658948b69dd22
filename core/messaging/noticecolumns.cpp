#include "core/messaging/noticecolumns.h"

#include "core/messaging/noticesql.h"

#include "platform/dataset/field.h"

QVector<GridColumn> noticeListColumns(QMenu *const (&markPopups)[5])
{
    QVector<GridColumn> columns;
    QFont bold;
    bold.setBold(true);
    for (int i = 0; i < 5; ++i) {
        GridColumn mark;
        mark.field = notices::attachmentMarkFields.at(i);
        mark.title = QStringLiteral("附件%1").arg(i + 1);
        mark.width = 40;
        mark.alignment = Qt::AlignCenter;
        mark.titleAlignment = Qt::AlignCenter;
        mark.font = bold;
        mark.color = Qt::red;
        mark.background = QColor(255, 255, 225); // the light yellow of tool tips
        mark.readOnly = true;
        mark.popupMenu = markPopups[i];
        columns.append(mark);
    }
    columns += gridColumns({
        { "tzbh", "公告编号", 110 },
        { "bt", "主题", 300 },
        { "bm", "发布部门", 140 },
        { "lb", "公告类别", 70 },
        { "rq", "发布日期", 80 },
        { "lxr", "联系人", 80 },
        { "lxdh", "联系电话", 110 },
        { "czymc", "发布人", 80 },
    });
    return columns;
}

void noticeListCellHook(const CellContext &cell, CellLook &look)
{
    if (!cell.field || cell.field->name().compare(QLatin1String("rq"), Qt::CaseInsensitive))
        return;
    const QString date = cell.string(QStringLiteral("rq"));
    if (date.size() == 8)
        look.text
            = date.left(4) + QLatin1Char('/') + date.mid(4, 2) + QLatin1Char('/') + date.mid(6, 2);
}
