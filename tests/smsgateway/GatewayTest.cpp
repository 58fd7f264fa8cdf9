/*
 * Tests the SMS gateway client against a local peer that records each raw request and answers as
 * it is told. A test points the gateway settings at a peer, fills a basket if it wants to send,
 * makes the call, and compares both the returned text and the recorded body. The calls return
 * plain text, in which "-2" means an empty basket and "-1" a failed exchange. The settings are
 * shared by all Gateway objects, while each object has its own basket.
 */
#include "platform/net/Http.h"
#include "smsgateway/Gateway.h"
#include "tests/support/GatewayPeer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using testing_peers::GatewayPeer;

void pointGatewayAt(const QString& address, std::chrono::milliseconds totalTimeout = 3s)
{
    // The settings are static, so a call here also redirects objects that already exist. The
    // failure test uses this to send a kept basket to another peer.
    Gateway::setSettings({address, 2s, totalTimeout});
}

class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs against
        // a peer that is not listening.
        ASSERT_GT(peer.port(), 0);
        pointGatewayAt(peer.address());
    }

    QString send(Gateway& gateway)
    {
        // These values reappear in TwoRowSendBody, so the two must be changed together. The basket
        // is not touched here; the caller fills it first.
        return gateway.sendsms(QStringLiteral("bayi-kx2408"), QStringLiteral("gizli"), QStringLiteral("VELMORA"),
                               QStringLiteral("07.03.2024"));
    }

    GatewayPeer peer;
    Gateway gateway;
};

// The complete body expected for addTwoRows() followed by send(). It is compared byte for byte, so
// the order of the elements and the lack of white space between them count.
const QByteArray TwoRowSendBody =
    "<MainmsgBody><UserName>bayi-kx2408</UserName><PassWord>gizli</PassWord><Action>1</Action><Messages>"
    "<Message><Mesgbody>ilk</Mesgbody><Number>05321112233</Number></Message>"
    "<Message><Mesgbody>ikinci</Mesgbody><Number>05324445566</Number></Message>"
    "</Messages><Originator>VELMORA</Originator><SDate>07.03.2024</SDate></MainmsgBody>";

void addTwoRows(Gateway& gateway)
{
    ASSERT_TRUE(gateway.addtosmsbasket(QStringLiteral("ilk"), QStringLiteral("05321112233")).ok());
    ASSERT_TRUE(gateway.addtosmsbasket(QStringLiteral("ikinci"), QStringLiteral("05324445566")).ok());
}

} // namespace

