#pragma once

#include "platform/net/ftpclient.h"

struct ServerParameters;

// Where the quality windows store attached files: the file server FtpHost on the file
// servers' FTP port (21 unless config.ini moves it), with the account FtpUser and
// FtpPassword, which travel as options and so never reach a log line or a message.
net::FtpServer attachmentFtpServer(const ServerParameters &parameters);
// Active mode, five seconds to connect.
net::FtpOptions attachmentFtpOptions();
