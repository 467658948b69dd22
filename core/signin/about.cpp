#include "core/signin/about.h"

#include "core/signin/signinstate.h"

#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

Tabout::Tabout(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("about"));
    auto *layout = new QGridLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    layout->addWidget(Image1, 0, 0, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("软件名称："), this), 0, 1);
    TitleLabel = new QLabel(this);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    layout->addWidget(TitleLabel, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("版本号："), this), 1, 1);
    VersionLabel = new QLabel(this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    layout->addWidget(VersionLabel, 1, 2);
    OKButton = new QPushButton(QStringLiteral("确定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    layout->addWidget(OKButton, 2, 2, Qt::AlignRight);
    connect(OKButton, &QPushButton::clicked, this, &Tabout::OKButtonClick);
}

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
