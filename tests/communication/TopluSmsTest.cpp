/*
 * Drives the bulk SMS screen as a user would, through its fields, buttons and keys, and checks
 * both what it shows and what it sends. A gateway peer on loopback plays the service: a test hands
 * it the answers first, then acts, then reads back the requests it received. Message boxes work
 * the same way, so their answers are queued before the action that raises them. Requests run in
 * the background, which is why the helpers wait for the work to end before anything is compared. A
 * login must succeed before a send is possible.
 */
#include "tests/accounts/AccountData.h"
#include "tests/support/CompanyFixture.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/GatewayPeer.h"

#include "communication/frmTopluSMS.h"
#include "platform/data/DataCombo.h"
#include "platform/data/Work.h"
#include "platform/ui/KeyCodes.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QXmlStreamReader>

using namespace testing_ui;

namespace {

// The 2 is the number of ticked rows: three are listed and İLKER is unticked.
const QString kQuestion2 = "Bu 2 adet numaraya mesaj göndermek üzeresiniz. Devam etmek istiyormusunuz?";
// The entry under which the password is expected in the secret store.
const QString kPasswordKey = "SMS/TEST/PassWord";

// The screen on a company with three accounts that have a usable mobile number (ZEYNEP owes 100,
// ÇAĞLAR and HASAN are balanced) and one that has none, against a gateway peer on loopback.
class TopluSmsTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        ASSERT_GT(peer.port(), 0);
        // The screen takes the gateway address from the program settings, so this has to be
        // written before a test opens it.
        WriteProgramIni(ProgramIni::Sms::Section, ProgramIni::Sms::Adres, peer.address());
        const QString library = QStringLiteral(PAVLORA_LIBRARY_FILE);
        // The gateway library is looked for at run time, so a copy is placed in the program
        // folder. The fixture at the end leaves this step out on purpose.
        ASSERT_TRUE(QFile::copy(library, QDir(programFolder()).filePath(QFileInfo(library).fileName())));
        // ZEYNEP, ÇAĞLAR and İLKER end up in the list, while the prefix of HASAN keeps him out.
        // This is why open waits for exactly three rows.
        account("C1", "ZEYNEP", "0532 111 22 33", "KÖY");
        account("C2", "ÇAĞLAR", "05331112233", "MERKEZ");
        account("C3", "HASAN", "0534 000 00 00", "MERKEZ"); // refused prefix
        account("C4", "İLKER", "+90 505 444 55 66", "KÖY");
        // This entry gives C1 the balance of 100,00 that the balance message test looks for; the
        // other accounts have no entries and stay at zero.
        account_test::addGoods(db(), "C1", QDate(2025, 1, 10), QDate(2025, 1, 10), true, 0, {{1, 100, 0, false}});
    }

    void account(const char* code, const char* name, const char* mobil, const char* semt)
    {
        // A failed ASSERT leaves just this helper, not the test that called it, so a missing
        // account shows up again later as a wrong row count.
        ASSERT_TRUE(db().execute("INSERT INTO tblCari (CariID, Adi, Mobil, Semt, Tipi) VALUES (?,?,?,?,'MÜŞTERİ')",
                                 {QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(mobil),
                                  QString::fromUtf8(semt)}));
    }

    frmTopluSMS* open()
    {
        auto f = Screens::get<frmTopluSMS>();
        f->Show();
        QApplication::setActiveWindow(f);
        // The rows and the send button may appear after Show returns, so both are awaited,
        // followed by any work still running. EXPECT is used because a fatal assertion cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f->SmsGonderButton() && rowCount(f->lwView) == 3; }, 10000));
        EXPECT_TRUE(waitForWorkEnd());
        return f;
    }

    void login(frmTopluSMS* f, const QString& answer = QStringLiteral("1500\nVELMORA!"))
    {
        // The answer must be in place before the click, as the request goes out at once. The
        // default is a credit of 1500 and a sender title, which the screen takes as success.
        peer.answer(200, answer);
        f->txtSMS_1->setText(QStringLiteral("bayi"));
        f->txtSMS_2->setText(QStringLiteral("gizli"));
        clickLogin(f);
    }

    static void clickLogin(frmTopluSMS* f)
    {
        f->cmdLogin->click();
        // The click merely starts the request. Without this wait a test would compare the state
        // from before the answer.
        ASSERT_TRUE(waitForWorkEnd());
    }

    // F10: the send, to its end.
    static void pressSend(frmTopluSMS* f)
    {
        // The boxes for the question and the result come up while this runs, so their answers must
        // already be queued.
        pressKey(f, KeyF10);
        ASSERT_TRUE(waitForWorkEnd());
    }

    testing_engine::FakeSecretStore store;
    // As members, the store and the peer exist before SetUp runs, which needs the peer's port and
    // address.
    testing_peers::GatewayPeer peer;
};

