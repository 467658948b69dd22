#pragma once

#include <QString>

// The server parameters the data module keeps for the whole run. The connection gives the
// address; the parameter table cssz gives the rest, read once when the data module is
// created (a change on the server takes effect at the next start).
struct ServerParameters
{
    QString ServerAddress; // the application server connected first
    QString FtpUser; // "06"
    QString FtpPassword; // "07"
    QString FtpDir; // "08": remote folder part of uploaded attachments
    QString FtpHost; // "15": file server of appeal and repair-case uploads
    QString PictureDir; // "PI": folder of part pictures on the HTTP server
    QString HttpUser; // "HU"
    QString HttpPassword; // "HP", kept percent-encoded for the photo addresses
    QString BackgroundPicture; // "90"
    QString SettlementDay = QStringLiteral("01"); // "P2": two digits
    QString HttpPort = QStringLiteral("80"); // "59": decimal text
};

// Takes one row of cssz into the parameters. The code counts exactly as stored (case and
// blanks); the value is trimmed of blanks and control characters first. Codes the data
// module does not keep, and values the rules of "59" and "P2" refuse, change nothing.
void applyServerParameter(ServerParameters &parameters, const QString &code, const QString &value);
