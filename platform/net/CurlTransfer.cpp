/*
 * Runs one libcurl transfer per CurlTransfer object and turns its outcome into flags, a reply code
 * and an error text. The constructor sets the shared options, callers add their own through
 * handle(), collectBody or setProgress, and perform then chooses between a plain blocking run and
 * a polled one that can be stopped. A setup error is not thrown: it is remembered, and perform
 * returns false with its text. The stop sits in a thread-local that StopWhen swaps in and out, so
 * a transfer asks only the stop of the thread it runs on.
 */
#include "platform/net/CurlTransfer.h"
#include "platform/errors/Failure.h"
#include "platform/net/Stop.h"

#include <mutex>

namespace net {

namespace {

void initialiseCurlOnce()
{
    // Threads that arrive together wait here until the first has finished, so no easy handle is
    // made before the library is ready.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What went wrong, as a sentence for the user; the library's own text follows it.
QString failureSentence(CURLcode code)
{
    // Stopping a transfer has no case of its own and gets the default sentence, so a caller tells
    // it apart by cancelled().
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Sunucunun adresi bulunamadı.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Sunucu bağlantıyı kabul etmedi ya da sunucuya ulaşılamadı.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Sunucu zamanında cevap vermedi; süre aşıldı.");
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Aktarım yarıda kesildi.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Sunucu kullanıcı adını ya da şifreyi kabul etmedi.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Sunucuyla güvenli bağlantı kurulamadı; sertifikası doğrulanamadı.");
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("Sunucudaki klasöre ya da dosyaya ulaşılamadı.");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("Gelen bilgi yazılamadı.");
    default:
        return QStringLiteral("Aktarım yapılamadı.");
    }
}

thread_local std::function<bool()> t_stop;

// How often a transfer that can be stopped looks at its stop, whatever the peer sends.
constexpr int kStopLookMs = 20;

} // namespace

// An inner StopWhen hides the outer stop instead of adding to it: while it lives only its own
// function is asked. Objects must end in reverse order on the thread that made them, or the wrong
// stop is put back.
StopWhen::StopWhen(std::function<bool()> stop) : m_before(std::move(t_stop))
{
    t_stop = std::move(stop);
}

StopWhen::~StopWhen()
{
    t_stop = std::move(m_before);
}

bool stopAsked()
{
    // An empty std::function throws when called, so it is tested first; no stop set means false.
    return t_stop && t_stop();
}

bool hasStop()
{
    return bool(t_stop);
}

CurlTransfer::CurlTransfer(const QString& url, const TimeLimits& limits, const char* protocols)
{
    initialiseCurlOnce();
    m_curl = curl_easy_init();
    if (!m_curl) {
        m_setupFailed = true;
        m_error = QStringLiteral("cannot create a transfer");
        return;
    }
    const QByteArray urlBytes = url.toUtf8();
    const CURLcode codes[] = {
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer),
        curl_easy_setopt(m_curl, CURLOPT_URL, urlBytes.constData()),
        curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, protocols),
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count())),
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count())),
        curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 0L),
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L),
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L),
    };
    // The first option that failed, in list order, gives the error. The handle stays non-null
    // after such a failure, so callers may go on setting options on it; m_setupFailed is what
    // keeps perform from running it.
    for (CURLcode code : codes) {
        if (code != CURLE_OK) {
            m_setupFailed = true;
            m_error = QString::fromUtf8(curl_easy_strerror(code));
            return;
        }
    }
    // libcurl takes whole seconds, so the stall time is rounded up: 1500 ms becomes 2 and 500 ms
    // becomes 1. Rounded down, 500 ms would become 0, which switches the check off.
    if (limits.stall.count() > 0) {
        // Less than one byte a second for the whole stall time ends the transfer.
        const long seconds = static_cast<long>((limits.stall.count() + 999) / 1000);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, seconds);
    }
}

CurlTransfer::~CurlTransfer()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

QString tooLargeSentence(qint64 maxBytes)
{
    return failure::withDetail(QStringLiteral("Karşı taraf beklenenden büyük bir cevap gönderdi; aktarım durduruldu."),
                               QStringLiteral("en çok %1 bayt").arg(maxBytes));
}

void CurlTransfer::collectBody(qint64 maxBytes)
{
    if (m_setupFailed)
        return;
    m_maxBytes = maxBytes;
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::appendToBody);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
}

