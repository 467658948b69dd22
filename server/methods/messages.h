#pragma once

#include "server/core/methodregistry.h"

// xxzdfs: sends one message to every recipient of a packet, one ywxx row each, all under
// one new message key, in one transaction.
//
// Arguments: sender department code, department name, operator code, operator name,
// category, text, attachment path, and the recipients' packet (czymc, czydm, fwzh, fwzmc).
// Every row starts unanswered ('1') with the server's date and time. A packet without a
// recipient, a missing column or any failed insert raises, and then nothing is stored.
QVariant sendMessage(MethodContext &context, QVariantList &arguments);
