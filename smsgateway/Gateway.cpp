/*
 * Turns SMS jobs and report queries into XML bodies, posts them to the gateway service and hands
 * back the answer text. The public methods put their body together from element() inside a lambda
 * that tryExchange runs, so a failure while building and a failed POST end the same way. Report
 * methods turn that failure into "-1" through answerOrFailure, while sendsms looks at the optional
 * itself because its basket must survive a failure. The settings are one object for the whole
 * library; the stop function belongs to a thread, so setGatewayStop must be called on the thread
 * that will make the requests.
 */
#include "smsgateway/Gateway.h"

#include "platform/net/Http.h"
#include "platform/net/Stop.h"

#include <optional>

namespace {

const QString FailedExchange = QStringLiteral("-1");
const QString EmptyBasket = QStringLiteral("-2");

// The function-local static is built at the first call, so a caller cannot meet it before it is
// initialised. The reference lets setSettings overwrite it in place.
GatewaySettings& librarySettings()
{
    static GatewaySettings settings{QStringLiteral("http://sms.tellovo.com.tr")};
    return settings;
}

// The stop of the requests made on this thread (setGatewayStop).
thread_local GatewayStopFunction t_stopped = nullptr;
// Passed to t_stopped untouched, so whoever sets it must keep what it points to alive while
// requests run on this thread.
thread_local void* t_stopContext = nullptr;

// The service's answers are a few lines; one past this size is no answer of the service.
constexpr qint64 MaxAnswerBytes = 1 << 20;

// Whether XML 1.0 allows the character at i (a surrogate only as half of a pair).
bool xmlAllows(const QString& value, qsizetype i)
{
    const char16_t c = value[i].unicode();
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    // QString holds a character beyond U+FFFF as two units, and xmlText asks about them one at a
    // time: both halves of a pair pass, a lone half is dropped.
    if (QChar::isHighSurrogate(c))
        return i + 1 < value.size() && value[i + 1].isLowSurrogate();
    if (QChar::isLowSurrogate(c))
        return i > 0 && value[i - 1].isHighSurrogate();
    return c != 0xFFFE && c != 0xFFFF;
}

// Values travel as XML character data: the ampersand and the angle brackets become entity
// references, and characters that XML does not allow (control characters) are left out.
QString xmlText(QString value)
{
    QString allowed;
    allowed.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i)
        if (xmlAllows(value, i))
            allowed += value[i];
    value = allowed;
    // The ampersand has to go first. The later replacements bring in ampersands of their own,
    // which would otherwise be escaped a second time.
    value.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    value.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    value.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return value;
}

QString element(QLatin1String name, const QString& value)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + xmlText(value) + QLatin1String("</") + name
        + QLatin1Char('>');
}

QString account(const QString& userName, const QString& password, int action)
{
    return element(QLatin1String("UserName"), userName) + element(QLatin1String("PassWord"), password)
        + element(QLatin1String("Action"), QString::number(action));
}

QString reportQuery(const QString& userName, const QString& password, int action, const QString& fields = {})
{
    return QLatin1String("<MainReportRoot>") + account(userName, password, action) + fields
        + QLatin1String("</MainReportRoot>");
}

// One POST of the body; the answer text, or nothing when no answer arrived or the status
// was not 200 (an error page is not an answer of the service).
std::optional<QString> exchange(const QString& body)
{
    const GatewaySettings& settings = librarySettings();
    QString url = settings.address;
    // Trailing slashes go before the path is added: "host:8080//" becomes "host:8080" and then
    // "host:8080/com.tellovo".
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    url += QLatin1String("/com.tellovo");
    // Declared outside the if so that it still exists while httpPost runs. The lambda copies
    // function and context, so a request keeps the pair that was set when it began.
    std::optional<net::StopWhen> stop;
    if (GatewayStopFunction stopped = t_stopped)
        stop.emplace([stopped, context = t_stopContext] { return stopped(context) != 0; });
    const failure::Result<net::HttpResponse> response =
        net::httpPost(url, body.toUtf8(), {settings.connectTimeout, settings.totalTimeout}, {}, MaxAnswerBytes);
    if (!response.ok() || response.value().status != 200)
        return std::nullopt;
    return QString::fromUtf8(response.value().body);
}

