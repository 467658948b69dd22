#pragma once

#include <QDialog>
#include <QString>

class Tdm;

// The repair archive window: the service visits of one vehicle, newest first, with the
// visit of the claim being looked at marked red.
class TForm_wxda : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_wxda(Tdm &dm, QWidget *parent = nullptr);
    ~TForm_wxda() override;

    // Loads the visits of the chassis and shows the window; the visit of this station and
    // work order is the claim's own.
    void ShowRepairArchive(
        const QString &station, const QString &workOrder, const QString &chassis);

private:
    Tdm &m_dm;
};
