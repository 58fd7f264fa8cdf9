#include "platform/dao/Dates.h"
#include "platform/data/Work.h"
#include "platform/sound/Sound.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/LayoutCheck.h"
#include "shell/Globals.h"
#include "shell/frmWarnings.h"
#include "tests/support/CompanyFixture.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace testing_ui;

namespace {

const QDate kToday = QDate::currentDate();

class WarningsTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        sound::clearPlayed();
        ASSERT_TRUE(db().execute("INSERT INTO tblCari (CariID, Adi) VALUES ('1', 'AHMET'), ('2', 'BAYİ A.Ş.')"));
    }

    void money(const char* cari, int tipi, bool cikis, const QDate& vade, const char* durumu, const char* miktar,
               const QString& aciklama = {})
    {
        ASSERT_TRUE(db().execute("INSERT INTO tblCariHareket (Tarih, CariID, Tipi, Cikis, Vade, Durumu, Miktar, Aciklama) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                 {kToday.addDays(-60), cari, tipi, cikis, vade, durumu ? QVariant(durumu) : QVariant(),
                                  QVariant::fromValue(*dao::parseAmount(miktar)), aciklama}))
            << db().lastError().toStdString();
    }

    // A goods document with one line: quantity x price, VAT 18 % not included, the given discount rate.
    void goods(int id, const char* cari, bool sale, const QDate& tarih, const QDate& vade, const char* odemeTipi,
               double adet, const char* fiyat, double iskonto = 0, bool taksitli = false)
    {
        ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketUst (HareketID, CariID, Tarih, Vade, OdemeTipi, Cikis, "
                                 "IskontoOrani, Taksitli, Aciklama) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'FATURA')",
                                 {id, cari, tarih, vade, odemeTipi, sale, iskonto, taksitli}))
            << db().lastError().toStdString();
        if (adet > 0) {
            ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Kdv, KDVDahil) "
                                     "VALUES (?, 'S1', ?, ?, 18, 0)",
                                     {id, adet, QVariant::fromValue(*dao::parseAmount(fiyat))}));
        }
    }

    // Opens the list as the login does (or from the menu) and waits for its first fill.
    QPointer<frmWarnings> open(bool fromMenu)
    {
        QPointer<frmWarnings> f = Screens::get<frmWarnings>();
        f->blnEditMode = fromMenu;
        f->Show();
        waitForFill(f);
        return f;
    }
    static void waitForFill(const QPointer<frmWarnings>& f)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f || !f->tmrInitalize->isActive(); }, 3000));
        EXPECT_TRUE(waitForWorkEnd());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QStringList column(const frmWarnings* f, int c)
    {
        return columnTexts(f->lswWarnings, c);
    }
};

TEST_F(WarningsTest, NothingDueAfterLoginClosesSilently)
{
    money("1", 1, false, kToday.addDays(1), "VADEDE", "100"); // due tomorrow
    money("1", 1, false, kToday.addDays(-1), "TAHSİL EDİLDİ", "100");
    auto f = open(false);
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(sound::playedFiles().isEmpty());
}

TEST_F(WarningsTest, NothingDueFromMenuStaysWithZeroTotals)
{
    auto f = open(true);
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(rowCount(f->lswWarnings), 0);
    EXPECT_EQ(f->lblOdenecek->text(), "0,00");
    EXPECT_EQ(f->lblAlinacak->text(), "0,00");
    EXPECT_TRUE(sound::playedFiles().isEmpty());
}

