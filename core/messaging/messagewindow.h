#pragma once

#include <QWidget>

#include <memory>

class ClientDataSet;
class DataGrid;
class Tdm;

namespace Ui {
class Tmessagef;
}

// The message window "【在线消息】", a maximised child window of the main window over the
// data module's cds_ywxx: on show the operator's ten newest messages (or the unanswered
// received ones when the main window's poll asked for them), 检索 by the date sent, the
// tabs and the filter box narrowing the list, and from the current row the read window
// (回复, double click), the compose window (新建) and 删除 for the sender.
//
// It keeps MessageBoxOpen "1" from its show to its close, and MessagePollReady false while
// it is the active child window, so that the poll does not ask while the operator works here.
class Tmessagef : public QWidget
{
    Q_OBJECT

public:
    explicit Tmessagef(Tdm &dm, QWidget *parent = nullptr);
    ~Tmessagef() override;

    DataGrid *grid(int tab) const;

public slots:
    void FormShow();
    void SearchClick(); // 检索
    void NewClick(); // 新建
    void ReplyClick(); // 回复 and a grid's double click
    void DeleteClick(); // 删除
    void ExitClick(); // 退出
    void TabChange(int tab); // a tab chosen by the operator
    void FilterChange(int index); // 全部, 收到, 发出 chosen by the operator
    // Whether this window is the active child window of the frame now.
    void ActivationChange(bool active);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setUpGrids();
    void load(const QString &sql);
    void applyFilter(const QString &filter);
    void selectAllTab();
    bool hasMessages() const;

    std::unique_ptr<Ui::Tmessagef> m_ui;
    Tdm &m_dm;
    ClientDataSet *m_messages;
    bool m_shown = false;
};
