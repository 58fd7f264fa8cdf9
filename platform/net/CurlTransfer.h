#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "platform/net/TimeLimits.h"

#include <curl/curl.h>

namespace net {

// One libcurl easy handle with what every transfer of the program shares: time limits, verified
// certificates on https and ftps, no signals, no redirects, only the given protocols. The
// protocol-specific helpers (HTTP, FTP, downloads) set their own options on handle() and call perform().
class CurlTransfer {
public:
    // protocols: libcurl's comma-separated list, e.g. "http,https".
    CurlTransfer(const QString& url, const TimeLimits& limits, const char* protocols);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    CURL* handle() const { return m_curl; }

    // Collects everything the peer sends into body(); more than maxBytes (when not negative) stops
    // the transfer, which then fails with tooLarge() true.
    void collectBody(qint64 maxBytes = -1);
    bool tooLarge() const { return m_tooLarge; }
    const QByteArray& body() const { return m_body; }

    // Called while the transfer runs (a few tens of milliseconds apart, also while the peer sends
    // nothing) with the body bytes received so far; returning false stops the transfer, which then
    // fails with cancelled() true. So does the stop of this thread's net::StopWhen.
    void setProgress(std::function<bool(qint64 received)> progress);
    bool cancelled() const { return m_cancelled; }

    // Runs the transfer; on failure returns false and leaves the reason in error(): a Turkish
    // sentence (connection refused, time-out, transfer cut, ...) with the technical detail after it.
    bool perform();
    const QString& error() const { return m_error; }
    // The peer's last reply code (HTTP status, FTP reply), 0 when none came.
    long responseCode() const;
    // A connection to the peer was made (the failure, if any, came after connecting).
    bool connected() const;

private:
    static size_t appendToBody(char* data, size_t size, size_t count, void* self);
    bool shouldStop();
    CURLcode performStoppable();
    static int reportProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);

    CURL* m_curl = nullptr;
    bool m_setupFailed = false;
    QByteArray m_body;
    QString m_error;
    std::function<bool(qint64)> m_progress;
    bool m_cancelled = false;
    qint64 m_received = 0;
    qint64 m_maxBytes = -1;
    bool m_tooLarge = false;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};


// Why a transfer was stopped that brought more than maxBytes.
QString tooLargeSentence(qint64 maxBytes);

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
