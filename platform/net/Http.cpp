#include "platform/net/Http.h"
#include "platform/net/CurlTransfer.h"

namespace net {

HttpResponse httpPost(const QString& url, const QByteArray& body, const TimeLimits& limits,
                      const QByteArray& contentType, qint64 maxAnswerBytes)
{
    HttpResponse response;
    CurlTransfer transfer(url, limits, "http,https");
    // An empty header value removes what libcurl would add by itself: a form content type and,
    // for larger bodies, the wait for "100 Continue".
    CurlHeaders headers;
    const QByteArray typeHeader = contentType.isEmpty() ? "Content-Type:" : "Content-Type: " + contentType;
    if (!headers.append(typeHeader) || !headers.append("Expect:")) {
        response.error = QStringLiteral("out of memory");
        return response;
    }
    CURL* curl = transfer.handle();
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list());
        transfer.collectBody(maxAnswerBytes);
    }
    if (!transfer.perform()) {
        response.error = transfer.error();
        return response;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    response.answered = true;
    response.body = transfer.body();
    return response;
}

} // namespace net
