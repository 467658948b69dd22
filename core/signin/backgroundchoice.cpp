#include "core/signin/backgroundchoice.h"

#include "core/shell/mainwindowinterface.h"

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>

#include <stdexcept>

Tbjtpf::Tbjtpf(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("bjtpf"));
    setWindowTitle(QStringLiteral("选择背景图片..."));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *layout = new QHBoxLayout(this);
    ChooseButton = new QPushButton(QStringLiteral("选择背景图片"), this);
    ChooseButton->setObjectName(QStringLiteral("ChooseButton"));
    OKButton = new QPushButton(QStringLiteral("确定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    ExitButton = new QPushButton(QStringLiteral("退出"), this);
    ExitButton->setObjectName(QStringLiteral("ExitButton"));
    layout->addWidget(ChooseButton);
    layout->addWidget(OKButton);
    layout->addWidget(ExitButton);
    connect(ChooseButton, &QPushButton::clicked, this, &Tbjtpf::ChooseButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &Tbjtpf::OKButtonClick);
    connect(ExitButton, &QPushButton::clicked, this, &Tbjtpf::ExitButtonClick);
}

void Tbjtpf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tbjtpf::FormShow()
{
    m_chosenFile.clear();
}

void Tbjtpf::ChooseButtonClick()
{
    FileRequest request;
    request.filter = QStringLiteral("图片文件(*.jpg;*.jpeg;*.bmp;*.png)|*.jpg;*.jpeg;*.bmp;*.png");
    request.fileName = QDir::toNativeSeparators(QStringLiteral("..background/02.jpg"));
    if (const auto choice = Dialogs::openFile(request))
        m_chosenFile = choice->fileName;
}

void Tbjtpf::OKButtonClick()
{
    if (!m_chosenFile.isEmpty()) {
        // Checked first, so that a file without a picture leaves the current background.
        if (QImageReader(m_chosenFile).read().isNull()) {
            ErrorRoute::report(std::make_exception_ptr(std::runtime_error(
                QStringLiteral("无法加载图片 %1").arg(m_chosenFile).toStdString())));
            return;
        }
        if (MainWindowInterface *main = mainWindow()) {
            main->setBackgroundPicture(m_chosenFile);
            if (auto *window = dynamic_cast<QWidget *>(main))
                window->showMaximized();
        }
    }
    ExitButtonClick();
}

void Tbjtpf::ExitButtonClick()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}
