#pragma once

#include <QString>
#include <QStringList>

class ClientDataSet;
class QWidget;
class Tdm;

// The photos that stations upload for an early return or a special-market transfer: the
// document row names up to four files on the FTP server; the photo button fetches them into
// the kind's folder "Image/<kind>" of the program's write folder and shows them in the
// kind's four-picture viewer.

// The two kinds of document and where each finds its number.
struct DocumentPhotoKind
{
    QString word; // "tqfj" or "tsscxqdb": the remote and the local folder
    QString numberField; // sqdh or zyh
    QString viewerClass; // Ttqfjzp or Ttsscxqdbzp
};
const DocumentPhotoKind &earlyReturnPhotos();
const DocumentPhotoKind &transferPhotos();

// root + kind + "/" + the first six characters of the trimmed number + "/" + the trimmed
// station + "/" + the trimmed file name. Number, station and name come from the server: the
// path is empty when one of them would not stay a single path part (a "/" or "\", "." or
// "..", a control character) or is empty, and such a photo is neither fetched nor shown.
QString BuildPhotoRemotePath(const QString &root, const QString &kind, const QString &number,
    const QString &station, const QString &fileName);

// The kind's local folder, and a photo's file in it; the file is empty for a name that is
// empty or no single safe file name.
QString documentPhotoFolder(const QString &kind);
QString documentPhotoFile(const QString &kind, const QString &fileName);

// What the photo button reads of the current document row, each value trimmed.
struct DocumentPhotoNames
{
    QString station;
    QString number;
    QStringList names; // url1 .. url4, always four
    bool isEmpty() const;
};
DocumentPhotoNames documentPhotoNames(const ClientDataSet &document, const DocumentPhotoKind &kind);

// The download steps: the folders, the photo root (parameter "zp"), passive mode, and active
// mode when passive cannot connect; every failure is written to the early-return log and
// only a failed second connection is reported to the operator. Throws when the folder
// "Image" cannot be made.
void fetchDocumentPhotos(Tdm &dm, const DocumentPhotoKind &kind, const DocumentPhotoNames &photos);

// The photo button of the early-return editor and the transfer viewer: tells the operator
// when the document names no photo, else fetches them and shows the kind's viewer modally
// with what the folder holds. The early-return viewer is kept (a child of owner) and shown
// again next time; the transfer viewer is made for one showing.
void showDocumentPhotos(
    Tdm &dm, const ClientDataSet &document, const DocumentPhotoKind &kind, QWidget *owner);
