#pragma once

#include "claims/repairarchive.h"

#include "platform/dataset/clientdataset.h"

#include <QDialog>
#include <QString>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class TForm_wxda;
}

// The repair archive "维修档案": the repair visits of one vehicle at any service station,
// newest first, the visit of the claim being looked at drawn in red. Its caller creates it,
// calls ShowRepairArchive and frees it after it closes. A double click on a visit opens
// that visit (TForm_wxd), a new window each time.
class TForm_wxda : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_wxda(Tdm &dm, QWidget *parent = nullptr);
    ~TForm_wxda() override;

    // Reads the visits of the chassis that have a sale date and shows the window modally,
    // or tells that there are none. The visit of this station and work-order text (see
    // archiveWorkOrder) is the claim's own. Server failures reach the caller.
    void ShowRepairArchive(
        const QString &station, const QString &workOrder, const QString &chassis);

    const ArchiveClaim &claim() const { return m_claim; }
    ClientDataSet &visits() { return m_visits; }
    DataGrid *DBGrid1() const;

public slots:
    void DBGrid1DblClick();

private:
    std::unique_ptr<Ui::TForm_wxda> m_ui;
    Tdm &m_dm;
    ArchiveClaim m_claim;
    ClientDataSet m_stations; // names of the stations the vehicle visited
    ClientDataSet m_visits;
};
