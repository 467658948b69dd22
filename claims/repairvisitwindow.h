#pragma once

#include "platform/dataset/clientdataset.h"

#include <QDialog>

#include <memory>

class DataGrid;
class QLineEdit;
class QPushButton;
class Tdm;

namespace Ui {
class TForm_wxd;
}

// One repair visit "维修档案" with its work items and materials. It shows the current row
// of the archive's visit list, and 上张 and 下张 move that list one visit back or forward.
class TForm_wxd : public QDialog
{
    Q_OBJECT

public:
    TForm_wxd(Tdm &dm, ClientDataSet &visits, QWidget *parent = nullptr);
    ~TForm_wxd() override;

    // The read-only field named after its column ("fwzh", "je", ...; "xllb" for 修理类别).
    QLineEdit *fieldEdit(const QString &name) const;
    QPushButton *priorButton() const;
    QPushButton *nextButton() const;
    QPushButton *exitButton() const;
    DataGrid *itemsGrid() const;
    DataGrid *materialsGrid() const;
    ClientDataSet &items() { return m_items; }
    ClientDataSet &materials() { return m_materials; }

public slots:
    // Fills the window from the current visit; runs on showing and after every step.
    void FormShow();
    void PriorClick(); // 上张
    void NextClick(); // 下张

protected:
    void showEvent(QShowEvent *event) override;

private:
    void step(int distance);

    std::unique_ptr<Ui::TForm_wxd> m_ui;
    ClientDataSet &m_visits;
    ClientDataSet m_items;
    ClientDataSet m_materials;
};
