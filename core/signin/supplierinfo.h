#pragma once

#include <QColor>
#include <QDialog>

#include <memory>

class QToolButton;
class Tdm;

namespace Ui {
class Tbjcxxf;
}

// The background of fields that are only shown: the classic desktop's scroll-bar grey.
inline const QColor kScrollBarGrey(200, 200, 200);

// The background of an edit, combo box or memo.
void setEditorBackground(QWidget *editor, const QColor &colour);

// Every data-aware edit, combo box and memo on the form: read-only or not, and the
// background colour.
void SetEditorsState(QWidget *form, bool readOnly, const QColor &colour);

// The signed-in supplier's own record "单位信息" in the data module's cds_bjcxx, shown
// modally. 修改 opens every field but code, names and delivery days for editing, 保存 applies
// the change; leaving while editing asks whether to discard.
class Tbjcxxf : public QDialog
{
    Q_OBJECT

public:
    explicit Tbjcxxf(Tdm &dm, QWidget *parent = nullptr);
    ~Tbjcxxf() override;

    // The editor of a field of bjzzc, named after it with "_edt".
    QWidget *editorOf(const QString &fieldName) const;

    QToolButton *EditButton = nullptr; // 修改
    QToolButton *SaveButton = nullptr; // 保存
    QToolButton *CloseButton = nullptr; // 关闭

public slots:
    void FormShow();
    void EditClick();
    void SaveClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool mayClose();

    std::unique_ptr<Ui::Tbjcxxf> m_ui;
    Tdm &m_dm;
};