TEST_F(TopluSmsTest, LoginShowsCreditAndKeepsThePasswordOnlyInProtectedStorage)
{
    frmTopluSMS* f = open();
    EXPECT_FALSE(f->fraUst->isEnabled());
    EXPECT_FALSE(f->SmsGonderButton()->isEnabled());

    queueAnswer(Answer::OK);
    clickLogin(f);
    EXPECT_EQ(lastShownText(), "Kullanıcı adını girmeniz gerekmektedir.");

    queueAnswer(Answer::OK);
    // A lone 1 is an error code and not a credit of 1, so the screen shows its text and stays
    // logged out.
    login(f, QStringLiteral("1"));
    EXPECT_EQ(lastShownText(), "Hatalı kullanıcı adı – şifre");
    // The user name goes out longer than it was typed: a suffix is added for the request, while
    // the settings later hold the plain name.
    EXPECT_EQ(peer.lastBody(), "<MainReportRoot><UserName>bayi-kx2408</UserName><PassWord>gizli</PassWord>"
                               "<Action>4</Action></MainReportRoot>");
    EXPECT_TRUE(f->cmdLogin->isEnabled());
    EXPECT_FALSE(f->fraUst->isEnabled());

    f->chkParola->setChecked(true);
    login(f);
    EXPECT_EQ(f->lblKredi->text(), "1500");
    EXPECT_EQ(f->txtSMS_3->text(), "VELMORA");
    EXPECT_FALSE(f->cmdLogin->isEnabled());
    EXPECT_TRUE(f->cmdLogOut->isEnabled());
    EXPECT_TRUE(f->fraUst->isEnabled());
    EXPECT_FALSE(f->imgRed->isVisibleTo(f));
    EXPECT_TRUE(f->imgGreen->isVisibleTo(f));
    EXPECT_TRUE(f->SmsGonderButton()->isEnabled());
    // With the box ticked, a successful login splits what it remembers: the password goes to the
    // secret store, the user name and the tick to the company settings.
    EXPECT_EQ(store.values.value(kPasswordKey), "gizli");
    EXPECT_EQ(ReadFirmaIni("Parametre", "AutoSMSParolaHatirla"), "True");
    EXPECT_EQ(ReadFirmaIni("Parametre", "UserName"), "bayi");
    QFile ini(aktifFirma.files().iniPath);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The raw bytes of the file are searched, so the password would be found under any key or
    // section.
    EXPECT_FALSE(ini.readAll().contains("gizli"));
    ini.close();

    // The next opening fills the login in.
    f->Unload();
    // A fresh screen has to rebuild the login from both places: name and tick from the settings,
    // password from the store.
    f = open();
    EXPECT_TRUE(f->chkParola->isChecked());
    EXPECT_EQ(f->txtSMS_1->text(), "bayi");
    EXPECT_EQ(f->txtSMS_2->text(), "gizli");

    // Without a reachable store the screen says so and remembers nothing.
    store.reachable = false;
    queueAnswer(Answer::OK);
    login(f);
    EXPECT_TRUE(lastShownText().startsWith("Parolanız hatırlanamıyor: güvenli parola deposuna ulaşılamadı."));
    EXPECT_FALSE(f->chkParola->isChecked());
    EXPECT_EQ(ReadFirmaIni("Parametre", "AutoSMSParolaHatirla"), "False");
    EXPECT_EQ(ReadFirmaIni("Parametre", "UserName"), "");
    EXPECT_EQ(f->lblKredi->text(), "1500");

    f->cmdLogOut->click();
    EXPECT_TRUE(f->cmdLogin->isEnabled());
    EXPECT_FALSE(f->fraUst->isEnabled());
    EXPECT_FALSE(f->SmsGonderButton()->isEnabled());
}

