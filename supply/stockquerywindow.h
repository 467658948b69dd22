#pragma once

#include "platform/widgets/wheeltranslation.h"

#include <QWidget>

#include <memory>

class DataGrid;
class GroupingGrid;
class QAction;
class QMenu;
class Tdm;

namespace Ui {
class Tclcgcxf;
}

// The purchaser stock query "采购员查询": the stock of central warehouse 901 for the signed-in
// supplier's parts (cds_cgycx), shown in a grouping view (in front when the window opens) and a
// plain grid with row colours for stock below safety and over maximum. The plain grid's popup
// filters the list on the client, lists the open orders behind a part's unreviewed quantity
// and tells the age of its oldest open order. Reads only. A new window each time; it frees
// itself when closed.
class Tclcgcxf : public QWidget
{
    Q_OBJECT

public:
    explicit Tclcgcxf(Tdm &dm, QWidget *parent = nullptr);
    ~Tclcgcxf() override;

    DataGrid *plainGrid() const;
    GroupingGrid *groupingGrid() const;
    QMenu *popupMenu() const { return m_popup; }
    // N1 .. N10 by number.
    QAction *menuItem(int number) const;
    bool groupingInFront() const;

public slots:
    void ToolButton1Click(); // 检索
    void ToolButton2Click(); // 导出
    void Button1Click(); // 切换显示方式
    void PopupMenu1Popup(); // the check marks
    void showAll(); // N1
    void filterByPercentage(); // N8
    void showOpenOrders(); // N5
    void showOldestOrderAge(); // N6

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPopup();
    void applyFilter(const QString &filter);
    void showCount();
    bool hasRows() const;

    std::unique_ptr<Ui::Tclcgcxf> m_ui;
    Tdm &m_dm;
    QMenu *m_popup = nullptr;
    QVector<QAction *> m_items; // N1 .. N10 at 1 .. 10
    bool m_plainBehind = false; // which view the switch put behind last
    WheelTranslation m_wheel;
};
