#pragma once

#include <QDialog>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tspfxcxf;
}

// The claims behind one row of the claim analysis ("索赔单"), which fills CDS_spcx before
// showing it maximised and modally. A double click opens the claim's detail; closing it closes
// CDS_spcx, which empties the claim query window's list too, as both show the one claim dataset.
class Tspfxcxf : public QDialog
{
    Q_OBJECT

public:
    explicit Tspfxcxf(Tdm &dm, QWidget *parent = nullptr);
    ~Tspfxcxf() override;

    DataGrid *grid() const;

public slots:
    void DBGrid1DblClick();

protected:
    void done(int result) override;

private:
    std::unique_ptr<Ui::Tspfxcxf> m_ui;
    Tdm &m_dm;
};
