#pragma once

#include <QDialog>

class ClientDataSet;
class DataGrid;
class QTabWidget;
class Tdm;

// The waybill route window "路由": one tab "路由" with the events of one waybill as the
// logistics service reported them (time, kind, description), read through its own lymx_cds.
class Tlymx_f : public QDialog
{
    Q_OBJECT

public:
    explicit Tlymx_f(Tdm &dm, QWidget *parent = nullptr);
    ~Tlymx_f() override;

    ClientDataSet *lymx_cds() const { return m_routes; }
    DataGrid *grid() const { return m_grid; }
    QTabWidget *pages() const { return m_pages; }

private:
    ClientDataSet *m_routes = nullptr;
    DataGrid *m_grid = nullptr;
    QTabWidget *m_pages = nullptr;
};

// Asks the logistics link whether it knows the waybill; when it does not, shows its message
// as an error, otherwise the waybill's route in the route window, made for this one use.
void ShowRoute(const QString &station, const QString &waybill);