TEST_F(GatewayTest, SendsEachRequestByteExact)
{
    struct Case {
        const char* name;
        // A function and not a list of arguments, because the send case has to fill the basket
        // before it calls sendsms().
        std::function<QString(Gateway&)> call;
        QByteArray body;
    };
    const Case cases[] = {
        {"account query, escaped password",
         [](Gateway& g) { return g.getinfo(QStringLiteral("bayi"), QStringLiteral("a&b<c>d")); },
         "<MainReportRoot><UserName>bayi</UserName><PassWord>a&amp;b&lt;c&gt;d</PassWord>"
         "<Action>4</Action></MainReportRoot>"},
        {"send, two rows in basket order, message with entities and line breaks",
         [](Gateway& g) {
             // Only the markup characters are escaped. The line breaks, the blank at the end of
             // the message and the blanks inside the second number must arrive as they were given.
             EXPECT_TRUE(g.addtosmsbasket(QStringLiteral("Sayın Şükrü & Oğul,\r\nbakiye <120,50> TL "),
                                          QStringLiteral("05321112233"))
                             .ok());
             EXPECT_TRUE(g.addtosmsbasket(QStringLiteral("İkinci\nsatır"), QStringLiteral("0555 111 22 33")).ok());
             return g.sendsms(QStringLiteral("bayi"), QStringLiteral("gizli"), QStringLiteral("VELMORA"),
                              QStringLiteral("07.03.2024"));
         },
         "<MainmsgBody><UserName>bayi</UserName><PassWord>gizli</PassWord><Action>1</Action><Messages>"
         "<Message><Mesgbody>Sayın Şükrü &amp; Oğul,\r\nbakiye &lt;120,50&gt; TL </Mesgbody>"
         "<Number>05321112233</Number></Message>"
         "<Message><Mesgbody>İkinci\nsatır</Mesgbody><Number>0555 111 22 33</Number></Message>"
         "</Messages><Originator>VELMORA</Originator><SDate>07.03.2024</SDate></MainmsgBody>"},
        {"message status, empty user name",
         [](Gateway& g) { return g.getmsgstatus({}, QStringLiteral("gizli"), QStringLiteral("778899")); },
         "<MainReportRoot><UserName></UserName><PassWord>gizli</PassWord><Action>3</Action>"
         "<MsgID>778899</MsgID></MainReportRoot>"},
        {"undelivered messages",
         [](Gateway& g) {
             return g.getmsgstatusundelivered(QStringLiteral("bayi"), QStringLiteral("gizli"), QStringLiteral("778899"));
         },
         "<MainReportRoot><UserName>bayi</UserName><PassWord>gizli</PassWord><Action>9</Action>"
         "<MsgID>778899</MsgID></MainReportRoot>"},
        {"messages between two dates",
         [](Gateway& g) {
             return g.getmsgstatustodate(QStringLiteral("bayi"), QStringLiteral("gizli"), QStringLiteral("01.03.2024"),
                                         QStringLiteral("31.03.2024"));
         },
         "<MainReportRoot><UserName>bayi</UserName><PassWord>gizli</PassWord><Action>2</Action>"
         "<FDate>01.03.2024</FDate><LDate>31.03.2024</LDate></MainReportRoot>"},
    };
    const QString answer = QStringLiteral("1500\nVELMORA!");
    // One answer serves all the cases. The object is shared too: the send case leaves its basket
    // empty because it was answered.
    peer.answer(200, answer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer keeps the requests of the earlier cases, so the count is compared with the one
        // before the call. Exactly one more also shows that nothing was sent twice.
        const qsizetype before = peer.requests().size();
        EXPECT_EQ(c.call(gateway), answer);
        const QList<QByteArray> raw = peer.requests();
        ASSERT_EQ(raw.size(), before + 1);
        EXPECT_TRUE(raw.last().startsWith("POST /com.tellovo HTTP/1.1\r\n"));
        // The recorded request includes its header lines, so this shows that the client adds no
        // Content-Type of its own accord.
        EXPECT_THAT(raw.last().toStdString(), Not(HasSubstr("Content-Type")));
        EXPECT_EQ(peer.lastBody(), c.body);
    }
}

TEST_F(GatewayTest, SendEmptiesTheBasketOnlyOnceAnswered)
{
    // An empty basket gives "-2" without a request. Clearing twice must be harmless, and the check
    // on the peer's requests below covers both sends.
    EXPECT_EQ(send(gateway), "-2");
    addTwoRows(gateway);
    gateway.clearsmsbasket();
    gateway.clearsmsbasket();
    EXPECT_EQ(send(gateway), "-2");
    EXPECT_TRUE(peer.requests().isEmpty());

    addTwoRows(gateway);
    peer.answer(200, QStringLiteral("QUEUE-4711"));
    EXPECT_EQ(send(gateway), "QUEUE-4711");
    EXPECT_EQ(peer.lastBody(), TwoRowSendBody);
    // The answered send has emptied the basket, so the same call now gives "-2" and the peer still
    // counts one request.
    EXPECT_EQ(send(gateway), "-2");
    EXPECT_EQ(peer.requests().size(), 1);
}

