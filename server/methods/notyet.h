#pragma once

#include "platform/remote/remoteconnection.h"
#include "server/core/methodregistry.h"

// A registered method whose business step is not built yet: the client gets a clear refusal
// instead of a missing method.
inline ServerMethod notAvailableYet(const QString &name)
{
    return [name](MethodContext &, QVariantList &) -> QVariant {
        throw ServerError(
            QStringLiteral("Server method %1 is not available yet").arg(name).toStdString());
    };
}
