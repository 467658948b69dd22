#include "server/methods/messages.h"
#include "server/methods/servermethods.h"

void registerMessageMethods(MethodRegistry &methods)
{
    // Sending an online message to its recipients.
    methods.add(QStringLiteral("xxzdfs"), sendMessage);
}
