#pragma once

#include <QDialog>

#include <memory>

class DataGrid;
class Tdm;

namespace Ui {
class Tspcx2f;
}

// Lists the claims of one part (its 材料号 from the statistics) under the current claim
// query's conditions in cds_spcx2 and shows them modally.
void showPartClaims(Tdm &dm, const QString &partNumber, QWidget *owner);

// The claims of one part on ds_spcx2, read-only, with the state and vehicle-use texts
// painted; its caption counts the claims.
class Tspcx2f : public QDialog
{
    Q_OBJECT

public:
    explicit Tspcx2f(Tdm &dm, QWidget *parent = nullptr);
    ~Tspcx2f() override;

    DataGrid *grid() const;

private:
    std::unique_ptr<Ui::Tspcx2f> m_ui;
};