TEST_F(GatewayTest, FailedExchangeGivesMinusOneAndKeepsTheBasket)
{
    struct Failure {
        const char* name;
        std::function<void(GatewayPeer&)> arrange;
    };
    // The peer refuses, answers after 5000 ms against a limit of 300 ms, or answers with status
    // 500. The last body looks like a good answer, so the status has to decide and not the text.
    const Failure failures[] = {
        {"refused connection", [](GatewayPeer& p) { p.stop(); }},
        {"time-out", [](GatewayPeer& p) { p.answer(200, QStringLiteral("QUEUE-1"), 5000); }},
        {"HTTP 500", [](GatewayPeer& p) { p.answer(500, QStringLiteral("1500\nan error page")); }},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        // Each case gets its own peer, because a stopped or delayed one is of no use afterwards.
        // The fixture's peer stays in order for the second send.
        GatewayPeer failing;
        failure.arrange(failing);
        pointGatewayAt(failing.address(), 300ms);
        Gateway broken;
        addTwoRows(broken);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(send(broken), "-1");
        EXPECT_EQ(broken.getinfo(QStringLiteral("bayi"), QStringLiteral("gizli")), "-1");
        // Two calls at 300 ms each take about 600 ms, so the bound of 2000 holds only if the given
        // time limit is obeyed and the 5000 ms answer is not awaited.
        EXPECT_LT(clock.elapsed(), 2000);

        // The rows go out again once the service answers.
        pointGatewayAt(peer.address());
        peer.answer(200, QStringLiteral("QUEUE-2"));
        EXPECT_EQ(send(broken), "QUEUE-2");
        EXPECT_EQ(peer.lastBody(), TwoRowSendBody);
        // The failed send kept the rows, the answered one removed them. A further send therefore
        // finds nothing.
        EXPECT_EQ(send(broken), "-2");
    }
}

TEST_F(GatewayTest, BasketFieldLimitsAreErrorsToTheCaller)
{
    // The limit counts characters and not bytes: 160 times "ş" takes 320 bytes in UTF-8 and must
    // still fit.
    const QString longestMessage(Gateway::MsgLimit, QChar(u'ş'));
    const QString longestNumber(Gateway::GsmLimit, QLatin1Char('5'));
    EXPECT_TRUE(gateway.addtosmsbasket(longestMessage, longestNumber).ok());
    EXPECT_EQ(gateway.addtosmsbasket(longestMessage + QLatin1Char('x'), QStringLiteral("0532")).error(),
              "MSG holds at most 160 characters");
    EXPECT_EQ(gateway.addtosmsbasket(QStringLiteral("kısa"), longestNumber + QLatin1Char('5')).error(),
              "GSM holds at most 20 characters");

    EXPECT_EQ(send(gateway), "OK");
    const QByteArray body = peer.lastBody();
    // One message in the body shows that the two refused rows left nothing in the basket.
    EXPECT_EQ(body.count("<Message>"), 1);
    EXPECT_THAT(body.toStdString(), HasSubstr(("<Mesgbody>" + longestMessage + "</Mesgbody><Number>" + longestNumber
                                               + "</Number>").toStdString()));
}

TEST_F(GatewayTest, CharactersXmlDoesNotAllowNeverReachTheRequest)
{
    peer.answer(200, QStringLiteral("QUEUE-1"));
    // The literal is split after \x01 because a hex escape runs on through every hex digit and
    // would swallow the "b". Control characters, U+FFFE and the lone surrogate U+D800 are dropped;
    // tab, CR, LF and the emoji, a proper surrogate pair, are kept. The zero character disappears
    // from the number as well.
    const failure::Result<> added =
        gateway.addtosmsbasket(QStringLiteral("a\x01" "b\x0b\x1b\x0c c\td\r\ne") + QChar(0xFFFE) + QChar(0xD800) + "f"
                                   + QString::fromUtf16(u"\U0001F600"),
                               QStringLiteral("0532") + QChar(0) + "111");
    ASSERT_TRUE(added.ok());
    // The same filter applies to the account fields and the sender. 0x7F stays in the password
    // because XML 1.0 allows it.
    EXPECT_EQ(gateway.sendsms(QStringLiteral("bayi\x02"), QStringLiteral("gi\x7fzli"), QStringLiteral("VEL\x1fMORA"),
                              QStringLiteral("07.03.2024")),
              "QUEUE-1");
    const QByteArray body = peer.lastBody();
    EXPECT_EQ(QString::fromUtf8(body),
              QString::fromUtf8("<MainmsgBody><UserName>bayi</UserName><PassWord>gi\x7fzli</PassWord><Action>1</Action>"
                                "<Messages><Message><Mesgbody>ab c\td\r\nef\U0001F600</Mesgbody><Number>0532111</Number>"
                                "</Message></Messages><Originator>VELMORA</Originator><SDate>07.03.2024</SDate>"
                                "</MainmsgBody>"));
    // The reader parses on demand, so it has to run to the end before hasError() says anything
    // about the whole body.
    QXmlStreamReader xml(body);
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

// No answer of the service comes near a megabyte; a longer one is no answer.
TEST_F(GatewayTest, AnAnswerPastItsLimitIsAFailedExchange)
{
    // 20 characters repeated 60000 times make 1,200,000 bytes, past the limit. The second answer,
    // 13 characters repeated 1000 times, must come back whole with its 13000.
    peer.answer(200, QStringLiteral("HESABINIZ KAPATILDI "), 0, 60000);
    EXPECT_EQ(gateway.getinfo(QStringLiteral("bayi"), QStringLiteral("gizli")), "-1");
    peer.answer(200, QStringLiteral("1500\nVELMORA!"), 0, 1000);
    EXPECT_EQ(gateway.getinfo(QStringLiteral("bayi"), QStringLiteral("gizli")).size(), 13000);
}

TEST_F(GatewayTest, AnswersPassUnchangedAndTheirLengthTellsDataFromCodes)
{
    // Length alone decides: "100" with three characters is a code, "1000" with four is data. An
    // empty answer is passed on as empty and is not turned into "-1".
    const struct {
        QString answer;
        bool carriesData;
    } answers[] = {
        {QString(), false},
        {QStringLiteral("1"), false},
        {QStringLiteral("13"), false},
        {QStringLiteral("-1"), false},
        {QStringLiteral("100"), false},
        {QStringLiteral("1000"), true},
        {QStringLiteral("250\nVELMORA!"), true},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer.toStdString());
        peer.answer(200, a.answer);
        const QString result = gateway.getinfo(QStringLiteral("bayi"), QStringLiteral("gizli"));
        EXPECT_EQ(result, a.answer);
        EXPECT_EQ(answerCarriesData(result), a.carriesData);
    }
    EXPECT_FALSE(answerCarriesData(QStringLiteral("-2")));
}

