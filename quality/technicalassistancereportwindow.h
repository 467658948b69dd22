#pragma once

#include <QDialog>

#include <memory>

class ClientDataSet;
class DataLineEdit;
class DataMemo;
class QLineEdit;
class Tdm;

namespace Ui {
class Tjsyzfkd;
}

// The technical-assistance report "技术援助报告", modal over the list's current row of the
// data module's jsyzfkd_cds: every field of the report shown read-only, the user's phone
// masked, and the supplier's opinion, which 修改 opens for writing and 保存 uploads with the
// report confirmed. 修改, 上张, 下张 and closing first ask before discarding changes not
// uploaded yet.
class Tjsyzfkd : public QDialog
{
    Q_OBJECT

public:
    explicit Tjsyzfkd(Tdm &dm, QWidget *parent = nullptr);
    ~Tjsyzfkd() override;

public slots:
    void FormShow();
    void new_btnClick(); // 修改
    void save_btnClick(); // 保存
    void prior_btnClick(); // 上张
    void next_btnClick(); // 下张
    void close_btnClick(); // 关闭

protected:
    void showEvent(QShowEvent *event) override;
    // Closing by the button, the title bar or Esc: after the discard check.
    void reject() override;

private:
    void buildFields();
    // Vehicle use, writability and the state mark for the current row.
    void displayRow();
    // Posts a pending edit; with changes not uploaded, asks whether to discard them. False
    // when the operator keeps them: the action does not go on.
    bool discardCheck();
    void setOpinionWritable(bool writable);
    void save();
    void step(bool forward);

    std::unique_ptr<Ui::Tjsyzfkd> m_ui;
    Tdm &m_dm;
    ClientDataSet *m_reports;
    QLineEdit *m_vehicleUse = nullptr;
    DataMemo *m_opinion = nullptr;
    DataLineEdit *m_handler = nullptr;
    DataLineEdit *m_handledOn = nullptr;
};
