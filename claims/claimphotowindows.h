#pragma once

#include <QDialog>

class ClientDataSet;
class Tdm;

// The claim photo window "索赔照片" for photos stored in the database: when shown it puts
// the pictures of the current row of the data module's cds_spzp into its boxes.
class Tspzpf : public QDialog
{
    Q_OBJECT

public:
    explicit Tspzpf(Tdm &dm, QWidget *parent = nullptr);
    ~Tspzpf() override;

private:
    Tdm &m_dm;
};

// The claim photo window "索赔照片" for photos kept on the file server: it reads the names
// url1..url8 from the current row of photoNames and the station and claim from the data
// module's CDS_spcx, and shows each photo from the local cache or downloads it first.
class Tspzp2f : public QDialog
{
    Q_OBJECT

public:
    Tspzp2f(Tdm &dm, ClientDataSet &photoNames, QWidget *parent = nullptr);
    ~Tspzp2f() override;

private:
    Tdm &m_dm;
    ClientDataSet &m_photoNames;
};
