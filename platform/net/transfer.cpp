#include "platform/net/transfer.h"

#include <curl/curl.h>

namespace net {

void initializeNetwork()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void TransferControl::setProgressHandler(ProgressHandler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void TransferControl::report(qint64 done, qint64 total)
{
    std::lock_guard lock(m_mutex);
    if (m_handler)
        m_handler(done, total);
}

} // namespace net
