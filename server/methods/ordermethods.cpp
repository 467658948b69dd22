#include "server/methods/notyet.h"
#include "server/methods/servermethods.h"

void registerOrderMethods(MethodRegistry &methods)
{
    // Shipment of an after-sales order and of a central-warehouse order.
    methods.add(QStringLiteral("bjcddfy"), notAvailableYet(QStringLiteral("bjcddfy")));
    methods.add(QStringLiteral("zbddfy"), notAvailableYet(QStringLiteral("zbddfy")));
}
