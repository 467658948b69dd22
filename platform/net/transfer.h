#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

// What every HTTP and FTP transfer of this layer shares: the account, the outcome and the
// control a caller keeps to follow and cancel a running transfer.
namespace net {

// The ports the program leaves implicit; callers pass others from their settings.
inline constexpr quint16 kDefaultHttpPort = 80;
inline constexpr quint16 kDefaultFtpPort = 21;

// Prepares the network library for the whole program. Call it once on the main thread
// before any thread starts a transfer; every transfer also calls it, so a program that
// forgets still works as long as its first transfer does not race another.
void initializeNetwork();

// A user and password handed to the library as options, never written into an address,
// so that no log line or message built from an address or an error can carry them.
struct Credentials
{
    QString user;
    QString password;
    bool isEmpty() const { return user.isEmpty() && password.isEmpty(); }
};

enum class TransferError {
    None,
    InvalidRequest, // an address, path or header this layer refuses to send
    ConnectFailed, // no connection to the server
    LoginRefused, // FTP login refused, HTTP 401 or 407
    NotFound, // missing remote file or folder, HTTP 404 or 410
    HttpStatus, // any other HTTP status of 400 or more
    TimedOut, // connect, read or total time-out
    Cancelled, // TransferControl::cancel()
    TooLarge, // a body to memory beyond its limit
    LocalFile, // the local file could not be read, written or renamed
    Failed, // anything else the library reports
};

struct TransferResult
{
    TransferError error = TransferError::None;
    // Empty on success; otherwise a text for a log or a message, with every address's
    // user information already removed.
    QString message;
    // The HTTP status, or the last FTP reply code; 0 when the server never answered.
    long responseCode = 0;
    bool ok() const { return error == TransferError::None; }
};

// Follows and cancels one transfer. The progress handler runs on the thread that runs the
// transfer, so a window hands the numbers to the GUI thread by a queued signal.
// cancel() may be called from any thread; the transfer ends with TransferError::Cancelled
// at its next progress step, a download to a file leaves nothing behind and an FTP upload
// removes what it had sent. The handler must not set another handler.
class TransferControl
{
public:
    // done and total bytes of the current direction; total is 0 while unknown.
    using ProgressHandler = std::function<void(qint64 done, qint64 total)>;

    void setProgressHandler(ProgressHandler handler);
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

    // Called by the transfers.
    void report(qint64 done, qint64 total);

private:
    std::mutex m_mutex;
    ProgressHandler m_handler;
    std::atomic<bool> m_cancelled { false };
};

} // namespace net
