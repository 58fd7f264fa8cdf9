#include "platform/net/Http.h"
#include "platform/net/CurlTransfer.h"

namespace net {

failure::Result<HttpResponse> httpPost(const QString& url, const QByteArray& body, const TimeLimits& limits,
                                       const QByteArray& contentType, qint64 maxAnswerBytes)
{
    CurlTransfer transfer(url, limits, "http,https");
    // An empty header value removes what libcurl would add by itself: a form content type and,
    // for larger bodies, the wait for "100 Continue".
    CurlHeaders headers;
    const QByteArray typeHeader = contentType.isEmpty() ? "Content-Type:" : "Content-Type: " + contentType;
    if (!headers.append(typeHeader) || !headers.append("Expect:"))
        return failure::Failed{QStringLiteral("out of memory")};
    CURL* curl = transfer.handle();
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list());
        transfer.collectBody(maxAnswerBytes);
    }
    if (!transfer.perform())
        return failure::Failed{transfer.error()};
    HttpResponse response;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = transfer.body();
    return response;
}

} // namespace net
