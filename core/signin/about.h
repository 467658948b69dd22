#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class Tabout;
}

// The about box, a child window of the main window: the program's title and the client
// version of the sign-in state. A new one each time it is chosen.
class Tabout : public QWidget
{
    Q_OBJECT

public:
    explicit Tabout(QWidget *parent = nullptr);
    ~Tabout() override;

    QLabel *Image1 = nullptr;
    QLabel *TitleLabel = nullptr; // after "软件名称："
    QLabel *VersionLabel = nullptr; // after "版本号："
    QPushButton *OKButton = nullptr; // 确定

public slots:
    void FormShow();
    void OKButtonClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::Tabout> m_ui;
};