TEST_F(WarningsTest, ListsDueItemsWithTotalsAndWarns)
{
    const QDate d1 = kToday.addDays(-3), d2 = kToday.addDays(-40), d3 = kToday.addDays(-400);
    money("1", 1, false, d1, "VADEDE", "100", "ÇEK NO 5\r\nBANKA");   // received cheque: to receive
    money("2", 2, true, d2, "VADEDE", "250,50");                      // bond given: to pay
    money("1", 1, false, d1, "CİRO EDİLDİ", "999");                   // not waiting
    money("1", 2, false, d1, "KARŞILIKSIZ EVRAK", "999");
    money("1", 3, false, d3, "TAHSİL EDİLDİ", "33,3333");             // card instalment, any status
    money("1", 3, true, kToday, nullptr, "10");
    money("9", 1, false, d1, "VADEDE", "999");                        // deleted account
    money("1", 1, false, kToday.addDays(1), "VADEDE", "999");         // not due yet
    goods(1, "1", true, d2.addDays(-30), d2, "AÇIK HESAP", 2, "100", 10); // 2 x 100 x 0,9 x 1,18 = 212,40
    goods(2, "2", false, d3.addDays(-30), d3, "AÇIK HESAP", 1, "50");     // 59,00 to pay
    goods(3, "1", true, d1.addDays(-30), d1, "NAKİT", 1, "999");
    goods(4, "1", true, d1, d1, "AÇIK HESAP", 1, "999");                  // due on its own date
    goods(5, "1", true, d1.addDays(-30), d1, "AÇIK HESAP", 1, "999", 0, true); // instalments
    goods(6, "1", true, d1.addDays(-30), d1, "AÇIK HESAP", 0, "0");       // no lines
    goods(7, "9", true, d1.addDays(-30), d1, "AÇIK HESAP", 1, "999");     // deleted account

    auto f = open(false);
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(sound::playedFiles(), QStringList({programFolder() + "/uyari.wav"}));
    EXPECT_TRUE(f->blnEditMode);

    // Latest due date first, by date and not by text.
    const QString t = dao::formatDate(kToday), s1 = dao::formatDate(d1), s2 = dao::formatDate(d2),
                  s3 = dao::formatDate(d3);
    EXPECT_EQ(column(f, 0), QStringList({t, s1, s2, s2, s3, s3}));
    EXPECT_EQ(column(f, 2), QStringList({"AHMET POS İŞLEMİ HESABA GEÇTİ", "AHMET ÇEK ALACAĞI ÖDEME GÜNÜ",
                                         "BAYİ A.Ş. SENET BORCU ÖDEME GÜNÜ", "AHMET VADELİ SATIŞI ÖDEME GÜNÜ",
                                         "BAYİ A.Ş. VADELİ ALIŞI ÖDEME GÜNÜ", "AHMET POS İŞLEMİ HESAPTAN ÇEKİLECEK"}));
    EXPECT_EQ(column(f, 4), QStringList({"10,00", "0,00", "250,50", "0,00", "59,00", "0,00"}));
    EXPECT_EQ(column(f, 5), QStringList({"0,00", "100,00", "0,00", "212,40", "0,00", "33,33"}));
    EXPECT_EQ(cellText(f->lswWarnings, 1, 3), "ÇEK NO 5  BANKA");
    // In Turkish capitals: "CUMARTESİ", not "CUMARTESI".
    const QLocale turkish(QLocale::Turkish);
    EXPECT_EQ(cellText(f->lswWarnings, 0, 1), turkish.toUpper(turkish.dayName(kToday.dayOfWeek())));
    EXPECT_EQ(f->lblOdenecek->text(), "319,50");
    EXPECT_EQ(f->lblAlinacak->text(), "345,73");

    // Moving the range refills without sound or closing, even when empty; a bound date is included.
    sound::clearPlayed();
    f->dtTarih[1]->setDate(d3);
    waitForFill(f);
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(column(f, 0), QStringList({s3, s3}));
    f->dtTarih[0]->setDate(kToday.addDays(1));
    f->dtTarih[1]->setDate(kToday.addDays(1));
    waitForFill(f);
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(rowCount(f->lswWarnings), 1); // the cheque due tomorrow
    EXPECT_TRUE(sound::playedFiles().isEmpty());

    pressKey(f, KeyEscape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}

// What is to be done is read whole beside a long note, a long account name and all: the İşlem
// column gives up no width to the note.
TEST_F(WarningsTest, TheDueWorkShowsWholeBesideALongNote)
{
    const QString name = QStringLiteral("ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT NAKLİYAT TİC. LTD. ŞTİ.");
    ASSERT_TRUE(db().execute("UPDATE tblCari SET Adi = ? WHERE CariID = '1'", {name}));
    money("1", 3, false, kToday.addDays(-3), "TAHSİL EDİLDİ", "33",
          "KART TAKSİDİ, MAYIS SONUNA KADAR BEKLENECEK, KALANI HASATTAN SONRA ELDEN ÖDENECEK");
    auto f = open(true);
    ASSERT_FALSE(f.isNull());
    ASSERT_EQ(column(f, 2), QStringList{name + " POS İŞLEMİ HESAPTAN ÇEKİLECEK"});
    const QModelIndex cell = f->lswWarnings->model()->index(0, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::ColumnFit::isShownWhole(f->lswWarnings, cell); }, 3000))
        << f->lswWarnings->columnWidth(2) << " px in " << f->lswWarnings->viewport()->width();
    for (const ui::LayoutFinding& found : ui::LayoutFindings(f))
        ADD_FAILURE() << found.control.toStdString() << ": " << found.what.toStdString();
}

