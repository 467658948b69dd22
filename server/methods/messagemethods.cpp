#include "server/methods/notyet.h"
#include "server/methods/servermethods.h"

void registerMessageMethods(MethodRegistry &methods)
{
    // Sending an online message to its recipients.
    methods.add(QStringLiteral("xxzdfs"), notAvailableYet(QStringLiteral("xxzdfs")));
}
