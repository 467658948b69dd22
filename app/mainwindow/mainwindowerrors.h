#pragma once

#include "platform/dialogs/dialogtypes.h"

#include <QString>

// The rules of the application-wide error handler: the error's message is searched without
// regard to ASCII case, and the first rule that matches decides what the operator sees.

enum class ErrorRule {
    Network, // " SOCKET", "非套接字" or "RPC 服务器": the connection is closed
    Catastrophic, // "灾难性": the program ends
    Download, // "HTTP://" and "@": a failed download, shown without the user information
    MissingField, // "CDS_TMP: FIELD " and " NOT FOUND": shown as a network failure
    Other, // the message itself
};

struct ErrorResponse
{
    ErrorRule rule = ErrorRule::Other;
    QString text; // the box's text, free of any user:password of an address
    DialogIcon icon = DialogIcon::Warning; // the box's title is always "提示"
    bool closeConnection = false;
    bool endProgram = false;
};

ErrorResponse errorResponse(const QString &message);

// The message with everything between its first "http://" and the first "@" after it
// removed, and at most 1000 characters kept after that "@".
QString withoutHttpUserInfo(const QString &message);
