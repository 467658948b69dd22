#include "supply/partpicturewindow.h"
#include "ui_partpicturewindow.h"

#include <QImageReader>
#include <QPixmap>

TForm_tp::TForm_tp(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TForm_tp>())
{
    m_ui->setupUi(this);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

TForm_tp::~TForm_tp() = default;

bool TForm_tp::loadPicture(const QString &file)
{
    QImageReader reader(file);
    // The format comes from the bytes: cached names need not carry the right extension.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    m_ui->Image1->setPixmap(QPixmap::fromImage(image));
    m_ui->Image1->adjustSize();
    return true;
}

bool TForm_tp::hasPicture() const
{
    return !m_ui->Image1->pixmap().isNull();
}