TEST_F(TopluSmsTest, ListsUsableNumbersAndFiltersOnAClick)
{
    frmTopluSMS* f = open();
    EXPECT_EQ(columnTexts(f->lwView, 0), QStringList({"ÇAĞLAR", "İLKER", "ZEYNEP"}));
    // Column 2 holds the normalised number, the form that is later sent: "+90 505 444 55 66"
    // became 5054445566.
    EXPECT_EQ(columnTexts(f->lwView, 2), QStringList({"5331112233", "5054445566", "5321112233"}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f->lwView->topLevelItem(i)->checkState(0), Qt::Checked);

    f->dbcListe[3]->setCurrentText(QStringLiteral("KÖY"));
    // Setting the text does not by itself stand for a user's choice, so the test raises the click
    // that does. The refill then comes through a timer, hence the wait.
    emit f->dbcListe[3]->Click(data::DataCombo::AreaList);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(f->lwView) == 2; }, 5000));
    EXPECT_EQ(columnTexts(f->lwView, 0), QStringList({"İLKER", "ZEYNEP"}));

    // A filter that matches nothing leaves the list as it was.
    f->dbcListe[3]->setCurrentText(QStringLiteral("YOK' OR ''='"));
    emit f->dbcListe[3]->Click(data::DataCombo::AreaList);
    // The row count is not expected to change here and cannot tell when the filter has run, so the
    // test waits for the timer to stop instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->tmrCariDoldur->isActive(); }, 5000));
    EXPECT_EQ(rowCount(f->lwView), 2);

    // F12 clears the ticks and F11 sets them again; one row is looked at after each key.
    int key = KeyF12;
    f->Form_KeyDown(key, 0);
    EXPECT_EQ(f->lwView->topLevelItem(0)->checkState(0), Qt::Unchecked);
    key = KeyF11;
    f->Form_KeyDown(key, 0);
    EXPECT_EQ(f->lwView->topLevelItem(1)->checkState(0), Qt::Checked);
}

TEST_F(TopluSmsTest, EachSendBuildsItsBasketFromTheListAndAFailedSendIsUnknown)
{
    frmTopluSMS* f = open();
    login(f);
    // Rows stand in name order, so index 1 is İLKER; ÇAĞLAR and ZEYNEP stay ticked and make up the
    // basket.
    f->lwView->topLevelItem(1)->setCheckState(0, Qt::Unchecked); // İLKER

    // The placeholder is no message.
    queueAnswer(Answer::OK);
    pressSend(f);
    EXPECT_EQ(lastShownText(), "Mesaj metnini girmediniz..");

    f->txtSMS_0->setPlainText(QStringLiteral("Kampanya & indirim\r\nbugün"));
    // The line break counts as one character although it was set as two: 18 for the first line, 1
    // for the break and 5 for the second make 24.
    EXPECT_EQ(f->lblCharekter->text(), "160 / 24");
    // An HTTP error does not prove that nothing was sent, so the screen must call the outcome
    // unknown instead of reporting a failure.
    peer.answer(500, QStringLiteral("error page"));
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    pressSend(f);
    EXPECT_EQ(shownTexts().mid(shownTexts().size() - 2),
              QStringList({kQuestion2, "Gönderimin sonucu bilinmiyor: mesajlar servise ulaşmış olabilir\r\n"
                                       "Tekrar göndermeden önce hesabınızı kontrol ediniz"}));
    EXPECT_EQ(ui::script::log().at(ui::script::log().size() - 2).title, "Toplu SMS Gönder");

    // Sent again: the same two rows once, not the earlier basket besides.
    peer.answers({QStringLiteral("QUEUE-4711"), QStringLiteral("1498\nVELMORA!")});
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    pressSend(f);
    EXPECT_EQ(shownTexts().last(), "Mesaj Kuyruğu Numaranız : QUEUE-4711");
    const QList<QByteArray> requests = peer.requests();
    ASSERT_GE(requests.size(), 2);
    const QByteArray send = requests.at(requests.size() - 2);
    EXPECT_EQ(send.count("<Message>"), 2);
    // The ampersand is escaped, the line break travels as a single line feed, and the messages
    // follow the order of the list.
    EXPECT_TRUE(send.contains("<Message><Mesgbody>Kampanya &amp; indirim\nbugün</Mesgbody><Number>5331112233</Number>"
                              "</Message><Message><Mesgbody>Kampanya &amp; indirim\nbugün</Mesgbody>"
                              "<Number>5321112233</Number></Message></Messages><Originator>VELMORA</Originator><SDate>"
                              + QDate::currentDate().toString("dd.MM.yyyy").toUtf8() + "</SDate>"));
    EXPECT_EQ(f->lblKredi->text(), "1498");
    EXPECT_FALSE(f->pbBar->isVisible());

    // Switching away and back takes the send permission until the next login.
    int key = KeyF10;
    // Disabling the button must also disable the key: F10 then returns without even the
    // confirmation question, so the number of boxes stays the same.
    f->SmsGonderButton()->setEnabled(false);
    const qsizetype shown = shownTexts().size();
    f->Form_KeyDown(key, 0);
    EXPECT_EQ(shownTexts().size(), shown);
}

