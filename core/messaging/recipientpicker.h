#pragma once

#include "core/messaging/messagesql.h"

#include <QDialog>

#include <memory>

class ClientDataSet;
class Tdm;

namespace Ui {
class Tjsrcxf;
}

// The recipient picker "查询", shown modally from the compose window: the candidates of one
// of three sources into cds_jsrcx, filtered by department and operator; a double click on
// the choice flag or "全选" chooses ('0') and releases ('1') them; 确认 replaces the rows of
// cds_jsr by the chosen candidates in list order.
class Tjsrcxf : public QDialog
{
    Q_OBJECT

public:
    explicit Tjsrcxf(Tdm &dm, QWidget *parent = nullptr);
    ~Tjsrcxf() override;

    // Toggles the choice flag of the candidate in the grid's row.
    void toggleRow(int row);

public slots:
    void FormShow();
    void QueryClick(); // 查询
    void ConfirmClick(); // 确认
    void CloseClick(); // 关闭
    void SelectAllClick(bool checked); // 全选

protected:
    void showEvent(QShowEvent *event) override;

private:
    messages::RecipientSource source() const;
    void cellDoubleClicked(int row, int column);

    std::unique_ptr<Ui::Tjsrcxf> m_ui;
    Tdm &m_dm;
    ClientDataSet *m_candidates;
    bool m_shown = false;
};

// Makes the recipients an empty in-memory dataset of czymc, czydm, fwzh and fwzmc when
// it is not open yet; an open one keeps its rows.
void prepareRecipients(ClientDataSet &recipients);
