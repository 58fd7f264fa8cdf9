#include "platform/net/CurlTransfer.h"

#include <mutex>

namespace net {

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlTransfer::CurlTransfer(const QString& url, const TimeLimits& limits, const char* protocols)
{
    initialiseCurlOnce();
    m_curl = curl_easy_init();
    if (!m_curl) {
        m_setupFailed = true;
        m_error = QStringLiteral("cannot create a transfer");
        return;
    }
    const QByteArray urlBytes = url.toUtf8();
    const CURLcode codes[] = {
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer),
        curl_easy_setopt(m_curl, CURLOPT_URL, urlBytes.constData()),
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, protocols),
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count())),
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count())),
        curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 0L),
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L),
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L),
    };
    for (CURLcode code : codes) {
        if (code != CURLE_OK) {
            m_setupFailed = true;
            m_error = QString::fromUtf8(curl_easy_strerror(code));
            return;
        }
    }
}

CurlTransfer::~CurlTransfer()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

void CurlTransfer::collectBody()
{
    if (m_setupFailed)
        return;
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::appendToBody);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
}

size_t CurlTransfer::appendToBody(char* data, size_t size, size_t count, void* self)
{
    static_cast<CurlTransfer*>(self)->m_body.append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

bool CurlTransfer::perform()
{
    if (m_setupFailed)
        return false;
    const CURLcode code = curl_easy_perform(m_curl);
    if (code == CURLE_OK)
        return true;
    m_error = QString::fromUtf8(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(code));
    return false;
}

bool CurlHeaders::append(const QByteArray& line)
{
    curl_slist* extended = curl_slist_append(m_list, line.constData());
    if (!extended)
        return false;
    m_list = extended;
    return true;
}

} // namespace net