// While the messages go, a second F10 starts nothing, and a fill still due from a filter changed
// just before does not change the list under the send.
TEST_F(TopluSmsTest, ASendIsNeitherStartedAgainNorRefilledFromWithin)
{
    frmTopluSMS* f = open();
    login(f);
    f->lwView->topLevelItem(1)->setCheckState(0, Qt::Unchecked); // İLKER
    f->txtSMS_0->setPlainText(QStringLiteral("Kampanya"));
    // An interval of zero makes the refill due as soon as events are handled, which happens during
    // the send. A refill then would tick İLKER again and the basket would no longer match the
    // list.
    f->tmrCariDoldur->start(0);
    peer.answers({QStringLiteral("QUEUE-4711"), QStringLiteral("1498\nVELMORA!")});
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    AgainDuringLongWork again([&] { pressKey(f, KeyF10); });
    pressSend(f);
    // First make sure the second F10 was really tried while the work was running; otherwise the
    // next check would pass without proving anything.
    EXPECT_TRUE(again.asked());
    EXPECT_FALSE(again.started());
    EXPECT_EQ(shownTexts().last(), "Mesaj Kuyruğu Numaranız : QUEUE-4711");
    const QList<QByteArray> requests = peer.requests();
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests.at(requests.size() - 2).count("<Message>"), 2);
    EXPECT_EQ(f->lwView->topLevelItem(1)->checkState(0), Qt::Unchecked);
}

TEST_F(TopluSmsTest, BalanceMessagesSkipBalancedAccountsWhenAsked)
{
    frmTopluSMS* f = open();
    login(f);
    // This option chooses the balance message. It enables the switch that leaves out balanced
    // accounts, and the switch starts ticked.
    f->optRapor[1]->setChecked(true);
    EXPECT_TRUE(f->chkHesapAdi->isEnabled());
    EXPECT_TRUE(f->chkHesapAdi->isChecked());

    peer.answers({QStringLiteral("QUEUE-1"), QStringLiteral("1497\nVELMORA!")});
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    pressSend(f);
    EXPECT_EQ(shownTexts().last(), "Mesaj Kuyruğu Numaranız : QUEUE-1");
    const QList<QByteArray> requests = peer.requests();
    const QString send = QString::fromUtf8(requests.at(requests.size() - 2));
    // Three rows are ticked, but ÇAĞLAR and İLKER have a zero balance, so ZEYNEP alone gets a
    // message.
    EXPECT_EQ(send.count("<Message>"), 1);
    EXPECT_TRUE(send.contains("<Mesgbody>Sayın ZEYNEP, " + QDate::currentDate().toString("dd.MM.yyyy")
                              + " tarihi itibariyle bakiyeniz : 100,00 YTL BORÇLU bulunmaktadır. Bilgilerinize.."
                                "</Mesgbody><Number>5321112233</Number>"));

    // Only balanced accounts ticked: nothing to send.
    f->lwView->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    const qsizetype before = peer.requests().size();
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    pressSend(f);
    EXPECT_EQ(shownTexts().last(), "SMS Sepeti boş");
    EXPECT_EQ(peer.requests().size(), before);

    // Without the switch every ticked account gets its message.
    f->chkHesapAdi->setChecked(false);
    peer.answers({QStringLiteral("QUEUE-2"), QStringLiteral("1495\nVELMORA!")});
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    pressSend(f);
    EXPECT_EQ(shownTexts().last(), "Mesaj Kuyruğu Numaranız : QUEUE-2");
    const QList<QByteArray> after = peer.requests();
    EXPECT_EQ(after.at(after.size() - 2).count("<Message>"), 2);
    // A zero balance has no word for its side, hence the two blanks in the text.
    EXPECT_TRUE(after.at(after.size() - 2).contains("0,00 YTL  bulunmaktadır."));
}

