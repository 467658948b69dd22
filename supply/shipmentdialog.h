#pragma once

#include <QDialog>

#include <memory>

class Tdm;
class Tzxkddnrf;

namespace Ui {
class Tfyunf;
}

// The shipment dialog "发运" of the central-warehouse order in cds_zxkddml: 确定 writes the
// ship date, planned arrival, mode, shipper, weight, volume and address into the header and
// stores it with the lines through the server method zbddfy.
class Tfyunf : public QDialog
{
    Q_OBJECT

public:
    Tfyunf(Tdm &dm, Tzxkddnrf *order);
    ~Tfyunf() override;

public slots:
    void FormShow();
    void BitBtn1Click(); // 确定

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ship();

    std::unique_ptr<Ui::Tfyunf> m_ui;
    Tdm &m_dm;
    Tzxkddnrf *m_order;
};
