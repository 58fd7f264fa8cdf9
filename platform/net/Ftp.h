#pragma once

#include "platform/net/Download.h"

#include <QByteArray>

namespace net {

struct FtpListing {
    bool ok = false;
    bool connected = false; // the server was reached (a failure, if any, came afterwards)
    long reply = 0;         // the server's last reply code
    QByteArray names;       // the server's answer: one name a line
    QString error;
};

// Lists the names in the folder at folderUrl ("ftp://host[:port]/path/", ending in "/") with the
// name-list command. The exchange turns to TLS when the server offers it, with its certificate
// verified; a server that offers TLS and fails the check is never sent the password in clear.
// A listing longer than MaxListingBytes is refused.
constexpr qint64 MaxListingBytes = 1 << 20;
FtpListing ftpListNames(const QString& folderUrl, const Login& login, const TimeLimits& limits,
                        const Progress& progress = {});

} // namespace net
