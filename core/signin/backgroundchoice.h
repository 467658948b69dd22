#pragma once

#include <QWidget>

#include <memory>

class QPushButton;

namespace Ui {
class Tbjtpf;
}

// "选择背景图片...": a picture file chosen here becomes the main window's background until
// the program ends; it is stored nowhere.
class Tbjtpf : public QWidget
{
    Q_OBJECT

public:
    explicit Tbjtpf(QWidget *parent = nullptr);
    ~Tbjtpf() override;

    const QString &chosenFile() const { return m_chosenFile; }

    QPushButton *ChooseButton = nullptr; // 选择背景图片
    QPushButton *OKButton = nullptr; // 确定
    QPushButton *ExitButton = nullptr; // 退出

public slots:
    void FormShow();
    void ChooseButtonClick();
    void OKButtonClick();
    void ExitButtonClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::Tbjtpf> m_ui;
    QString m_chosenFile;
};
