#include "quality/attachmentupload.h"

#include "core/connection/datamoduleparameters.h"
#include "core/services/filetransferjob.h"

net::FtpServer attachmentFtpServer(const ServerParameters &parameters)
{
    net::FtpServer server;
    server.host = parameters.FtpHost;
    server.port = fileTransferSettings().downloadFtpPort;
    server.credentials = { parameters.FtpUser, parameters.FtpPassword };
    return server;
}

net::FtpOptions attachmentFtpOptions()
{
    net::FtpOptions options;
    options.mode = net::FtpMode::Active;
    options.connectTimeoutMs = 5000;
    return options;
}
