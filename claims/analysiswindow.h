#pragma once

#include "claims/analysisdialog.h"
#include "claims/analysissql.h"

#include <QWidget>

#include <memory>
#include <optional>

class DataGrid;
class Tdm;

namespace Ui {
class Tcountanalyzef;
}

// An analysis whose rows CDS_analy holds: the hint, the chart and the drill-down read the
// dimension and conditions from here, never from a later dialog.
struct AnalysisResult
{
    ClaimDimension dimension = ClaimDimension::PartAndFault;
    AnalysisConditions conditions;
    analysissql::AnalysisScope scope;
    analysissql::DimensionNames names;
};

// The grid's hint while the mouse moves over it, for the dimension of the rows shown.
QString analysisGridHint(ClaimDimension dimension);

// The claim analysis window "【索赔分析】": counts the supplier's claims along one of seven
// dimensions into the data module's CDS_analy. Toolbar: 分析 (the dialog), 图表, 打开 (the
// claims behind the current row; a double click does the same), 导出 (right 8), 里程 (the
// mileage bands) and 关闭. It opens the dialog as soon as it shows and frees itself on close.
class Tcountanalyzef : public QWidget
{
    Q_OBJECT

public:
    explicit Tcountanalyzef(Tdm &dm, QWidget *parent = nullptr);
    ~Tcountanalyzef() override;

    DataGrid *grid() const;
    const std::optional<AnalysisResult> &result() const { return m_result; }

    // Runs the analysis the dialog asks for; false (the dialog stays open) when the query
    // failed.
    bool runAnalysis(const AnalysisRequest &request);

public slots:
    void FormShow();
    void ToolButton1Click(); // 分析
    void ToolButton2Click(); // 图表
    void ToolButton3Click(); // 打开
    void ToolButton4Click(); // 导出
    void ToolButton5Click(); // 里程
    void ToolButton6Click(); // 关闭

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    analysissql::AnalysisScope readScope(ClaimDimension dimension);
    void showRows(const AnalysisResult &result);
    void openClaims();

    std::unique_ptr<Ui::Tcountanalyzef> m_ui;
    Tdm &m_dm;
    std::optional<AnalysisResult> m_result;
    bool m_shown = false;
};
