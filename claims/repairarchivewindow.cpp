#include "claims/repairarchivewindow.h"

#include "core/connection/datamodule.h"

TForm_wxda::TForm_wxda(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{ }

TForm_wxda::~TForm_wxda() = default;

void TForm_wxda::ShowRepairArchive(
    const QString &station, const QString &workOrder, const QString &chassis)
{
    Q_UNUSED(station);
    Q_UNUSED(workOrder);
    Q_UNUSED(chassis);
}
