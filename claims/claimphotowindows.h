#pragma once

#include "platform/net/transfer.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QUrl>
#include <QVector>

#include <optional>

#include <stdexcept>

class ClientDataSet;
class QAction;
class QLabel;
class QMenu;
class Tdm;

// A photo that the window was told to show and that is no picture it can read. It stops
// the loading; the application-wide error handling reports it.
class ClaimPhotoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A photo as a window shows it: the picture, and its bytes when it is a JPEG already, so
// that a save writes them as they are.
struct ShownPhoto
{
    QImage image;
    QByteArray jpeg;
};

// A stored blob: a JPEG as it is, else a bitmap converted to JPEG; nullopt when it is
// neither.
std::optional<ShownPhoto> decodeStoredPhoto(const QByteArray &blob);

// Photo number of a cache folder: the cached file, downloaded from address with the account
// first when it fails the picture check; nullopt when it still fails. A file that passes the
// check and does not load throws ClaimPhotoError.
std::optional<ShownPhoto> loadCachedPhoto(
    const QString &file, const QUrl &address, const net::Credentials &account, int number);

// Writes a picture to a file the operator chose: its own bytes when given, else the image
// as a JPEG. Throws when the file cannot be written.
void writePictureFile(const QString &fileName, const QByteArray &bytes, const QImage &image);

// "图片另存为 … ": the save dialog for a JPEG file (asking before overwriting), then the
// picture written there as writePictureFile writes it; nothing when it is cancelled.
void savePictureAsJpeg(const QByteArray &bytes, const QImage &image);

// "此报告中没有照片！" (信息, system-modal): a claim or report without photos.
void showNoPhotos();

// What both claim photo windows share: fixed picture boxes "pic1" ... with a caption each,
// the picture stretched to its box under a hand cursor, the box under the mouse as the
// current picture, and the context menu "图片另存为 … " / "实际大小" on every box.
class ClaimPhotoDialog : public QDialog
{
    Q_OBJECT

public:
    ~ClaimPhotoDialog() override;

    int pictureCount() const { return int(m_boxes.size()); }
    // Box n (1-based), named "pic<n>".
    QLabel *pictureBox(int number) const;
    bool holdsPicture(int number) const;
    // The picture box n shows; null when it is empty.
    QImage picture(int number) const;
    // The number of the box the mouse last moved over; 0 before any.
    int currentPicture() const { return m_current; }
    QMenu *pictureMenu() const { return m_menu; }

public slots:
    // "图片另存为 … ": the current picture as a JPEG file under a name the operator picks.
    void SavePictureAsClick();
    // "实际大小": the current picture in the picture viewer at its own size.
    void ActualSizeClick();

protected:
    ClaimPhotoDialog(const QStringList &captions, int columns, QSize boxSize, QWidget *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // Fills the boxes; called on every showing. What it throws goes to the application-wide
    // error handling and leaves the boxes not filled yet empty.
    virtual void loadPictures() = 0;

    void clearPictures();
    // jpeg: the picture's bytes when it is a JPEG already, so that a save writes it as it is.
    void setPicture(int number, const QImage &image, const QByteArray &jpeg);

private:
    QVector<QLabel *> m_boxes;
    QVector<QImage> m_pictures;
    QVector<QByteArray> m_jpegs;
    int m_current = 0;
    QMenu *m_menu = nullptr;
};

// The claim photo window "索赔照片" for photos stored in the database: when shown it puts
// the pictures pic1 ... pic4 of the current row of the data module's cds_spzp into boxes
// 1 to 4, captioned "图 （1）" to "图 （4）". A blob that is a JPEG shows as it is; failing
// that, a bitmap is converted to JPEG; anything else stops the loading.
class Tspzpf : public ClaimPhotoDialog
{
    Q_OBJECT

public:
    explicit Tspzpf(Tdm &dm, QWidget *parent = nullptr);
    ~Tspzpf() override;

public slots:
    void FormShow();

protected:
    void loadPictures() override;

private:
    Tdm &m_dm;
};

// The claim photo window "索赔照片" for photos kept on the file server: it reads the names
// url1 ... url8 from the current row of photoNames and the station and claim from the data
// module's CDS_spcx. A photo passes the picture check in the claim's cache folder or is
// downloaded there first; one that still fails stays empty without a message.
class Tspzp2f : public ClaimPhotoDialog
{
    Q_OBJECT

public:
    Tspzp2f(Tdm &dm, ClientDataSet &photoNames, QWidget *parent = nullptr);
    ~Tspzp2f() override;

public slots:
    void FormShow();

protected:
    void loadPictures() override;

private:
    Tdm &m_dm;
    ClientDataSet &m_photoNames;
};
