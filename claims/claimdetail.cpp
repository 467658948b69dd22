#include "claims/claimdetail.h"

#include "claims/claimcodes.h"
#include "core/connection/datamodule.h"
#include "core/shell/windowregistry.h"
#include "platform/dataset/clientdataset.h"
#include "platform/dialogs/dialogs.h"
#include "platform/remote/remoteconnection.h"

#include <QDialog>

namespace {

QString text(ClientDataSet &dataSet, const char *field)
{
    Field *found = dataSet.findField(QString::fromLatin1(field));
    return found ? found->asString() : QString();
}

} // namespace

void loadClaimLines(Tdm &dm, ClientDataSet &claims)
{
    const QString station = text(claims, "fwzh");
    const QString claim = text(claims, "sqdh");
    for (ClientDataSet *lines : { dm.CDS_gs, dm.CDS_cl }) {
        try {
            lines->close();
            lines->setParam(QStringLiteral("fwzh"), station);
            lines->setParam(QStringLiteral("sqdh"), claim);
            lines->open();
        } catch (const ServerError &) {
            // The sheet shows whatever lines could be loaded.
        }
    }
}

void openClaimDetail(Tdm &dm, ClientDataSet &claims, bool stateCaption)
{
    if (!claims.isActive())
        return;
    if (claims.isEmpty()) {
        MessageRequest request;
        request.title = QStringLiteral("提示");
        request.text = QStringLiteral("当前没有记录！");
        request.icon = DialogIcon::Warning;
        Dialogs::message(request);
        return;
    }
    const QString detailClass = QStringLiteral("Tspcxf");
    if (!WindowRegistry::hasFactory(detailClass))
        return;
    loadClaimLines(dm, claims);
    WindowArguments arguments;
    if (stateCaption)
        arguments.texts.append(claimcodes::stateText(text(claims, "zt")));
    std::unique_ptr<QWidget> window(WindowRegistry::create(detailClass, arguments));
    if (auto *dialog = qobject_cast<QDialog *>(window.get()))
        Dialogs::execModal(dialog);
}
