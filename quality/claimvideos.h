#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The rules of the claim application videos: the addresses handed to the player and the
// browsers or fetched, the proposed file name, the programs looked for, and the texts of
// the download's progress panel.
namespace claimvideo {

// A video value holding "https" (as written, anywhere) is a full address; any other is a
// key in the video storage.
bool isFullAddress(const QString &value);

// The storage address of a key: the base address and the key joined by exactly one "/",
// whichever of them brings one.
QString storageAddress(const QString &base, const QString &key);

// What a value names: the value itself when it is a full address, else its storage
// address.
QString videoAddress(const QString &value, const QString &base);

// An address that may go to another program: it must parse as an absolute http or https
// address with a host; its user information is left out, so that no account reaches a
// command line. nullopt otherwise.
std::optional<QUrl> handOverUrl(const QString &address);
// An address the client fetches itself: http with a host. nullopt otherwise.
std::optional<QUrl> fetchUrl(const QString &address);

// The message for an address that is refused, without any account it may carry.
QString refusedAddressText(const QString &address);

// The file name a download proposes: station + "-" + number + "-" + n + the lower-cased
// extension of the value's last path part (from its last "."), station and number trimmed.
QString downloadFileName(
    const QString &station, const QString &number, int n, const QString &value);

// Where the program looks for the video player and the browsers, in order.
struct Programs
{
    QStringList players;
    QStringList browsers;
};
const Programs &programs();
// Tests put their own scripts in place of the programs.
void setPrograms(const Programs &programs);
// The first existing file of the list; empty when none exists.
QString firstExisting(const QStringList &paths);
QString FindVlcPlayer();

// The progress panel's texts. Sizes: from 1,000,000 bytes on in MB, from 1000 on in KB,
// else in bytes, each with one trailing blank.
QString sizeText(qint64 bytes);
// While running, with the total known: "50 % (已下载 1.19 MB ，共 2.38 MB )"; unknown (below 1):
// the received count + "Byte".
QString progressText(qint64 received, qint64 total);
// Bytes per millisecond, "0.00 KB/S "; empty before a millisecond has passed.
QString speedText(qint64 received, qint64 elapsedMs);
// At the end: the total's text (empty when it was unknown) + " (共 n 秒)".
QString finishedText(qint64 total, qint64 elapsedMs);

} // namespace claimvideo
