/*
 * Fetches a URL into a partial file beside the target and moves it into place only after every
 * check has passed. BodyWriter receives the chunks from libcurl and notes why it refused one,
 * since libcurl itself reports just a write error. download reads those notes after perform,
 * before the general transfer error, and sends failures through discard, which removes the partial
 * file. contentLength uses the same transfer setup to ask for the size alone.
 */
#include "platform/net/Download.h"
#include "platform/net/CurlTransfer.h"
#include "platform/net/FtpOptions.h"

#include "platform/errors/Failure.h"
#include "platform/files/SafeFiles.h"

#include <QFile>

namespace net {

namespace {

constexpr char Protocols[] = "http,https,ftp,ftps";

bool isHttp(const QString& url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Writes the body into the partial file; over HTTP only the body of a 200 answer.
struct BodyWriter {
    CURL* curl = nullptr;
    QFile* file = nullptr;
    bool http = false;
    qint64 maxBytes = -1;
    bool refused = false;  // an answer other than 200
    bool failed = false;   // the file could not be written
    bool tooLarge = false; // more than maxBytes came
    qint64 written = 0;

    static size_t write(char* data, size_t size, size_t count, void* self)
    {
        auto writer = static_cast<BodyWriter*>(self);
        if (writer->http) {
            // The status is known by the time body bytes arrive, so an error page is refused at
            // its first chunk and never reaches the file.
            long status = 0;
            curl_easy_getinfo(writer->curl, CURLINFO_RESPONSE_CODE, &status);
            if (status != 200) {
                writer->refused = true;
                return 0;
            }
        }
        const qint64 bytes = qint64(size * count);
        // A body of exactly maxBytes passes: with a limit of 100 and 90 written, 10 more bytes are
        // taken and 11 are refused before any of them is written.
        if (writer->maxBytes >= 0 && writer->written + bytes > writer->maxBytes) {
            writer->tooLarge = true;
            return 0;
        }
        writer->written += bytes;
        if (writer->file->write(data, bytes) != bytes) {
            writer->failed = true;
            return 0;
        }
        return size * count;
    }
};

QString writeFailure(const QString& path, const QString& reason)
{
    return failure::fileText(QStringLiteral("%1: %2").arg(path, reason), QStringLiteral("İndirilen dosya diske yazılamadı."));
}

} // namespace

DownloadResult download(const QString& url, const QString& path, const TimeLimits& limits,
                        const Progress& progress, const Login& login, qint64 maxBytes)
{
    DownloadResult result;
    const QString partial = path + QStringLiteral(".part");
    // An old part (or a link in its place) goes first; the new one is made new, never through a link.
    QFile file;
    files::removeFile(partial);
    if (const failure::Result<> made = files::openNewPrivateFile(file, partial); !made.ok()) {
        result.error = failure::fileText(made.error(), QStringLiteral("İndirilen dosya diske yazılamadı."));
        return result;
    }
    // Closes before removing, because Windows does not delete a file that is still open.
    auto discard = [&](const QString& error) {
        file.close();
        QFile::remove(partial);
        result.error = error;
        return result;
    };

    CurlTransfer transfer(url, limits, Protocols);
    // The scheme of the requested address decides this for the whole transfer, as redirects are
    // not followed.
    BodyWriter writer{transfer.handle(), &file, isHttp(url), maxBytes};
    if (CURL* curl = transfer.handle()) {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &BodyWriter::write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &writer);
        applyFtpLogin(curl, login);
    }
    if (progress)
        transfer.setProgress(progress);
    const bool performed = transfer.perform();
    result.status = transfer.responseCode();
    result.cancelled = transfer.cancelled();
    // An answer without a body never calls the writer, so refused stays false and the status has
    // to be checked here as well; a 404 or a redirect with an empty body ends this way.
    if (writer.refused || (performed && writer.http && result.status != 200))
        return discard(failure::withDetail(result.status == 404 ? QStringLiteral("Dosya sunucuda bulunamadı.")
                                                            : QStringLiteral("Sunucu dosyayı vermedi."),
                                       QStringLiteral("HTTP %1").arg(result.status)));
    if (writer.tooLarge)
        return discard(failure::withDetail(QStringLiteral("Sunucu beklenenden büyük bir dosya gönderdi; indirme durduruldu."),
                                           QStringLiteral("en çok %1 bayt").arg(maxBytes)));
    if (writer.failed)
        return discard(writeFailure(partial, file.errorString()));
    // Reached for failures the writer did not cause, such as a time-out, a failed setup or a stop
    // by the progress function.
    if (!performed)
        return discard(transfer.error());
    // QFile buffers its writes, so a full disk may show only now, after every write call has
    // reported success.
    if (!file.flush()) {
        return discard(writeFailure(partial, file.errorString()));
    }
    result.size = file.size();
    file.close();
    // The data is synced before the rename, so that the target's name does not come to stand for
    // contents not yet on the disk.
    const failure::Result<> placed = files::syncFile(partial)
        ? files::replaceFile(partial, path) : failure::Failed{QStringLiteral("%1 yazılamıyor.").arg(path)};
    if (!placed.ok()) {
        QFile::remove(partial);
        result.error = placed.error();
        return result;
    }
    result.ok = true;
    return result;
}

qint64 contentLength(const QString& url, const TimeLimits& limits, const Login& login)
{
    CurlTransfer transfer(url, limits, Protocols);
    CURL* curl = transfer.handle();
    if (!curl)
        return -1;
    // Asks for the headers without the body; over FTP libcurl asks for the file's size instead.
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    applyFtpLogin(curl, login);
    if (!transfer.perform())
        return -1;
    if (isHttp(url) && transfer.responseCode() != 200)
        return -1;
    // libcurl also gives -1 when the size is unknown, so that case needs no test of its own.
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    return qint64(length);
}

} // namespace net
