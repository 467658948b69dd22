#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TForm_tp;
}

// The part picture viewer "图片": one picture at its own size in a scroll box, and 关闭.
class TForm_tp : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_tp(QWidget *parent = nullptr);
    ~TForm_tp() override;

    // False when the file is missing or holds no readable picture.
    bool loadPicture(const QString &file);
    bool hasPicture() const;

private:
    std::unique_ptr<Ui::TForm_tp> m_ui;
};
