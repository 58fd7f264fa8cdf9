#pragma once

#include "platform/errors/Result.h"
#include "platform/net/TimeLimits.h"

#include <QByteArray>
#include <QString>

namespace net {

// A complete answer, whatever its status.
struct HttpResponse {
    long status = 0; // HTTP status code of the answer
    QByteArray body;
};

// Sends body by POST to an http:// or https:// url and waits for the whole answer; fails, saying
// why, when no answer arrived. Only Content-Length (and contentType, when given) describe the
// body; redirects are not followed. An answer longer than maxAnswerBytes (when not negative) is no
// answer.
failure::Result<HttpResponse> httpPost(const QString& url, const QByteArray& body, const TimeLimits& limits,
                                       const QByteArray& contentType = {}, qint64 maxAnswerBytes = -1);

} // namespace net
