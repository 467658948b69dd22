#include "core/services/messageboxes.h"

#include "platform/dialogs/dialogs.h"

void ShowWarning(const QString &text)
{
    Dialogs::warning(QStringLiteral("警告"), text);
}

bool AskConfirm(const QString &text, bool okIsDefault)
{
    return Dialogs::askOkCancel(QStringLiteral("请问"), text, DialogIcon::Question,
        okIsDefault ? DialogButton::Ok : DialogButton::Cancel);
}
