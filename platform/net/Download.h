#pragma once

#include "platform/net/TimeLimits.h"

#include <QString>

#include <functional>

namespace net {

// Told the body bytes received so far, at least once a second while a transfer runs; false stops it.
using Progress = std::function<bool(qint64 received)>;

// Login for ftp:// and ftps:// addresses; empty for anonymous access and for http.
struct Login {
    QString user;
    QString password;
};

struct DownloadResult {
    bool ok = false;
    bool cancelled = false; // the progress callback stopped it
    long status = 0;        // HTTP status or last FTP reply of the exchange
    qint64 size = 0;        // bytes in the file written
    QString error;          // why nothing was written
};

// Fetches url (http, https, ftp or ftps) into path. The body goes to path + ".part" and replaces
// path only once all of it has arrived, with status 200 over HTTP; on any failure path is left as
// it was and the partial file is removed. Over FTP the exchange turns to TLS when the server offers it.
// A body longer than maxBytes (when not negative) is refused as it arrives.
DownloadResult download(const QString& url, const QString& path, const TimeLimits& limits,
                        const Progress& progress = {}, const Login& login = {}, qint64 maxBytes = -1);

// The size the server announces for url without fetching its body; -1 when it tells none or the
// request fails.
qint64 contentLength(const QString& url, const TimeLimits& limits, const Login& login = {});

} // namespace net
