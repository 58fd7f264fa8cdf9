/*
 * Runs the caller-ID screen against scripted modems on pseudo-terminals and checks its status
 * text, call list and call log. A test starts its modem peers, writes their paths to the program's
 * ini as the ports to probe, and only then opens the screen. Status lines tell it when the screen
 * has finished probing; rings sent after that come back as list rows, label text and log records.
 * Because modem, screen and log work asynchronously, results are mostly polled with a time limit.
 * The fixture supplies the company database and the folder for the ports.
 */
#include "tests/support/CompanyFixture.h"
#include "tests/support/SlowRows.h"

#include "communication/frmAramaEkrani.h"
#include "communication/mdlArayan.h"
#include "platform/dao/WorkState.h"
#include "platform/data/Work.h"
#include "platform/sound/Sound.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/KeyCodes.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <QTreeWidget>

using namespace testing_ui;

namespace {

// modem_peer.py: a modem on one end of a socat pseudo-terminal pair, the other end (port()) for
// the screen. Stopped with this object.
class ModemPeer {
public:
    // Blocks until the script has printed its ready line. A script that fails to start or stays
    // silent also ends the wait, without an error, so each test asserts ready() before using the
    // port.
    ModemPeer(const QString& dir, const QString& name, const QString& mode)
        : m_port(QDir(dir).filePath(name))
    {
        m_process.start(QStringLiteral(PYTHON3_PROGRAM),
                        {QStringLiteral(MODEM_PEER_SCRIPT), "--dir", dir, "--name", name, "--mode", mode, "--socat",
                         QStringLiteral(SOCAT_PROGRAM)});
        // Output may come in pieces, so it is gathered until the whole line is there. The 20
        // seconds limit one wait for output, not the sum of them.
        while (m_process.waitForStarted() && !m_output.contains("ready\n") && m_process.waitForReadyRead(20000))
            m_output += m_process.readAllStandardOutput();
    }
    ~ModemPeer() { unplug(); }

    // Stops the modem and socat: the pseudo-terminal pair goes, as a modem pulled out.
    void unplug()
    {
        // Lets the destructor follow an explicit unplug() without doing anything more.
        if (m_process.state() == QProcess::NotRunning)
            return;
        // End of input comes first and leaves the script five seconds to exit by itself; it is
        // killed only if it is still running after that.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool ready() const { return m_output.contains("ready\n"); }
    QString port() const { return m_port; }

    // Sends text to the screen; \r and \n written as escapes.
    void send(const QString& escaped)
    {
        // The real newline ends one message on the script's input. Callers write "\\r\\n" in C++,
        // so backslash and letter travel as plain characters and a ring of several modem lines
        // stays one message.
        m_process.write(escaped.toLatin1() + '\n');
        m_process.waitForBytesWritten();
    }

    // The commands the modem received so far.
    QStringList commands()
    {
        // Output is added to what was read before, so the list always starts from the first
        // command, not from the previous call.
        m_output += m_process.readAllStandardOutput();
        QStringList list;
        for (const QByteArray& line : m_output.split('\n'))
            if (line.startsWith("AT "))
                list << QString::fromLatin1(line.mid(3));
        // "AT " is the script's own prefix, and mid(3) drops it: "AT ATZ" gives "ATZ".
        return list;
    }

private:
    QString m_port;
    QProcess m_process;
    QByteArray m_output;
};

// These three lines end a port search, with caller ID, without it, or with no modem at all. They
// are compared as whole lines, so they must match the screen's text exactly.
const QString kWaiting = "BULUNAN MODEMİN CID ÖZELLİĞİ BULUNDU VE GELEN ARAMALARI BEKLİYOR...";
const QString kNoCid = "BULUNAN MODEMİN CID ÖZELLİĞİ BULUNMAMAKTADIR. MODÜL ÇALIŞAMAZ...";
const QString kNoModem = "BU MODÜLÜN ÇALIŞABİLMESİ İÇİN GEREKLİ MODEM BULUNAMADI...";

class AramaEkraniTest : public CompanyTest {
protected:
    // A name of its own for each port, so that the serial port's lock files of tests that run at the
    // same time never meet.
    QString name(int port) const
    {
        return QFileInfo(ports.path()).fileName() + QStringLiteral("-com") + QString::number(port);
    }

