#include "core/signin/machineid.h"

#include <QCryptographicHash>
#include <QSysInfo>

namespace signin {

QString machineId()
{
    const QByteArray unique = QSysInfo::machineUniqueId();
    if (!unique.isEmpty())
        return QString::fromLatin1(unique);
    // Without a machine id the host name is the next stable thing; hashed, so the record
    // holds an identifier of the same form either way.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(host, QCryptographicHash::Md5).toHex());
}

} // namespace signin