// A long fill lets the windows paint while its statements run, and Esc meanwhile stops it and closes
// the list without a message or the warning.
TEST_F(WarningsTest, LongFillPaintsAndEscClosesTheList)
{
    ASSERT_TRUE(db().execute("INSERT INTO tblCariHareket (Tarih, CariID, Tipi, Cikis, Vade, Miktar) "
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
                             "SELECT ?, '1', 3, i % 2, ?, 10 FROM n",
                             {kToday.addDays(-60), kToday.addDays(-1)}));
    QPointer<frmWarnings> f = Screens::get<frmWarnings>();
    // The fill's timer asks the list for a paint as it fires; each paint while the fill runs (no
    // rows yet) asks for another, and the second presses Esc.
    struct Painting : QObject {
        frmWarnings* screen = nullptr;
        int paints = 0;
        bool onWork = false; // the paint came while the fill ran on its own thread
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            QWidget* viewport = screen->lswWarnings->viewport();
            if (watched == screen->tmrInitalize && event->type() == QEvent::Timer)
                viewport->update();
            if (watched != viewport || event->type() != QEvent::Paint || screen->tmrInitalize->isActive()
                || rowCount(screen->lswWarnings) > 0)
                return false;
            if (++paints == 2 && (onWork = data::Work::running()))
                QCoreApplication::postEvent(screen->lswWarnings, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            viewport->update();
            return false;
        }
    } painting;
    painting.screen = f;
    f->tmrInitalize->installEventFilter(&painting);
    f->lswWarnings->viewport()->installEventFilter(&painting);
    f->Show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.isNull() || painting.paints >= 2; }, 10000));
    waitForFill(f);
    EXPECT_GE(painting.paints, 2);
    EXPECT_TRUE(painting.onWork);
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(ui::script::log().isEmpty());
    EXPECT_TRUE(sound::playedFiles().isEmpty());
}

TEST_F(WarningsTest, FailingFillShowsOneMessageAndStops)
{
    money("1", 1, false, kToday, "VADEDE", "100");
    ASSERT_TRUE(db().execute("DROP TABLE tblMalHareketToplam"));
    queueAnswer(Answer::OK);
    auto f = open(true);
    ASSERT_FALSE(f.isNull());
    // Once the message is shown the fill's timer is off, so no second message can follow.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui::script::log().isEmpty(); }, 5000));
    EXPECT_FALSE(f->tmrInitalize->isActive());
    EXPECT_EQ(ui::script::log().size(), 1);
    EXPECT_EQ(rowCount(f->lswWarnings), 1); // what was found before stays
    EXPECT_TRUE(f->lblAlinacak->text().isEmpty());
}

} // namespace
