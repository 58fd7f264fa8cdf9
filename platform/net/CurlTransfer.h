#pragma once

#include <QByteArray>
#include <QString>

#include "platform/net/TimeLimits.h"

#include <curl/curl.h>

namespace net {

// One libcurl easy handle with what every transfer of the program shares: time limits, verified
// certificates on https, no signals, no redirects, only the given protocols. The protocol-specific
// helpers (HTTP now) set their own options on handle() and call perform().
class CurlTransfer {
public:
    // protocols: libcurl's comma-separated list, e.g. "http,https".
    CurlTransfer(const QString& url, const TimeLimits& limits, const char* protocols);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* handle() const { return m_curl; }

    // Collects everything the peer sends into body().
    void collectBody();
    const QByteArray& body() const { return m_body; }

    // Runs the transfer; on failure returns false and leaves the reason in error().
    bool perform();
    const QString& error() const { return m_error; }

private:
    static size_t appendToBody(char* data, size_t size, size_t count, void* self);

    CURL* m_curl = nullptr;
    bool m_setupFailed = false;
    QByteArray m_body;
    QString m_error;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

// A list of request headers that frees itself.
class CurlHeaders {
public:
    CurlHeaders() = default;
    ~CurlHeaders() { curl_slist_free_all(m_list); }
    CurlHeaders(const CurlHeaders&) = delete;
    CurlHeaders& operator=(const CurlHeaders&) = delete;

    bool append(const QByteArray& line);
    curl_slist* list() const { return m_list; }

private:
    curl_slist* m_list = nullptr;
};

} // namespace net
