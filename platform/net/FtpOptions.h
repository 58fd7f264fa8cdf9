#pragma once

#include "platform/net/Download.h"

#include <curl/curl.h>

namespace net {

// Login and TLS for an ftp exchange: TLS whenever the server offers it, clear text only with a
// server that does not; http transfers ignore these options.
inline void applyFtpLogin(CURL* curl, const Login& login)
{
    if (!login.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, login.password.toUtf8().constData());
    }
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
}

} // namespace net
