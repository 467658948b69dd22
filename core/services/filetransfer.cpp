#include "core/services/filetransfer.h"

#include "core/services/filetransferaddress.h"
#include "core/services/transferwindow.h"

#include "platform/dialogs/dialogs.h"

bool TransferOk = false;

namespace {

void download(const QString &localFile, const QString &url)
{
    Tfjscf window;
    TransferOk = false;
    window.localFile = localFile;
    window.remote = url;
    window.mode = QStringLiteral("xz");
    Dialogs::execModal(&window);
}

} // namespace

bool UploadFile(const QString &host, quint16 port, const QString &user, const QString &password,
    const QString &localFile, const QString &remoteFile)
{
    Tfjscf window;
    TransferOk = false;
    window.host = host;
    window.port = port;
    window.user = user;
    window.password = password;
    window.localFile = localFile;
    window.remote = remoteFile;
    window.mode = QStringLiteral("sc");
    Dialogs::execModal(&window);
    return TransferOk;
}

void DownloadFile(const QString &localFile, const QString &url)
{
    download(localFile, url);
}

void SaveAttachmentAs(const QString &url, const QString &remotePath)
{
    const AttachmentSaveOffer offer = attachmentSaveOffer(remotePath);
    FileRequest request;
    request.fileName = offer.fileName;
    request.filter = offer.filter;
    const std::optional<FileChoice> choice = Dialogs::saveFile(request);
    if (!choice)
        return;
    download(attachmentTargetName(choice->fileName, offer.extension), url);
}
