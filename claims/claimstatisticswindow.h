#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class QMenu;
class Tdm;

namespace Ui {
class Tspcxtjf;
}

// Counts the claims of the current claim query per part number into CDS_sptj and shows
// them in a new statistics window (not modal, above the others); null when the owner closed
// during the count.
class Tspcxtjf;
Tspcxtjf *showPartStatistics(Tdm &dm, QWidget *owner);

// The per-part statistics "索赔查询统计" on DS_sptj; its caption counts the parts once
// shown. A double click lists the claims of the part; its context menu exports the grid to
// an Excel workbook.
class Tspcxtjf : public QWidget
{
    Q_OBJECT

public:
    explicit Tspcxtjf(Tdm &dm, QWidget *parent = nullptr);
    ~Tspcxtjf() override;

    DataGrid *grid() const;
    QMenu *popupMenu() const { return m_menu; }

public slots:
    void FormShow();
    void DBGrid1DblClick();
    void N1Click(); // 导出为Excel文档... ...

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::Tspcxtjf> m_ui;
    Tdm &m_dm;
    QMenu *m_menu = nullptr;
};