    // The place in the list is the port number, counted from 1: the third path is port 3. Call it
    // before open(), as the probing starts from this setting.
    void configurePorts(const QStringList& devices)
    {
        WriteProgramIni(ProgramIni::Telesekreter::Section, ProgramIni::Telesekreter::Portlar, devices.join(';'));
    }

    // The test does not own the screen. After Escape has closed it, the old pointer must not be
    // used; open() again gives the new one.
    frmAramaEkrani* open()
    {
        auto f = Screens::get<frmAramaEkrani>();
        f->Show();
        return f;
    }

    // Empty lines are dropped, so indexes into the result count written lines only.
    static QStringList statusLines(const frmAramaEkrani* f)
    {
        return f->txtStatus->toPlainText().split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    }

    // Searches everything written so far, so a line already there once succeeds at once. To wait
    // for a repeat, count the occurrences instead.
    static bool waitForStatus(const frmAramaEkrani* f, const QString& line)
    {
        return QTest::qWaitFor([&] { return statusLines(f).contains(line); }, 30000);
    }

    QString callerLog() const { return QDir(programFolder()).filePath("Caller.mdb"); }

    // Lives in the fixture and so outlasts the peers local to a test body, which have their ports
    // in this folder.
    QTemporaryDir ports;
};

TEST_F(AramaEkraniTest, FindsTheModemOnPortThreeShowsEachCallAndLogsItWhenItArrives)
{
    ModemPeer silent(ports.path(), name(2), "silent");
    ModemPeer modem(ports.path(), name(3), "ok");
    ASSERT_TRUE(silent.ready() && modem.ready());
    // Port 1 does not exist, port 2 never answers and port 3 is the modem. The fourth path is
    // there to show that the search stops at the first modem found.
    configurePorts({ports.filePath("missing"), silent.port(), modem.port(), ports.filePath("not-probed")});
    ASSERT_TRUE(db().execute("INSERT INTO tblMusteri (MusteriID, FirmaAdi, grup, Adres, Telefon) VALUES "
                             "('M7', 'AHMET ÇİFTÇİ', 'KÖY', 'ÇAY MAH.', '(0532) 111 22 33')"));

    frmAramaEkrani* f = open();
    ASSERT_TRUE(waitForStatus(f, kWaiting)) << statusLines(f).join(" | ").toStdString();
    const QStringList lines = statusLines(f);
    // Spacing counts: ports that fail are written with two blanks before the number, the one that
    // answers with a single blank.
    EXPECT_EQ(lines.mid(0, 6), QStringList({"ARANAN PORT :  1", "BU PORTTA MODEM BULUNAMADI...", "ARANAN PORT :  2",
                                            "BU PORTTA MODEM BULUNAMADI...", "ARANAN PORT : 3", "MODEM BULUNDU..."}));
    EXPECT_TRUE(lines.contains("BULUNAN MODEMİN CID ÖZELLİĞİ TEST EDİLİYOR"));
    EXPECT_FALSE(lines.join('\n').contains("ARANAN PORT :  4"));
    EXPECT_EQ(f->port(), 3);
    EXPECT_TRUE(f->blnModemBulundu);
    EXPECT_FALSE(f->tmrStatusColor->isActive());
    EXPECT_FALSE(f->shpStatus->isHidden());
    // The peer reports its commands through a pipe, which can lag behind the screen's status text,
    // so they are polled for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return modem.commands().size() == 4; }, 5000));
    EXPECT_EQ(modem.commands(), QStringList({"ATZ", "ATZ", "AT+GCI=B5", "AT+VCID=1"}));

    // With earlier sounds forgotten, a played file found below can only come from this call.
    sound::clearPlayed();
    modem.send("\\r\\nRING\\r\\n\\r\\nDATE = 1217\\r\\nTIME = 0930\\r\\nNMBR = 5321112233\\r\\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(f->lswMonitor) == 1; }, 10000));
    EXPECT_EQ(f->lblPhoneNumber->text(), "(532) 111 22 33");
    // The label gets its width in a later layout pass, so the fit of the text is polled for.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QLabel* n = f->lblPhoneNumber;
        return n->contentsRect().width() >= n->fontMetrics().horizontalAdvance(n->text());
    }, 5000)) << "the number whole in a window " << f->width() << " wide";
    EXPECT_EQ(f->strArayanNumara, "5321112233");
    QStringList row;
    // Starts at 1 because column 0 holds the time of the call, which the test cannot know
    // beforehand.
    for (int c = 1; c < 6; ++c)
        row << cellText(f->lswMonitor, 0, c);
    EXPECT_EQ(row, QStringList({"5321112233", "M7", "AHMET ÇİFTÇİ", "KÖY", "ÇAY MAH."}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sound::playedFiles().isEmpty(); }, 5000));
    EXPECT_EQ(QFileInfo(sound::playedFiles().last()).fileName(), "PhoneRing.wav");
    EXPECT_TRUE(statusLines(f).last().startsWith("ARANIYOR... "));

    // A number of another area that shares the last seven digits is not this customer.
    modem.send("\\r\\nRING\\r\\n\\r\\nNMBR = 2121112233\\r\\n");
    // 2121112233 and the customer's 5321112233 both end in 1112233; only the area codes 212 and
    // 532 tell them apart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(f->lswMonitor) == 2; }, 10000));
    EXPECT_EQ(cellText(f->lswMonitor, 1, 2), "BİLİNMEYEN KOD");
    EXPECT_EQ(cellText(f->lswMonitor, 1, 5), "BİLİNMEYEN ADRES");
    EXPECT_EQ(f->lswMonitor->currentItem(), f->lswMonitor->topLevelItem(1));

    // A number no customer has is looked up in the account cards' phone numbers.
    ASSERT_TRUE(db().execute("INSERT INTO tblCari (CariID, Adi, Grup, Adres, Telefon, Mobil) VALUES "
                             "('120.01', 'VELİ ÖZ', 'BAHÇE', 'YENİ KÖY', '', '0 533 999 88 77')"));
    // Telefon is empty, so the match must come from Mobil: '0 533 999 88 77' without its blanks
    // and leading zero is 5339998877.
    modem.send("\\r\\nRING\\r\\n\\r\\nNMBR = 5339998877\\r\\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(f->lswMonitor) == 3; }, 10000));
    row.clear();
    for (int c = 1; c < 6; ++c)
        row << cellText(f->lswMonitor, 2, c);
    EXPECT_EQ(row, QStringList({"5339998877", "120.01", "VELİ ÖZ", "BAHÇE", "YENİ KÖY"}));

    // Each call is in the log as soon as it arrives.
    const auto stored = [&] {
        // Opens the log anew for each look, so it reads what is in the file and holds no
        // connection between checks. A log that cannot be opened also gives an empty list.
        dao::Database log = dao::Database::open(callerLog());
        return log.isOpen() ? arayan::GunlukAramalar(log, QDate::currentDate()).value() : QList<arayan::Arama>{};
    };
    {
        const QList<arayan::Arama> calls = stored();
        ASSERT_EQ(calls.size(), 3);
        EXPECT_EQ(calls[0].Telefon, "5321112233");
        EXPECT_EQ(calls[0].Kodu, "M7");
        EXPECT_EQ(calls[1].Adi, "BİLİNMEYEN MÜŞTERİ");
        EXPECT_EQ(calls[2].Kodu, "120.01");
    }

    // F4 empties the list and today's calls of the log; closing then leaves no rows for today,
    // while earlier days stay. The log is compacted at close.
    {
        // The block ends this connection before the screen closes and compacts the log.
        dao::Database log = dao::Database::open(callerLog());
        ASSERT_TRUE(arayan::AramaKaydet(log, {QDate::currentDate().addDays(-1), "23:59:00", "5550000000", "K", "DÜN", "G", "A"}).ok());
    }
    pressKey(f, KeyF4);
    EXPECT_EQ(rowCount(f->lswMonitor), 0);
    EXPECT_EQ(stored().size(), 0);
    pressKey(f, KeyEscape);
    ASSERT_TRUE(QTest::qWaitFor([] { return Screens::find<frmAramaEkrani>() == nullptr; }, 5000));
    EXPECT_FALSE(QFile::exists(QDir(programFolder()).filePath("Caller2.mdb")));
    EXPECT_EQ(stored().size(), 0);
    dao::Database log = dao::Database::open(callerLog());
    // An empty list from stored() could also mean an unopened log, so the last check first makes
    // sure that it opens.
    ASSERT_TRUE(log.isOpen());
    EXPECT_EQ(arayan::GunlukAramalar(log, QDate::currentDate().addDays(-1)).value().size(), 1);
}

