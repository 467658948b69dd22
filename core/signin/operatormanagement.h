#pragma once

#include <QWidget>

#include <memory>

class DataGrid;
class Tdm;
class QToolButton;

namespace Ui {
class Tsysmanagef;
}

// The operators of the signed-in supplier "【操作员】", a child window of the main window,
// on the data module's CDS_czgl: add, edit (also by double click), delete and password
// reset for operators with right 1, and the own password change for everyone. It keeps
// OperatorsOpen "1" while it is open, and the initial password (cssz "P1") read on show.
class Tsysmanagef : public QWidget
{
    Q_OBJECT

public:
    explicit Tsysmanagef(Tdm &dm, QWidget *parent = nullptr);
    ~Tsysmanagef() override;

    const QString &initialPassword() const { return m_initialPassword; }

    DataGrid *DBGrid1 = nullptr;
    QToolButton *ToolButton1 = nullptr; // 增加
    QToolButton *ToolButton2 = nullptr; // 编辑
    QToolButton *ToolButton3 = nullptr; // 删除
    QToolButton *ToolButton5 = nullptr; // 密码
    QToolButton *ToolButton4 = nullptr; // 恢复
    QToolButton *ToolButton8 = nullptr; // 退出

public slots:
    void FormShow();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton5Click();
    void ToolButton8Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void runEditor();
    bool hasCurrentOperator() const;

    std::unique_ptr<Ui::Tsysmanagef> m_ui;
    Tdm &m_dm;
    QString m_initialPassword;
};
