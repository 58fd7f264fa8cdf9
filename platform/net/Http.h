#pragma once

#include "platform/net/TimeLimits.h"

#include <QByteArray>
#include <QString>

namespace net {

struct HttpResponse {
    bool answered = false;   // a complete answer arrived, whatever its status
    long status = 0;         // HTTP status code of the answer
    QByteArray body;
    QString error;           // why no answer arrived
};

// Sends body by POST to an http:// or https:// url and waits for the whole answer.
// Only Content-Length (and contentType, when given) describe the body; redirects are not followed.
// An answer longer than maxAnswerBytes (when not negative) is no answer.
HttpResponse httpPost(const QString& url, const QByteArray& body, const TimeLimits& limits,
                      const QByteArray& contentType = {}, qint64 maxAnswerBytes = -1);

} // namespace net