// Takes the modem away twice: once with the screen left open and asked for again from the menu,
// once with the screen closed and a new one opened.
TEST_F(AramaEkraniTest, AModemPulledOutIsSaidAndTheScreenOpenedAgainFindsItAgain)
{
    const QString lost = "MODEM BAĞLANTISI KOPTU : PORT 1 KAYBEDİLDİ, GELEN ARAMALAR ALINAMIYOR...";
    // Held by pointer so that a new peer can take its place. The assignment builds the new peer
    // before destroying the old one, and both use the same name, so unplug() has to come first.
    auto modem = std::make_unique<ModemPeer>(ports.path(), name(1), "ok");
    ASSERT_TRUE(modem->ready());
    configurePorts({modem->port()});
    frmAramaEkrani* f = open();
    ASSERT_TRUE(waitForStatus(f, kWaiting)) << statusLines(f).join(" | ").toStdString();

    modem->unplug();
    ASSERT_TRUE(waitForStatus(f, lost)) << statusLines(f).join(" | ").toStdString();
    EXPECT_EQ(statusLines(f).last(), "MODEMİ TAKIP BU EKRANI YENİDEN AÇTIĞINIZDA PORTLAR YENİDEN ARANACAK...");
    EXPECT_EQ(f->asama(), frmAramaEkrani::Asama::PortKayip);
    EXPECT_FALSE(f->blnModemBulundu);
    EXPECT_TRUE(f->tmrStatusColor->isActive()); // the not-ready picture blinks again

    // Plugged in again and the screen opened again from the menu while open: the ports are probed again.
    modem = std::make_unique<ModemPeer>(ports.path(), name(1), "ok");
    ASSERT_TRUE(modem->ready());
    FrmAnaMenu* main = FrmAnaMenu::instance();
    // A disabled QAction ignores trigger(), so the company menus are enabled first.
    main->SetCompanyMenusEnabled(true);
    main->menuItem("mnuTelesekreterEkrani")->trigger();
    EXPECT_EQ(Screens::find<frmAramaEkrani>(), f);
    // The first search already left this line in the text; the second occurrence is what proves
    // the new search.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusLines(f).count(kWaiting) == 2; }, 30000))
        << statusLines(f).join(" | ").toStdString();
    EXPECT_EQ(f->asama(), frmAramaEkrani::Asama::Dinleme);
    EXPECT_FALSE(f->tmrStatusColor->isActive());
    modem->send("\\r\\nRING\\r\\n\\r\\nNMBR = 5321112233\\r\\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return rowCount(f->lswMonitor) == 1; }, 10000));
    // A screen open and listening is not probed again.
    main->menuItem("mnuTelesekreterEkrani")->trigger();
    // The single line comes from the first trigger; a second one would mean that a listening
    // screen had been probed again.
    EXPECT_EQ(statusLines(f).count("PORTLAR YENİDEN ARANIYOR..."), 1);

    // Pulled out again, closed and opened: a new screen finds the modem once it is back.
    modem->unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusLines(f).count(lost) == 2; }, 30000));
    pressKey(f, KeyEscape);
    ASSERT_TRUE(QTest::qWaitFor([] { return Screens::find<frmAramaEkrani>() == nullptr; }, 5000));
    modem = std::make_unique<ModemPeer>(ports.path(), name(1), "ok");
    ASSERT_TRUE(modem->ready());
    f = open();
    ASSERT_TRUE(waitForStatus(f, kWaiting)) << statusLines(f).join(" | ").toStdString();
}