template <typename BuildBody>
std::optional<QString> tryExchange(BuildBody buildBody) noexcept
{
    try {
        // buildBody is called inside the try as well: an exception from building the text becomes
        // nullopt too, where leaving this noexcept function would end the program.
        return exchange(buildBody());
    } catch (...) {
        return std::nullopt;
    }
}

template <typename BuildBody>
QString answerOrFailure(BuildBody buildBody)
{
    return tryExchange(buildBody).value_or(FailedExchange);
}

} // namespace

Gateway::Gateway() = default;
Gateway::~Gateway() = default;

QString Gateway::getinfo(const QString& UserName, const QString& Password) const
{
    return answerOrFailure([&] { return reportQuery(UserName, Password, 4); });
}

void Gateway::clearsmsbasket()
{
    rsBasket.clear();
}

failure::Result<> Gateway::addtosmsbasket(const QString& MsgBody, const QString& GSMNo)
{
    // size() counts UTF-16 units, so an emoji usually takes two or more of the 160. Exactly 160 is
    // accepted and 161 refused; nothing is cut short.
    if (MsgBody.size() > MsgLimit)
        return failure::Failed{QStringLiteral("MSG holds at most 160 characters")};
    if (GSMNo.size() > GsmLimit)
        return failure::Failed{QStringLiteral("GSM holds at most 20 characters")};
    rsBasket.append({MsgBody, GSMNo});
    return {};
}

QString Gateway::sendsms(const QString& UserName, const QString& Password, const QString& Originator,
                         const QString& SDate)
{
    if (rsBasket.isEmpty())
        return EmptyBasket;
    // The optional keeps a missing answer apart from a service answer that happens to read "-1".
    // The rows travel in one body, in the order they were added.
    const std::optional<QString> answer = tryExchange([&] {
        QString messages;
        for (const BasketRow& row : rsBasket)
            messages += QLatin1String("<Message>") + element(QLatin1String("Mesgbody"), row.MSG)
                + element(QLatin1String("Number"), row.GSM) + QLatin1String("</Message>");
        return QLatin1String("<MainmsgBody>") + account(UserName, Password, 1) + QLatin1String("<Messages>")
            + messages + QLatin1String("</Messages>") + element(QLatin1String("Originator"), Originator)
            + element(QLatin1String("SDate"), SDate) + QLatin1String("</MainmsgBody>");
    });
    if (!answer)
        return FailedExchange;
    // Reached for whatever text came with status 200, result codes included, so a caller who wants
    // to repeat refused messages has to add them again.
    clearsmsbasket();
    return *answer;
}

QString Gateway::getmsgstatus(const QString& UserName, const QString& Password, const QString& MSGID) const
{
    return answerOrFailure([&] { return reportQuery(UserName, Password, 3, element(QLatin1String("MsgID"), MSGID)); });
}

QString Gateway::getmsgstatusundelivered(const QString& UserName, const QString& Password,
                                         const QString& MSGID) const
{
    // The same query as getmsgstatus; the action number, 9 instead of 3, is what tells the two
    // apart.
    return answerOrFailure([&] { return reportQuery(UserName, Password, 9, element(QLatin1String("MsgID"), MSGID)); });
}

QString Gateway::getmsgstatustodate(const QString& UserName, const QString& Password, const QString& FDate,
                                    const QString& LDate) const
{
    return answerOrFailure([&] {
        return reportQuery(UserName, Password, 2,
                           element(QLatin1String("FDate"), FDate) + element(QLatin1String("LDate"), LDate));
    });
}

QString Gateway::about() const
{
    return QStringLiteral("Pavlora.Gateway ver 2.0");
}

GatewaySettings Gateway::settings()
{
    return librarySettings();
}

void Gateway::setSettings(const GatewaySettings& settings)
{
    librarySettings() = settings;
}

void setGatewayAddress(const char* address)
{
    // Changing a copy and storing it back keeps the timeouts that were set before.
    GatewaySettings s = Gateway::settings();
    s.address = QString::fromUtf8(address);
    Gateway::setSettings(s);
}

void setGatewayStop(GatewayStopFunction stopped, void* context)
{
    t_stopped = stopped;
    t_stopContext = context;
}

Gateway* createGateway()
{
    return new Gateway;
}
