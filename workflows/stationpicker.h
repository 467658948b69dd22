#pragma once

#include <QDialog>
#include <QPointer>

class DataGrid;
class Tdm;

// The service-station picker "【服务站选择】  双击选中": the provinces of the stations on the
// left (a double click shows that province's stations), the stations on the right (a double
// click takes the station and closes). The code and the name of the chosen station go into
// the targets the caller set: a plain or data-aware edit box, or a data-aware label; another
// kind of target, or none, is left alone.
class Tform_fwzcx : public QDialog
{
    Q_OBJECT

public:
    explicit Tform_fwzcx(Tdm &dm, QWidget *parent = nullptr);
    ~Tform_fwzcx() override;

    QPointer<QWidget> codeTarget;
    QPointer<QWidget> nameTarget;

    DataGrid *provinceGrid() const { return m_provinces; }
    DataGrid *stationGrid() const { return m_stations; }

public slots:
    void FormShow();
    void provinceDoubleClick();
    void stationDoubleClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Tdm &m_dm;
    DataGrid *m_provinces = nullptr;
    DataGrid *m_stations = nullptr;
};

// Shows the picker modally (made through the window registry) with those targets.
void pickStation(QWidget *codeTarget, QWidget *nameTarget, QWidget *parent = nullptr);

// Writes a picked value into a target as the picker does; false when the target is none or
// of another kind.
bool writePickedValue(QWidget *target, const QString &value);