size_t CurlTransfer::appendToBody(char* data, size_t size, size_t count, void* self)
{
    auto transfer = static_cast<CurlTransfer*>(self);
    const qsizetype bytes = static_cast<qsizetype>(size * count);
    // Checked before appending, so the body never grows past the limit. With a limit of 10 and 8
    // bytes held, a chunk of 2 still fits and one of 3 drops the whole body. Returning 0 for a
    // chunk that has bytes makes libcurl end the transfer with a write error.
    if (transfer->m_maxBytes >= 0 && transfer->m_body.size() + bytes > transfer->m_maxBytes) {
        transfer->m_tooLarge = true;
        transfer->m_body.clear();
        return 0;
    }
    transfer->m_body.append(data, bytes);
    return size * count;
}

void CurlTransfer::setProgress(std::function<bool(qint64 received)> progress)
{
    if (m_setupFailed)
        return;
    m_progress = std::move(progress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::reportProgress);
    curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
    // libcurl leaves the progress function uncalled until this option is turned off.
    curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
}

int CurlTransfer::reportProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto transfer = static_cast<CurlTransfer*>(self);
    transfer->m_received = qint64(dlnow);
    // A non-zero return makes libcurl abort the transfer.
    return transfer->shouldStop() ? 1 : 0;
}

bool CurlTransfer::shouldStop()
{
    // The answer sticks: after the first stop neither function is asked again. The progress
    // function comes first, and when it says stop, the thread's stop is not consulted.
    if (!m_cancelled && ((m_progress && !m_progress(m_received)) || stopAsked()))
        m_cancelled = true;
    return m_cancelled;
}

// libcurl calls the progress function about once a second while the peer sends nothing: a
// transfer that can be stopped runs on a multi handle of its own instead, whose wait ends every
// few tens of milliseconds to look at the stop.
CURLcode CurlTransfer::performStoppable()
{
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi, m_curl) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    CURLcode code = CURLE_OK;
    for (int running = 1; running;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        // A transfer that has just finished leaves before the stop is looked at, so a late stop
        // does not turn a complete transfer into a cancelled one.
        if (!running)
            break;
        if (shouldStop()) {
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns early when the socket has something to do, so the limit slows only the look at
        // the stop, not the data.
        if (curl_multi_poll(multi, nullptr, 0, kStopLookMs, nullptr) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
    }
    // CURLM_OK above says only that the multi handle worked; the transfer's own result comes as a
    // message. It must be read before the easy handle is removed, which discards it.
    if (code == CURLE_OK) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_curl)
                code = message->data.result;
    }
    curl_multi_remove_handle(multi, m_curl);
    curl_multi_cleanup(multi);
    return code;
}

bool CurlTransfer::perform()
{
    if (m_setupFailed)
        return false;
    // Without a progress function setProgress has not installed the callback, so it is installed
    // here for the stop alone; it lets libcurl notice a stop inside a long curl_multi_perform too.
    if (hasStop() && !m_progress) {
        curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::reportProgress);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode code = (m_progress || hasStop()) ? performStoppable() : curl_easy_perform(m_curl);
    if (code == CURLE_OK)
        return true;
    // Tested first because libcurl reports this case as a write error, whose sentence would hide
    // the real reason.
    if (m_tooLarge) {
        m_error = tooLargeSentence(m_maxBytes);
        return false;
    }
    m_error = failure::withDetail(failureSentence(code),
                              QString::fromUtf8(m_errorBuffer[0] ? m_errorBuffer : curl_easy_strerror(code)));
    return false;
}

long CurlTransfer::responseCode() const
{
    long code = 0;
    if (m_curl)
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

bool CurlTransfer::connected() const
{
    // Stays 0 when there is no handle or the connection was never completed.
    curl_off_t connectTime = 0;
    if (m_curl)
        curl_easy_getinfo(m_curl, CURLINFO_CONNECT_TIME_T, &connectTime);
    return connectTime > 0;
}

bool CurlHeaders::append(const QByteArray& line)
{
    // On failure the old list is still whole and still owned by m_list, so the result is kept
    // apart until it is known to be good. The text is copied, so line need not outlive the call.
    curl_slist* extended = curl_slist_append(m_list, line.constData());
    if (!extended)
        return false;
    m_list = extended;
    return true;
}

} // namespace net