// A caller's number is shown as it came, never as markup, and a very long one never widens the window.
TEST_F(AramaEkraniTest, OutsideNumbersShowAsPlainTextAndKeepTheWindowsSize)
{
    ModemPeer modem(ports.path(), name(1), "ok");
    ASSERT_TRUE(modem.ready());
    configurePorts({modem.port()});
    frmAramaEkrani* f = open();
    ASSERT_TRUE(waitForStatus(f, kWaiting)) << statusLines(f).join(" | ").toStdString();

    // A QLabel left to detect the format itself would take these tags for rich text and show only
    // 0555.
    modem.send("\\r\\nRING\\r\\n\\r\\nNMBR = <i><u>0555</u></i>\\r\\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(f->lswMonitor) == 1; }, 10000));
    EXPECT_EQ(f->lblPhoneNumber->text(), "<i><u>0555</u></i>");
    EXPECT_EQ(f->lblPhoneNumber->textFormat(), Qt::PlainText);
    // Taken after an ordinary call, so only the long number can change it.
    const QSize size = f->window()->size();

    modem.send("\\r\\nRING\\r\\n\\r\\nNMBR = " + QString(3000, '5') + "\\r\\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(f->lswMonitor) == 2; }, 10000));
    // Counts the digit alone, so punctuation added by the label's formatting does not matter.
    EXPECT_EQ(f->lblPhoneNumber->text().count('5'), 3000);
    // Lets pending layout work run; without it the size would be compared before the window had a
    // chance to grow.
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(f->window()->size(), size);
    EXPECT_LT(f->lblPhoneNumber->minimumSizeHint().width(), 200);
}

// A call that arrives while a long work writes to the company is heard at once and its caller looked
// up on the screens' own connection: shown and logged as the customer it is.
TEST_F(AramaEkraniTest, AKnownCallerArrivingDuringALongWorkIsStoredAsKnown)
{
    ModemPeer modem(ports.path(), name(1), "ok");
    ASSERT_TRUE(modem.ready());
    configurePorts({modem.port()});
    ASSERT_TRUE(db().execute("INSERT INTO tblMusteri (MusteriID, FirmaAdi, grup, Adres, Telefon) VALUES "
                             "('M7', 'AHMET ÇİFTÇİ', 'KÖY', 'ÇAY MAH.', '(0532) 111 22 33')"));
    // Makes the insert below last long enough for the call to arrive while it is still running.
    ASSERT_TRUE(testing_engine::slowRows(db(), "tblCariDefter", "INSERT", 2000000000));
    frmAramaEkrani* f = open();
    ASSERT_TRUE(waitForStatus(f, kWaiting)) << statusLines(f).join(" | ").toStdString();

    // A work that holds the company's file for writing until it is stopped.
    auto* main = FrmAnaMenu::instance();
    // The work takes the path by copy and opens its own connection from it, so it shares none with
    // the screen.
    ASSERT_TRUE(data::Work::start<bool>(
        main, nullptr,
        [path = dbAktifFirma.path()](dao::WorkState& state) -> failure::Result<bool> {
            dao::WorkConnection work(state, path);
            if (!work.db().execute("INSERT INTO tblCariDefter (mCariID) VALUES ('YAZILIYOR')"))
                return failure::Failed{work.db().lastError()};
            return true;
        },
        {}));
    ASSERT_TRUE(QTest::qWaitFor([] { return data::Work::running(); }));
    modem.send("\\r\\nRING\\r\\n\\r\\nNMBR = 5321112233\\r\\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(f->lswMonitor) == 1; }, 10000));
    // Had the work already ended, the lookup would have met no writer and the test would prove
    // nothing.
    EXPECT_TRUE(data::Work::running()) << "the work ended before the call came";
    data::Work::current()->stop();
    ASSERT_TRUE(waitForWorkEnd());

    EXPECT_EQ(cellText(f->lswMonitor, 0, 2), "M7");
    EXPECT_EQ(cellText(f->lswMonitor, 0, 3), "AHMET ÇİFTÇİ");
    dao::Database log = dao::Database::open(callerLog());
    ASSERT_TRUE(log.isOpen());
    const QList<arayan::Arama> calls = arayan::GunlukAramalar(log, QDate::currentDate()).value();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Kodu, "M7");
    EXPECT_EQ(calls[0].Adi, "AHMET ÇİFTÇİ");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblCariDefter").asInt(), 0); // the stopped work wrote nothing
}

TEST_F(AramaEkraniTest, WithoutCallerIdARingStillBringsTheScreenBack)
{
    ModemPeer modem(ports.path(), name(1), "nocid");
    ASSERT_TRUE(modem.ready());
    configurePorts({modem.port()});

    frmAramaEkrani* f = open();
    ASSERT_TRUE(waitForStatus(f, kNoCid)) << statusLines(f).join(" | ").toStdString();
    // The screen listens although the modem lacks caller ID, but its not-ready picture goes on
    // blinking.
    EXPECT_EQ(f->asama(), frmAramaEkrani::Asama::Dinleme);
    EXPECT_TRUE(f->tmrStatusColor->isActive());

    f->setWindowState(Qt::WindowMinimized);
    modem.send("\\r\\nRING\\r\\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(f->windowState() & Qt::WindowMinimized); }, 10000));
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    // A ring without a number has no caller to show, so it adds no row.
    EXPECT_EQ(rowCount(f->lswMonitor), 0);
}

// Its fixed border holds no size: it opens over the whole screen and stays so, and the layout check
// finds nothing.
TEST_F(AramaEkraniTest, OpensMaximisedOverTheScreen)
{
    configurePorts({ports.filePath("missing")});
    frmAramaEkrani* f = open();
    ASSERT_TRUE(waitForStatus(f, kNoModem)) << statusLines(f).join(" | ").toStdString();
    const QRect area = f->screen()->availableGeometry();
    // Leaves room for the window's frame and title: on an area of 1920 x 1080 the window must be
    // wider than 1728 and higher than 864. Polled, as the window system resizes it later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->width() > area.width() * 9 / 10 && f->height() > area.height() * 8 / 10; }, 5000))
        << f->width() << " x " << f->height() << " on " << area.width() << " x " << area.height();
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    for (const ui::LayoutFinding& found : ui::LayoutFindings(f))
        ADD_FAILURE() << found.control.toStdString() << ": " << found.what.toStdString();

    // Restored by the window system (a double-click on its title), it is maximised again.
    f->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(f->windowState() & Qt::WindowMaximized); }, 5000));
}