// What the gateway answers is shown as it stands, and control characters of the message box or of an
// account's name never reach the request, which stays well-formed.
TEST_F(TopluSmsTest, OutsideTextStaysPlainAndTheRequestWellFormed)
{
    // The control characters go straight into the table, before the screen opens and reads the
    // names.
    ASSERT_TRUE(db().execute("UPDATE tblCari SET Adi = ? WHERE CariID = 'C1'", {QStringLiteral("ZEY\x01NEP\x0b")}));
    frmTopluSMS* f = open();
    // An answer past any the service gives is none: the screen says so and stays logged out.
    login(f);
    // The login just before set the credit to 1500. Finding the same value after the rejected
    // answer shows that nothing of that answer was taken over.
    f->cmdLogOut->click();
    peer.answer(200, QStringLiteral("HESABINIZ KAPATILDI "), 0, 60000);
    queueAnswer(Answer::OK);
    clickLogin(f);
    EXPECT_TRUE(lastShownText().startsWith("Internet bağlantısında sorun var")) << lastShownText().toStdString();
    EXPECT_TRUE(f->cmdLogin->isEnabled());
    EXPECT_EQ(f->lblKredi->text(), "1500");

    // Whatever stands before the line break is taken as the credit, markup included. The label
    // must show the tags as characters and not render them.
    const QString hostile = QStringLiteral("<h1 style=\"color:red\">HESABINIZ KAPATILDI</h1><a href=\"http://x\">tıkla</a>");
    login(f, hostile + QStringLiteral("\nVELMORA!"));
    EXPECT_EQ(f->lblKredi->text(), hostile);
    EXPECT_EQ(f->lblKredi->textFormat(), Qt::PlainText);

    f->txtSMS_0->clear();
    // Inserting at the cursor follows the path of typed or pasted text. The four control
    // characters vanish, while line break and tab remain.
    f->txtSMS_0->insertPlainText(QStringLiteral("Kampanya\x01\x0b\x1b\x0c\nbugün\tgeçerli"));
    EXPECT_EQ(f->txtSMS_0->toPlainText(), "Kampanya\nbugün\tgeçerli");
    // Setting the text anew would move the cursor to the start, so the cleaning has to put it back
    // where typing continues.
    EXPECT_EQ(f->txtSMS_0->textCursor().position(), f->txtSMS_0->toPlainText().size());

    const auto wellFormed = [](const QByteArray& request) {
        // The XML body begins after the blank line that ends the HTTP headers, four bytes past its
        // position. A reader that meets an error also reports the end, so the loop stops on broken
        // input. XML 1.0 forbids these control characters, so one left in would be an error.
        QXmlStreamReader xml(request.mid(request.indexOf("\r\n\r\n") + 4));
        while (!xml.atEnd())
            xml.readNext();
        return !xml.hasError();
    };
    // Round 0 sends the typed text, round 1 the balance text, where the account's name comes in.
    // The switch is turned off in round 1 so that balanced accounts get a message too.
    for (int message : {0, 1}) {
        SCOPED_TRACE(message);
        f->optRapor[message]->setChecked(true);
        if (message == 1)
            f->chkHesapAdi->setChecked(false);
        const QString queue = QStringLiteral("QUEUE-%1").arg(message);
        peer.answers({queue, QStringLiteral("1490\nVELMORA!")});
        queueAnswer(Answer::Yes);
        queueAnswer(Answer::OK);
        pressSend(f);
        EXPECT_EQ(shownTexts().last(), "Mesaj Kuyruğu Numaranız : " + queue);
        const QList<QByteArray> requests = peer.requests();
        const QByteArray send = requests.at(requests.size() - 2);
        EXPECT_TRUE(wellFormed(send)) << send.toStdString();
        EXPECT_FALSE(send.contains('\x01') || send.contains('\x0b') || send.contains('\x1b') || send.contains('\x0c'));
    }
    const QList<QByteArray> requests = peer.requests();
    // The last round sent balances, so the name is in this request: the control characters are
    // dropped without blanks in their place.
    EXPECT_TRUE(requests.at(requests.size() - 2).contains("Sayın ZEYNEP, "));
}

