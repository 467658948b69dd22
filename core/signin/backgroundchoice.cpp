#include "core/signin/backgroundchoice.h"

#include "ui_backgroundchoice.h"

#include "core/shell/mainwindowinterface.h"

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/errorroute.h"

#include <QDir>
#include <QImageReader>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>

#include <stdexcept>

Tbjtpf::Tbjtpf(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::Tbjtpf>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    ChooseButton = m_ui->ChooseButton;
    OKButton = m_ui->OKButton;
    ExitButton = m_ui->ExitButton;
    connect(ChooseButton, &QPushButton::clicked, this, &Tbjtpf::ChooseButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &Tbjtpf::OKButtonClick);
    connect(ExitButton, &QPushButton::clicked, this, &Tbjtpf::ExitButtonClick);
}

Tbjtpf::~Tbjtpf() = default;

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
