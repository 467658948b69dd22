#pragma once

#include "claims/analysisconditions.h"
#include "claims/analysissql.h"

#include <QDialog>

#include <functional>
#include <memory>

class FieldChains;

namespace Ui {
class Tfilterf;
}

// What 确定 hands to the analysis window.
struct AnalysisRequest
{
    AnalysisConditions conditions;
    ClaimDimension dimension = ClaimDimension::PartAndFault;
};

// The claim analysis dialog "索赔分析": the conditions and the dimension of an analysis. Its
// 确定 builds the conditions and hands them to the runner, which runs the query; the dialog
// closes when the runner answers true and stays open for a new try otherwise.
class Tfilterf : public QDialog
{
    Q_OBJECT

public:
    using Runner = std::function<bool(const AnalysisRequest &request)>;

    Tfilterf(QWidget *parent, Runner runner);
    ~Tfilterf() override;

    AnalysisFilterInput input() const;
    ClaimDimension dimension() const;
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

    std::unique_ptr<Ui::Tfilterf> m_ui;
    Runner m_runner;
    FieldChains *m_fields;
    QString m_yearText;
};
