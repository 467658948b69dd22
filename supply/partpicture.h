#pragma once

#include <QString>
#include <QUrl>

class QWidget;
class Tdm;

// Part pictures: cached in the folder "pic" of the program's write folder under the picture
// date, "_" and the picture file name, fetched once from the connected server's picture
// folder. A cached file is always used as it is.

// The cache folder "pic".
QString partPictureFolder();
// The cached file of a picture: pic/ + trimmed date + "_" + trimmed name, reduced to a safe
// file name inside the folder (the names come from the server). Empty when the name is empty
// or nothing safe is left.
QString partPictureFile(const QString &pictureDate, const QString &pictureName);
// http:// + server address + "/" + picture folder + trimmed name. The port is the program's
// setting for the addresses the server texts give without one (80 unless set).
QUrl partPictureUrl(const QString &serverAddress, const QString &pictureDir,
    const QString &pictureName, quint16 port);

// The picture step of the acceptance window and the material query for one part: reads the
// part's picture date and name (bzk through CDS_tmp), fetches a missing picture into the
// cache (a failed download leaves no file and is otherwise ignored), and shows the picture
// viewer modally, owned by owner, captioned "图片----" + the trimmed part number. Any failure
// to show it tells "没有找到该备件的图片！". Server failures reach the caller.
void showPartPicture(Tdm &dm, const QString &partNumber, QWidget *owner);
