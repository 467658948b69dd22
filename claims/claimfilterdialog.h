#pragma once

#include "claims/claimconditions.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class FieldChains;
class QLabel;
class QLineEdit;
class QWidget;

namespace Ui {
class Tspfilterf;
}

// The claim condition dialog "索赔查询条件": its 确定 builds the claim query's conditions
// from the filled fields, runs the claim query into the data module's CDS_spcx and writes
// the count into the claim query window (its Label1, Edit2 and wait_pbx), which owns it.
// A new dialog is made for every search, so each starts with its defaults and empty lists.
class Tspfilterf : public QDialog
{
    Q_OBJECT

public:
    explicit Tspfilterf(QWidget *queryWindow);
    ~Tspfilterf() override;

    // The fields as the operator left them.
    ClaimFilterInput input() const;
    // The four-digit year a click into a claim-number field writes.
    const QString &yearText() const { return m_yearText; }

public slots:
    void FormShow();
    void BitBtn1Click(); // 确定
    void BitBtn2Click(); // 取消

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setUpInputs();
    void setUpLists();
    void chain(QWidget *from, QWidget *to);
    void clearsOnDoubleClick(QWidget *source, QLineEdit *target);
    void runQuery(const ClaimConditions &conditions);

    std::unique_ptr<Ui::Tspfilterf> m_ui;
    QPointer<QWidget> m_queryWindow;
    FieldChains *m_fields;
    QString m_yearText;
};