TEST_F(AramaEkraniTest, WithoutAModemTheDaysCallsStillShow)
{
    {
        dao::Database log = dao::Database::open(callerLog());
        ASSERT_TRUE(log.isOpen());
        ASSERT_TRUE(arayan::AramaKaydet(log, {QDate::currentDate().addDays(-1), "23:59:00", "5550000000", "K", "DÜN", "G", "A"}).ok());
        // One call from yesterday and one from today, so the list shows whether the screen picks
        // by date.
        ASSERT_TRUE(arayan::AramaKaydet(log, {QDate::currentDate(), "08:00:00", "5321112233", "M7", "BUGÜN", "G", "A"}).ok());
    }
    configurePorts({ports.filePath("missing")});

    frmAramaEkrani* f = open();
    ASSERT_TRUE(waitForStatus(f, kNoModem)) << statusLines(f).join(" | ").toStdString();
    // One path is configured, yet ten ports are reported as failed: the search runs through all
    // ten numbers.
    EXPECT_EQ(statusLines(f).count("BU PORTTA MODEM BULUNAMADI..."), 10);
    // A failed port writes two lines, so port n starts at index 2 * (n - 1), which is 18 for port
    // 10.
    EXPECT_EQ(statusLines(f).at(18), "ARANAN PORT :  10");
    EXPECT_EQ(f->asama(), frmAramaEkrani::Asama::ModemYok);
    EXPECT_EQ(columnTexts(f->lswMonitor, 0), QStringList({"08:00:00"}));
    EXPECT_EQ(cellText(f->lswMonitor, 0, 3), "BUGÜN");
}

} // namespace
