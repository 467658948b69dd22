#pragma once

#include <QProcess>
#include <QString>
#include <QUrl>

#include <memory>

// Real FTP and HTTP servers on loopback for the transfer tests. Each object starts its
// server script as a child process on a port the system picks, waits for the port line it
// prints, and stops the server when it goes out of scope. A server that fails to start says
// why in error(); tests check isRunning() first.
namespace fileservers {

class ScriptServer
{
public:
    ScriptServer(const ScriptServer &) = delete;
    ScriptServer &operator=(const ScriptServer &) = delete;
    ~ScriptServer();

    bool isRunning() const { return m_port != 0; }
    QString error() const { return m_error; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    // The folder the server serves; tests put files in it and read what arrived.
    QString root() const { return m_root; }

protected:
    ScriptServer(const QString &script, const QString &rootName, QStringList arguments);

private:
    std::unique_ptr<QProcess> m_process;
    QString m_root;
    QString m_error;
    quint16 m_port = 0;
};

class FtpTestServer : public ScriptServer
{
public:
    struct Options
    {
        QString user = QStringLiteral("tester");
        QString password = QStringLiteral("s3cret");
        bool passive = true; // false: PASV and EPSV are refused
        bool active = true; // false: PORT and EPRT are refused
    };
    FtpTestServer()
        : FtpTestServer(Options {})
    { }
    explicit FtpTestServer(const Options &options);

    QString user() const { return m_user; }
    QString password() const { return m_password; }

private:
    QString m_user;
    QString m_password;
};

// Paths below /private/ need basic authentication; see tools/fileservers/httpserver.py for
// the paths that misbehave on purpose (/status/<code>, /silent, /stall/<total>/<sent>,
// /short/<total>/<sent>, /huge/<bytes>, /drip/<bytes>/<ms>, /headers). With filesOnly the
// server serves files alone, as the demo runs it.
class HttpTestServer : public ScriptServer
{
public:
    struct Options
    {
        QString user = QStringLiteral("viewer");
        QString password = QStringLiteral("pa55");
        QStringList protect; // path prefixes that need the authentication, as served
        bool filesOnly = false;
    };
    HttpTestServer()
        : HttpTestServer(Options {})
    { }
    explicit HttpTestServer(const Options &options);

    QString user() const { return m_user; }
    QString password() const { return m_password; }
    // http://127.0.0.1:<port><path>, path taken literally.
    QUrl url(const QString &path) const;

private:
    QString m_user;
    QString m_password;
};

// Writes bytes to a file, creating its folders; false when that fails.
bool writeFile(const QString &path, const QByteArray &bytes);
// The whole content of a file, or a null QByteArray when it cannot be read.
QByteArray readFile(const QString &path);

} // namespace fileservers