TEST_F(GatewayTest, LoadsAtRunTimeWithOneBasketPerObject)
{
    QLibrary library(QStringLiteral(PAVLORA_LIBRARY_FILE));
    // resolve() returns a bare function pointer, so the cast must name the exact signature the
    // library exports. A missing file or symbol gives null, and errorString() then tells why.
    const auto create = reinterpret_cast<CreateGatewayFunction>(library.resolve(CreateGatewaySymbol));
    ASSERT_NE(create, nullptr) << library.errorString().toStdString();
    const std::unique_ptr<Gateway> first(create());
    const std::unique_ptr<Gateway> second(create());
    EXPECT_EQ(first->about(), "Pavlora.Gateway ver 2.0");
    EXPECT_EQ(first->about(), second->about());

    addTwoRows(*first);
    EXPECT_EQ(send(*second), "-2");
    // The rows put in the first object do not show up in the second. The send also reaches the
    // fixture's peer, so settings made through the test's own Gateway apply to objects created by
    // the library.
    EXPECT_EQ(send(*first), "OK");
    EXPECT_EQ(peer.lastBody(), TwoRowSendBody);
    EXPECT_EQ(first->about(), "Pavlora.Gateway ver 2.0");
}

// Does not use the fixture, because the TLS peer can start only once its certificate and key have
// been written.
TEST(GatewayHttps, UntrustedCertificateStopsTheRequestBeforeAnythingIsSent)
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral(OPENSSL_PROGRAM),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1",
                   "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished() && openssl.exitCode() == 0) << openssl.readAllStandardError().toStdString();
    GatewayPeer tlsPeer({QStringLiteral("--cert"), cert, QStringLiteral("--key"), key});
    ASSERT_GT(tlsPeer.port(), 0);
    pointGatewayAt(tlsPeer.address(QStringLiteral("https")));

    Gateway gateway;
    EXPECT_EQ(gateway.getinfo(QStringLiteral("bayi"), QStringLiteral("gizli")), "-1");
    // The handshake fails before any HTTP is written, so the user name and password never leave
    // the client.
    EXPECT_TRUE(tlsPeer.requests().isEmpty());

    // Gateway reports only "-1", so the same address is called through httpPost() directly to see
    // that the certificate is the reason.
    const failure::Result<net::HttpResponse> response =
        net::httpPost(tlsPeer.address(QStringLiteral("https")) + QStringLiteral("/com.tellovo"), "x", {2s, 3s});
    EXPECT_FALSE(response.ok());
    EXPECT_THAT(response.error().toStdString(), HasSubstr("certificate"));
}
