#pragma once

#include <QDialog>

#include <memory>

class Tdm;

namespace Ui {
class Tspspclf;
}

// The invoice-receipt dialog "收票处理": the settlement's header (CDS_bjcjs) and its
// invoices (cds_jsfp, loaded by the settlement query). 收票 records the receipt of the
// current invoice, 删除 clears it, both through the stored procedure sp_bjcspcl; closing
// fetches the settlements again so that the query shows their new state.
class Tspspclf : public QDialog
{
    Q_OBJECT

public:
    explicit Tspspclf(Tdm &dm, QWidget *parent = nullptr);
    ~Tspspclf() override;

public slots:
    void ToolButton1Click(); // 收票
    void ToolButton2Click(); // 删除
    void ToolButton3Click(); // 关闭

protected:
    void done(int result) override;

private:
    // Sends the receipt (receiver, date and time) or its cancellation (all empty), tells
    // the operator how it went and fetches the invoices again.
    void saveReceipt(bool receiving);

    std::unique_ptr<Ui::Tspspclf> m_ui;
    Tdm &m_dm;
};
