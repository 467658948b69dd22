#include "core/signin/about.h"

#include "ui_about.h"

#include "core/shell/signinstate.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

Tabout::Tabout(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tabout>())
{
    m_ui->setupUi(this);
    Image1 = m_ui->Image1;
    TitleLabel = m_ui->TitleLabel;
    VersionLabel = m_ui->VersionLabel;
    OKButton = m_ui->OKButton;
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    connect(OKButton, &QPushButton::clicked, this, &Tabout::OKButtonClick);
}

Tabout::~Tabout() = default;

void Tabout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
}

void Tabout::FormShow()
{
    setWindowTitle(signInState().SystemTitle);
    TitleLabel->setText(signInState().SystemTitle);
    VersionLabel->setText(signInState().ClientVersion);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        frame->adjustSize();
        if (QWidget *area = frame->parentWidget())
            frame->move(area->rect().center() - frame->rect().center());
    }
}

void Tabout::OKButtonClick()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}
