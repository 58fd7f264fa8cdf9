/*
 * Fetches a folder's name list over FTP into memory and reports the outcome. With no handle the
 * options are skipped, and perform returns false with the setup error.
 */
#include "platform/net/Ftp.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/FtpOptions.h"

namespace net {

FtpListing ftpListNames(const QString& folderUrl, const Login& login, const TimeLimits& limits,
                        const Progress& progress)
{
    FtpListing listing;
    CurlTransfer transfer(folderUrl, limits, "ftp,ftps");
    if (CURL* curl = transfer.handle()) {
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
        applyFtpLogin(curl, login);
        transfer.collectBody(MaxListingBytes);
    }
    if (progress)
        transfer.setProgress(progress);
    listing.ok = transfer.perform();
    // Lets a caller tell an unreachable server from one that refused the login or the folder.
    listing.connected = listing.ok || transfer.connected();
    listing.reply = transfer.responseCode();
    if (listing.ok)
        listing.names = transfer.body();
    else
        listing.error = transfer.error();
    return listing;
}

} // namespace net