// A gateway that keeps silent holds neither the window nor the dealer: the request runs while the
// window goes on, and Esc ends it at once. A send cut off so may have reached the service.
TEST_F(TopluSmsTest, EscEndsASilentGatewaysRequestAtOnceWhileTheWindowGoesOn)
{
    frmTopluSMS* f = open();
    login(f);
    f->txtSMS_0->setPlainText(QStringLiteral("Kampanya"));
    struct Case {
        const char* name;
        int message; // 0 one text for all, 1 each account's balance
        bool login;
        QString shown; // after Esc; "" nothing
    };
    const QString unknown = "Gönderimin sonucu bilinmiyor: mesajlar servise ulaşmış olabilir\r\n"
                            "Tekrar göndermeden önce hesabınızı kontrol ediniz";
    // The login case comes last because it logs out first, and without a login F10 would send
    // nothing. It expects no box, since a login cut off leaves no message in doubt.
    for (const Case& c : {Case{"text", 0, false, unknown}, Case{"balance", 1, false, unknown},
                          Case{"login", 0, true, QString()}}) {
        SCOPED_TRACE(c.name);
        f->optRapor[c.message]->setChecked(true);
        // Long past Esc; short enough for the peer, which answers one request at a time, to take the next case's.
        peer.answer(200, QStringLiteral("QUEUE-9"), 4000);
        const qsizetype before = shownTexts().size();
        if (c.login) {
            f->cmdLogOut->click();
            f->cmdLogin->click();
        } else {
            queueAnswer(Answer::Yes);
            if (!c.shown.isEmpty())
                queueAnswer(Answer::OK);
            pressKey(f, KeyF10);
        }
        // The key or click has already returned while the request is still open, which shows that
        // the window was not held up.
        ASSERT_TRUE(data::Work::running()) << "the window waited for the gateway";
        const qsizetype requests = peer.requests().size();
        // Esc should interrupt a request under way, so the test first waits until the peer has
        // counted a new one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.requests().size() > requests; }, 10000));
        QElapsedTimer esc;
        esc.start();
        pressQtKey(f, Qt::Key_Escape);
        ASSERT_TRUE(waitForWorkEnd(5000));
        // The peer holds its answer for 4000 ms, so an end within 1000 ms can come from Esc and
        // not from the answer.
        EXPECT_LT(esc.elapsed(), 1000);
        EXPECT_TRUE(f->isVisible()) << "Esc stops the request, not the screen";
        // A send shows its confirmation question first, which is skipped here; a login asks
        // nothing, so its boxes count from the start.
        const QStringList shown = shownTexts().mid(before + (c.login ? 0 : 1));
        EXPECT_EQ(shown, c.shown.isEmpty() ? QStringList() : QStringList{c.shown});
        EXPECT_FALSE(f->pbBar->isVisible());
        if (c.login) {
            EXPECT_TRUE(f->cmdLogin->isEnabled());
        }
    }
}

// Unlike the fixture above, this one copies no gateway library and starts no peer, so the login
// stops at loading the library.
class TopluSmsNoLibraryTest : public CompanyTest {
protected:
    testing_engine::FakeSecretStore store;
};

TEST_F(TopluSmsNoLibraryTest, AMissingGatewayLibraryIsReportedAndTheScreenStaysLoggedOut)
{
    auto f = Screens::get<frmTopluSMS>();
    f->Show();
    f->txtSMS_1->setText(QStringLiteral("bayi"));
    f->txtSMS_2->setText(QStringLiteral("gizli"));
    queueAnswer(Answer::OK);
    // No wait follows this click: the missing library is found before any request starts, so the
    // box has been shown when the click returns.
    f->cmdLogin->click();
    EXPECT_TRUE(lastShownText().startsWith("SMS kütüphanesi (Pavlora) yüklenemedi.")) << lastShownText().toStdString();
    EXPECT_TRUE(f->cmdLogin->isEnabled());
    EXPECT_FALSE(f->fraUst->isEnabled());
}

} // namespace
