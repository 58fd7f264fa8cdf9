#include "tests/accounts/AccountData.h"
#include "tests/support/CompanyFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SlowRows.h"
#include "books/KeptFigures.h"
#include "platform/data/Work.h"

#include "platform/dao/Dates.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Script.h"
#include "shell/Globals.h"
#include "shell/MdlAcilis.h"
#include "shell/MdlFirmaAc.h"
#include "tests/support/EngineFixture.h"
#include "shell/frmFirmaSec.h"
#include "yearend/frmFirmaAktarim.h"
#include "yearend/mdlDevirListeleri.h"

#include <algorithm>
#include <csignal>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace testing_ui;
using account_test::money;

namespace {

class FirmaAktarimTest : public CompanyTest {
protected:
    frmFirmaAktarim* open()
    {
        frmFirmaAktarim* f = Screens::get<frmFirmaAktarim>();
        f->Show();
        testing_ui::runEventLoopOnce();
        return f;
    }
    // Data rows of a list with a code in column 2, as "mark|code|..." texts.
    static QStringList rows(QTableView* grid, int lastColumn)
    {
        QStringList out;
        for (int r = 0; r < rowCount(grid); ++r) {
            QStringList cells;
            for (int c = 1; c <= lastColumn; ++c)
                cells << cellText(grid, r, c);
            out << cells.join('|');
        }
        return out;
    }
    static QString header(QTableView* grid, int column)
    {
        return grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    // A click on an option, and the lists' fills it starts run to their end.
    static void clickAndFill(QAbstractButton* button)
    {
        button->click();
        EXPECT_TRUE(waitForWorkEnd(20000));
    }
    static void setCell(QTableView* grid, int row, int column) { grid->setCurrentIndex(grid->model()->index(row, column)); }
    QString target(const QString& code)
    {
        const QString folder = programFolder() + "/" + code;
        QDir().mkpath(folder);
        return folder + "/" + code + ".mdb";
    }
    qint64 registered(const QString& code)
    {
        return dao::Database::open(RegistryPath()).scalar("SELECT COUNT(*) FROM tblFirma WHERE FirmaID = ?", {code}).asLong();
    }
    // The fixture's company on the screen with the year-end options, path chosen as the target and the
    // confirmation and the registration answered Evet.
    frmFirmaAktarim* yearEndInto(const QString& path)
    {
        fixture();
        frmFirmaAktarim* f = open();
        clickAndFill(f->optOptions[0]);
        queuePath(path);
        queueAnswer(Answer::Yes);
        queueAnswer(Answer::Yes);
        return f;
    }
    // The question before a run that leaves today's movements in the old company.
    static QString kalanlarSorusu(const QString& sayilar)
    {
        const QString gun = dao::formatDate(QDate::currentDate());
        return "Eski firmada " + gun + " ve sonraki günlere ait " + sayilar + " var. Devir " + gun
            + " gününden önceki bilgileri aktarır; bu hareketler yeni firmaya aktarılmayacak, eski firmada kalacaktır. "
              "Aktarıma devam etmek istiyormusunuz?";
    }
    // Batches enough for a stock list's fill to outlast a few paints, one line each in document 1,
    // written at once: of item (an expression of the line's number i) or of 3,000 items.
    void addBatches(const char* item = "'S' || (i % 3000)")
    {
        dao::Transaction tx(db());
        const failure::Result<QStringList> triggers = SuspendKeptFigures(db());
        ASSERT_TRUE(triggers.ok());
        ASSERT_TRUE(db().execute(QStringLiteral("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, SarjNo) "
                                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
                                                "SELECT 1, %1, 1, 100, 'L' || i FROM n")
                                     .arg(QLatin1String(item))));
        ASSERT_TRUE(RestoreKeptFigures(db(), triggers.value()).ok());
        ASSERT_TRUE(tx.commit());
    }

    void fixture()
    {
        using namespace account_test;
        ASSERT_TRUE(db().execute("UPDATE tblSirketim SET SirketAdi = 'TARIM LTD', Yetkili = 'ALİ'"));
        strSirketAdi = "TARIM LTD";
        addAccount(db(), "K1", "BORÇLU ÇİFTÇİ", QStringLiteral("MÜŞTERİ"), 1.0);
        addAccount(db(), "K2", "ALACAKLI BAYİ");
        addAccount(db(), "K3", "SIFIR");
        const QDate bugun = QDate::currentDate();
        const QDate elevenDaysAgo = bugun.addDays(-11); // ten days of interest before today
        addStockless(db(), "K1", elevenDaysAgo, elevenDaysAgo, true, 1, 150);
        addStockless(db(), "K2", elevenDaysAgo, {}, false, 1, 150); // and 20 of goods below
        addStockless(db(), "K3", bugun, {}, true, 1, 999);         // today's belong to the new year
        ASSERT_TRUE(db().execute("INSERT INTO tblStok (StokID, Adi, Ambalaji) VALUES ('S1', 'BİR', '1 LT'), ('S2', 'İKİ', '')"));
        ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Cikis, Tarih) VALUES (1, 'K2', 1, 0, '2025-01-01')"));
        ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, SarjNo) VALUES (1, 'S1', 2.5, ?, 'A')",
                                 {money(8)}));
        ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Cikis, Tarih) VALUES (2, 'K1', 1, 1, ?)",
                                 {bugun.toString(Qt::ISODate)}));
        ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, SarjNo) VALUES (2, 'S1', 1, 0, 'A')"));
        ASSERT_TRUE(db().execute("INSERT INTO tblKasaIslem (KasaID, Tarih, Gelir, Gider) VALUES (1, ?, ?, 0), (1, ?, ?, 0)",
                                 {bugun.addDays(-1).toString(Qt::ISODate), money(300), bugun.toString(Qt::ISODate), money(77)}));
    }
};

TEST_F(FirmaAktarimTest, OpensWithOwnChoicesThePurgeOptionsLockedAndAnEmptyAccountList)
{
    frmFirmaAktarim* f = open();
    EXPECT_EQ(f->windowTitle(), "Firmadan Firmaya Bilgi Aktarımı");
    EXPECT_TRUE(f->optOptions[1]->isChecked());
    EXPECT_FALSE(f->optOptions[0]->isChecked());
    const QList<int> locked{5, 8, 10, 11, 12};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(f->chkChecks[i]->isChecked(), locked.contains(i)) << i;
        EXPECT_EQ(f->chkChecks[i]->isEnabled(), !locked.contains(i)) << i;
    }
    EXPECT_EQ(rowCount(f->msCariGrid), 1);
    EXPECT_EQ(header(f->msCariGrid, 2), "CARİ KODU");
    EXPECT_EQ(header(f->msCariGrid, 6), "DURUMU");
    EXPECT_FALSE(f->pbWait->isVisible());
    EXPECT_TRUE(f->msCariGrid->isVisible());
    EXPECT_FALSE(f->msIlacGrid->isVisible());
}

TEST_F(FirmaAktarimTest, YearEndTicksFifteenOptionsAndFillsBothListsOwnChoiceClearsThemAndKeepsTheLists)
{
    fixture();
    frmFirmaAktarim* f = open();
    clickAndFill(f->optOptions[0]);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(f->chkChecks[i]->isChecked(), i != 14) << i;
    // By name; the interest is in, since its option is ticked.
    EXPECT_EQ(rows(f->msCariGrid, 6),
              QStringList({"ş|K2|ALACAKLI BAYİ||170,00|ALACAKLI", "ş|K1|BORÇLU ÇİFTÇİ||165,00|BORÇLU", "ş|K3|SIFIR||0,00|ALACAKLI"}));
    EXPECT_EQ(rows(f->msIlacGrid, 7), QStringList({"ş|S1|BİR|1 LT|8|2,5|A", "ş|S2|İKİ||0||"}));
    EXPECT_EQ(f->msIlacGrid->currentIndex().column(), 1);

    clickAndFill(f->optOptions[1]);
    for (int i = 0; i < 16; ++i)
        EXPECT_FALSE(f->chkChecks[i]->isChecked()) << i;
    EXPECT_EQ(rowCount(f->msCariGrid), 3);
    EXPECT_EQ(rowCount(f->msIlacGrid), 2);
    EXPECT_FALSE(f->pbWait->isVisible());
}

TEST_F(FirmaAktarimTest, TheInterestEntersTheBalancesOnlyWhileItsOptionIsTicked)
{
    fixture();
    frmFirmaAktarim* f = open();
    EXPECT_EQ(f->lblCariTarihi->text(), "");
    clickAndFill(f->chkChecks[1]);
    EXPECT_EQ(cellText(f->msCariGrid, 1, 5), "150,00");
    // The list names the day its balances and interest are taken at: the one before the transfer.
    EXPECT_EQ(f->lblCariTarihi->text(),
              "Bakiyeler ve vade farkları " + dao::formatDate(QDate::currentDate().addDays(-1)) + " günü sonuna göredir.");
    EXPECT_TRUE(f->lblCariTarihi->isVisible());
    clickAndFill(f->chkChecks[15]);
    EXPECT_EQ(cellText(f->msCariGrid, 1, 5), "165,00");
    clickAndFill(f->chkChecks[15]);
    EXPECT_EQ(cellText(f->msCariGrid, 1, 5), "150,00");
    EXPECT_EQ(cellText(f->msCariGrid, 1, 6), "BORÇLU");
}

// The stock list's fill keeps the window painting with the bar moving forward; Esc stops it, the list
// stays empty and its option off, and ticking it again fills it.
TEST_F(FirmaAktarimTest, AStockListFillPaintsAndEscStopsItWithTheListEmptyAndItsOptionOff)
{
    ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Cikis, Tarih) VALUES (1, 'K1', 1, 0, '2025-01-01')"));
    ASSERT_TRUE(db().execute("INSERT INTO tblStok (StokID, Adi) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                             "SELECT 'S' || i, 'KART ' || i FROM n"));
    addBatches();
    frmFirmaAktarim* f = open();
    QCheckBox* option = f->chkChecks[frmFirmaAktarim::IlacBilgileri];
    ASSERT_FALSE(option->isChecked());

    // Each paint of the bar asks for another while the fill runs; once the bar has moved, Esc.
    struct Painting : QObject {
        QWidget* target = nullptr;
        int paints = 0;
        bool pressed = false;
        QList<int> shown; // the bar's value at each paint, while it tells how far
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* bar = static_cast<QProgressBar*>(watched);
            if (event->type() != QEvent::Paint || !bar->isVisible())
                return false;
            if (bar->maximum() > 0)
                shown << bar->value();
            ++paints;
            if (!pressed && shown.size() >= 3 && shown.last() > shown.first()) {
                pressed = true;
                QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            }
            bar->update(); // and asks for the next
            return false;
        }
    } painting;
    painting.target = f->msIlacGrid;
    f->prgAktarim->installEventFilter(&painting);
    queueAnswer(Answer::OK);
    clickAndFill(option);
    f->prgAktarim->removeEventFilter(&painting);
    EXPECT_EQ(lastShownText(), frmFirmaAktarim::kDolumDurduMesaji);
    EXPECT_GE(painting.paints, 3);
    ASSERT_GE(painting.shown.size(), 3);
    EXPECT_LT(painting.shown.first(), painting.shown.last());
    EXPECT_TRUE(std::is_sorted(painting.shown.begin(), painting.shown.end()));
    EXPECT_FALSE(option->isChecked());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + kDevirIlacTablosu).asLong(), 0);
    EXPECT_TRUE(f->prgAktarim->isHidden());
    EXPECT_FALSE(f->pbWait->isVisible());
    EXPECT_EQ(Screens::find<frmFirmaAktarim>(), f); // Esc stopped the fill, not the screen

    clickAndFill(option);
    EXPECT_TRUE(option->isChecked());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + kDevirIlacTablosu).asLong(), 150000); // 3,000 cards of 50 batches
}

// Esc in the year-end options' fill of both lists at once stops the whole fill: neither list is
// filled, the user is told once, and the transfer is refused until both lists are filled again.
TEST_F(FirmaAktarimTest, EscInTheYearEndFillStopsBothListsAndTheTransferIsRefusedUntilTheyAreFilledAgain)
{
    fixture();
    addBatches("'S1'");
    frmFirmaAktarim* f = open();
    struct EscOnPaint : QObject {
        QWidget* target = nullptr;
        bool pressed = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !pressed && static_cast<QWidget*>(watched)->isVisible()) {
                pressed = true;
                QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            }
            return false;
        }
    } esc;
    esc.target = f->msIlacGrid;
    f->prgAktarim->installEventFilter(&esc);
    queueAnswer(Answer::OK);
    clickAndFill(f->optOptions[0]);
    f->prgAktarim->removeEventFilter(&esc);
    ASSERT_TRUE(esc.pressed);
    EXPECT_EQ(lastShownText(), frmFirmaAktarim::kDolumDurduMesaji);
    EXPECT_EQ(ui::script::texts().count(frmFirmaAktarim::kDolumDurduMesaji), 1);
    for (int list : {frmFirmaAktarim::IlacBilgileri, frmFirmaAktarim::CariHesapBilgileri})
        EXPECT_FALSE(f->chkChecks[list]->isChecked()) << list;
    EXPECT_TRUE(f->chkChecks[frmFirmaAktarim::Kasa]->isChecked()); // the other options are ticked as always
    EXPECT_EQ(rowCount(f->msCariGrid), 1); // header's empty row only: never filled
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + kDevirIlacTablosu).asLong(), 0);
    EXPECT_FALSE(f->pbWait->isVisible());

    // Aktar asks for no file while a list is unfilled.
    queueAnswer(Answer::OK);
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(lastShownText(), frmFirmaAktarim::kListelerEksikMesaji);
    EXPECT_EQ(ui::script::pending(), 0);

    // One list filled again is not enough; both are.
    clickAndFill(f->chkChecks[frmFirmaAktarim::CariHesapBilgileri]);
    EXPECT_EQ(rowCount(f->msCariGrid), 3);
    queueAnswer(Answer::OK);
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(lastShownText(), frmFirmaAktarim::kListelerEksikMesaji);
    clickAndFill(f->chkChecks[frmFirmaAktarim::IlacBilgileri]);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM " + kDevirIlacTablosu).asLong(), 150002); // S1 in 150,001 batches, S2
    queuePath(QString()); // the file dialog comes: cancelled
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(ui::script::pending(), 0);
    EXPECT_TRUE(ui::script::unexpected().isEmpty());
}

// Lists that cannot be written for a full disk under the company say so in the program's own
// sentence, once for both.
TEST_F(FirmaAktarimTest, ListsOnAFullDiskSayOnceThatTheirScratchFileCouldNotBeWritten)
{
    fixture();
    testing_disk::FullDisk disk("size=4m", false);
    if (!disk.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    ASSERT_TRUE(db().execute("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(QFile::copy(dbAktifFirma.path(), disk.path() + "/TEST.mdb"));
    SetFirmaContext("TEST", disk.path() + "/");
    ASSERT_TRUE(dbAktifFirma.reopen(aktifFirma.files().dbPath));
    ASSERT_TRUE(dbAktifFirma.isOpen());
    frmFirmaAktarim* f = open();
    disk.fill();
    queueAnswer(Answer::OK);
    clickAndFill(f->optOptions[0]);
    const QStringList told = ui::script::texts();
    EXPECT_EQ(told.filter("Liste için geçici dosya yazılamadı.").size(), 1) << told.join("|").toStdString();
    EXPECT_EQ(told.size(), 1) << told.join("|").toStdString();
    f->Unload();
    dbAktifFirma.close();
}

TEST_F(FirmaAktarimTest, SpaceFlipsTheMarkAndDigitsTypedIntoTheStockListAreShownAsAmounts)
{
    fixture();
    frmFirmaAktarim* f = open();
    clickAndFill(f->chkChecks[1]);
    f->msCariGrid->setFocus();
    setCell(f->msCariGrid, 0, 1);
    pressKey(f->msCariGrid, ' ');
    EXPECT_EQ(cellText(f->msCariGrid, 0, 1), "q");
    pressQtKey(f->msCariGrid, Qt::Key_Return);
    EXPECT_EQ(cellText(f->msCariGrid, 0, 1), "ş");
    setCell(f->msCariGrid, 0, 3);
    pressKey(f->msCariGrid, ' ');
    EXPECT_EQ(cellText(f->msCariGrid, 0, 1), "ş");

    clickAndFill(f->chkChecks[0]);
    f->tsTabs->setCurrentIndex(1);
    EXPECT_TRUE(f->msIlacGrid->isVisible());
    f->msIlacGrid->setFocus();
    setCell(f->msIlacGrid, 1, 6);
    typeText(f->msIlacGrid, "12x");
    EXPECT_EQ(cellText(f->msIlacGrid, 1, 6), "12");
    setCell(f->msIlacGrid, 1, 5);
    EXPECT_EQ(cellText(f->msIlacGrid, 1, 6), "12,00");
    pressQtKey(f->msIlacGrid, Qt::Key_Backspace);
    EXPECT_EQ(cellText(f->msIlacGrid, 1, 5), "");
    setCell(f->msIlacGrid, 1, 1);
    EXPECT_EQ(cellText(f->msIlacGrid, 1, 5), "0");
}

TEST_F(FirmaAktarimTest, AfterAltYFillsTheListsAltAStillReachesAktar)
{
    fixture();
    frmFirmaAktarim* f = open();
    QApplication::setActiveWindow(f->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
    f->optOptions[1]->setFocus();
    pressKey(f->optOptions[1], 'Y', AltMask);
    ASSERT_TRUE(f->optOptions[0]->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([f] { return f->isAncestorOf(QApplication::focusWidget()); }, 5000))
        << "the focus is back on the screen once the lists are filled";

    queuePath("");
    pressKey(QApplication::focusWidget(), 'A', AltMask);
    EXPECT_EQ(shownTexts(), QStringList{"Bilgi aktarılacak Firmanın dosyasını ve yolunu belirleyiniz."});
}

// Esc and Alt+K close the screen; the stock tab has a letter of its own.
TEST_F(FirmaAktarimTest, EscAndAltKCloseTheScreenAltTShowsTheStockList)
{
    for (const auto& [key, shift] : {std::pair{int(KeyEscape), 0}, std::pair{int('K'), int(AltMask)}}) {
        frmFirmaAktarim* f = open();
        QApplication::setActiveWindow(f->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(f->window()));
        f->optOptions[1]->setFocus();
        if (shift == 0) {
            pressKey(f->optOptions[1], 'T', AltMask);
            EXPECT_EQ(f->tsTabs->currentIndex(), 1);
            EXPECT_TRUE(f->msIlacGrid->isVisible());
        }
        pressKey(QApplication::focusWidget(), key, shift);
        EXPECT_TRUE(QTest::qWaitFor([] { return Screens::find<frmFirmaAktarim>() == nullptr; })) << key;
    }
}

TEST_F(FirmaAktarimTest, CancellingTheDialogOrTheConfirmationChangesNothing)
{
    frmFirmaAktarim* f = open();
    queuePath("");
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    const QString path = target("YIL2026");
    queuePath(path);
    queueAnswer(Answer::No);
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(lastShownText(), "Bu seçeneklerle bilgilerin aktarılmasını istiyormusunuz?");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(f->isVisible());
}

// A target that another copy of the program has open is refused before any question.
TEST_F(FirmaAktarimTest, ATargetInUseIsRefusedBeforeAnyQuestion)
{
    frmFirmaAktarim* f = open();
    const QString path = target("ACIK");
    ASSERT_TRUE(db().execute("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(QFile::copy(dbAktifFirma.path(), path));
    dao::Database other = dao::Database::open(path);
    ASSERT_TRUE(other.isOpen());
    queuePath(path);
    queueAnswer(Answer::OK);
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(ui::script::texts(), (QStringList{"Bilgi aktarılacak Firmanın dosyasını ve yolunu belirleyiniz.",
                                                QDir::toNativeSeparators(path) + " başka bir program tarafından kullanılıyor."}));
    EXPECT_EQ(ui::script::pending(), 0);
}

TEST_F(FirmaAktarimTest, TheOpenCompanysOwnFileIsRefusedAndAnExistingFileKeptOnNo)
{
    frmFirmaAktarim* f = open();
    queuePath(aktifFirma.files().dbPath.toLower());
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    ASSERT_FALSE(ui::script::log().isEmpty());
    EXPECT_EQ(ui::script::log().last().text, "Seçtiğiniz veritabanı şu an kullanılan veritabanıyla aynı olamaz");
    EXPECT_EQ(ui::script::log().last().title, "Veritabanı Seçimi");

    const QString path = target("VAR");
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("eski");
    existing.close();
    queuePath(path);
    queueAnswer(Answer::Yes);
    queueEnter(); // Hayır by default
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(lastShownText(), path + " isimli dosya zaten var. Üzerine kaydedeyim mi?");
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "eski");
}

TEST_F(FirmaAktarimTest, AYearEndRunCarriesEverythingRegistersTheCompanyAndItOpensFromTheCompanySelection)
{
    const QString path = target("YIL2026");
    // A batch sold beyond what came in: the stock compares the batches on hand, and the box names it apart.
    ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, Cikis, Tarih) VALUES (3, 'K1', 1, 1, '2025-01-02')"));
    ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, SarjNo) VALUES (3, 'S2', 4, 0, 'B')"));
    frmFirmaAktarim* f = yearEndInto(path);
    queueAnswer(Answer::Yes); // today's movements stay behind
    queueAnswer(Answer::OK);
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    // What the old company held before today and what the new one holds, side by side.
    EXPECT_EQ(shownTexts().mid(shownTexts().size() - 4),
              QStringList({"Bu seçeneklerle bilgilerin aktarılmasını istiyormusunuz?",
                           "Bu veraitabanını kayıtlı firmalar listesine eklemek istiyormusunuz?",
                           kalanlarSorusu("1 mal hareketi, 1 stoksuz hareket, 1 kasa işlemi"),
                           "Seçili kayıtlar başarıyla aktarıldı.\n\n" + dao::formatDate(QDate::currentDate())
                               + " ÖNCESİ : ESKİ FİRMA / YENİ FİRMA\n"
                                 "CARİ HESAPLAR : -5,00 / -5,00\nKASA : 300,00 / 300,00\nBANKA : 0,00 / 0,00\n"
                                 "STOK MİKTARI : 2,50 / 2,50\nAKTARILMAYAN EKSİ STOK : -4,00"}));
    EXPECT_EQ(ui::script::log().last().icon, ui::Icon::Information);
    EXPECT_TRUE(QTest::qWaitFor([] { return Screens::find<frmFirmaAktarim>() == nullptr; }));
    EXPECT_EQ(registered("YIL2026"), 1);

    {
        dao::Database yeni = dao::Database::open(path);
        ASSERT_TRUE(yeni.isOpen());
        EXPECT_EQ(yeni.scalar("SELECT COUNT(*) FROM tblCari").asLong(), 4); // with the carry-over supplier
        EXPECT_EQ(yeni.scalar("SELECT Tutar FROM tblStoksuzHareketUst WHERE CariID = 'K1'").asCurrency(), dao::Currency::fromUnits(165));
        EXPECT_EQ(yeni.scalar("SELECT Gelir FROM tblKasaIslem WHERE KasaID = 1").asCurrency(), dao::Currency::fromUnits(300));
        EXPECT_DOUBLE_EQ(yeni.scalar("SELECT Adet FROM tblMalHareketAlt WHERE StokID = 'S1'").asDouble(), 2.5);
    }

    // The new company is offered at the next choice of company, as a valid company database.
    frmFirmaSec* sec = Screens::get<frmFirmaSec>();
    sec->Show();
    testing_ui::runEventLoopOnce();
    const auto items = sec->lsFirma->findItems("YIL2026", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    sec->lsFirma->setCurrentItem(items.first());
    const QLabel* info = sec->findChild<QLabel*>("lblPath");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->text().endsWith(QDir::toNativeSeparators(path))) << info->text().toStdString();
}

// Movements of the transfer day are named before the run; Enter keeps everything as it was.
TEST_F(FirmaAktarimTest, MovementsOfTheDayAreToldBeforeTheRunAndEnterStopsIt)
{
    const QString path = target("YIL2026");
    frmFirmaAktarim* f = yearEndInto(path);
    queueEnter();
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    const ui::script::Shown& asked = ui::script::log().last();
    EXPECT_EQ(asked.text, kalanlarSorusu("1 mal hareketi, 1 stoksuz hareket, 1 kasa işlemi"));
    EXPECT_EQ(asked.title, "Aktarım Onay");
    EXPECT_EQ(asked.defaultButton, ui::DefaultNo);
    EXPECT_EQ(asked.answer, Answer::No);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(registered("YIL2026"), 0);
    EXPECT_TRUE(f->isVisible());
    const QLabel* said = f->findChild<QLabel*>("lblSonuc");
    ASSERT_TRUE(said);
    EXPECT_TRUE(said->isVisible());
    EXPECT_EQ(said->text(), "Aktarım yapılmadı; yeni firmaya hiçbir şey yazılmadı.");

    // Without a balance or quantity to carry, nothing is left behind and nothing is asked.
    ui::script::reset();
    clickAndFill(f->optOptions[1]);
    clickAndFill(f->chkChecks[frmFirmaAktarim::CariHesapBilgileri]);
    queuePath(path);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(shownTexts(), QStringList({"Bilgi aktarılacak Firmanın dosyasını ve yolunu belirleyiniz.",
                                         "Bu seçeneklerle bilgilerin aktarılmasını istiyormusunuz?",
                                         "Bu veraitabanını kayıtlı firmalar listesine eklemek istiyormusunuz?",
                                         "Seçili kayıtlar başarıyla aktarıldı."}));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(FirmaAktarimTest, TheSuccessMessageListsWhatCouldNotBeCarried)
{
    fixture();
    frmFirmaAktarim* f = open();
    clickAndFill(f->chkChecks[1]);
    clickAndFill(f->chkChecks[7]);
    queuePath(target("YIL2026"));
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(lastShownText(), "Seçili kayıtlar başarıyla aktarıldı.\n\n"
                               "Tanıtılmış bir kasa hesabı bulunmadığından cari hesap bakiyeleri aktarılamıyor.\n\n"
                                   + dao::formatDate(QDate::currentDate())
                                   + " ÖNCESİ : ESKİ FİRMA / YENİ FİRMA\nCARİ HESAPLAR : -20,00 / 0,00");
}

TEST_F(FirmaAktarimTest, AFailedRunShowsTheErrorKeepsTheScreenAndASecondRunSucceeds)
{
    fixture();
    ASSERT_TRUE(db().execute("CREATE TRIGGER ariza BEFORE INSERT ON tblStoksuzHareketUst BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"));
    frmFirmaAktarim* f = open();
    clickAndFill(f->chkChecks[4]);
    clickAndFill(f->chkChecks[1]);
    clickAndFill(f->chkChecks[7]);
    const QString path = target("YIL2026");
    queuePath(path);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_TRUE(lastShownText().contains("disk dolu"));
    EXPECT_EQ(ui::script::log().last().icon, ui::Icon::None);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->fraChecks->isEnabled());
    EXPECT_FALSE(f->pbWait->isVisible());
    // Drawn markers, no letters of a symbol font: step 1 done, step 4 stopped while it ran.
    EXPECT_EQ(f->lblStatus[1]->accessibleName(), "TAMAM");
    EXPECT_EQ(f->lblStatus[4]->accessibleName(), "AKTARILIYOR");
    for (int i : {1, 4}) {
        EXPECT_TRUE(f->lblStatus[i]->text().isEmpty());
        EXPECT_FALSE(f->lblStatus[i]->pixmap().isNull());
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(registered("YIL2026"), 0);

    ASSERT_TRUE(db().execute("DROP TRIGGER ariza"));
    queuePath(path);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    f->cmdCommand[0]->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(lastShownText(), "Seçili kayıtlar başarıyla aktarıldı.\n\n" + dao::formatDate(QDate::currentDate())
                                   + " ÖNCESİ : ESKİ FİRMA / YENİ FİRMA\nCARİ HESAPLAR : -20,00 / -20,00");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(registered("YIL2026"), 1);
}

} // namespace

namespace {

// A year-end run killed while it wrote its new file leaves that file and its lock in the company
// folder: the next start removes them and keeps every other file.
TEST_F(FirmaAktarimTest, TheNextStartRemovesWhatAKilledRunLeftInTheCompanyFolder)
{
    const QDir folder = QFileInfo(dbAktifFirma.path()).absoluteDir();
    for (const char* name : {"Y2027.mdb.tmp", "Y2027.mdb.tmp.part", "notlar.tmp", "Y2026.mdb"}) {
        QFile f(folder.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(62 * 1024, 'x'));
    }
    testing_engine::leaveDeadLock(folder.filePath("Y2027.mdb.ldb"));
    // The lists' folder of a screen killed while it filled them, and another company's.
    for (const char* list : {"TEST.Liste-a1B2c3/cari-1.db", "DIGER.Liste-a1B2c3/cari-1.db"}) {
        ASSERT_TRUE(folder.mkpath(QFileInfo(list).path()));
        QFile f(folder.filePath(list));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(62 * 1024, 'x'));
    }
    const QStringList kept = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)
                                 .filter(QRegularExpression("^(?!Y2027|TEST\\.Liste)"));

    ASSERT_TRUE(OpenActiveCompany());
    for (const QString& name : kept)
        EXPECT_TRUE(folder.exists(name)) << name.toStdString();
    for (const char* name : {"Y2027.mdb.tmp", "Y2027.mdb.tmp.part", "Y2027.mdb.ldb", "TEST.Liste-a1B2c3"})
        EXPECT_FALSE(folder.exists(name)) << name;
}

// A year-end run killed anywhere (copying, filling, compacting the new file) into a folder of its own
// leaves its files there; the next start removes all of them, and the run's note with them.
TEST_F(FirmaAktarimTest, TheNextStartRemovesWhatAKilledRunLeftInItsTargetFolder)
{
    fixture();
    const QString path = target("YIL2026");
    const QDir folder = QFileInfo(path).absoluteDir();
    const QDir company(aktifFirma.files().folder);
    const auto companyFiles = [&company] {
        QStringList files = company.entryList(QDir::Files | QDir::Hidden, QDir::Name);
        files.removeAll("TEST.ldb"); // held while the company is open
        files.removeAll("TEST.mdb-wal"); // its log and the log's index, while it is open
        files.removeAll("TEST.mdb-shm");
        files.removeAll("TEST.ini"); // where the run notes its folder
        return files.join(' ').toStdString();
    };
    const std::string before = companyFiles();
    const struct {
        int dieAt;    // the percent at which the run kills itself; 101: never
        int killedAt; // the test kills it once it reports this percent; -1: never
    } kills[] = {{0, -1}, {5, -1}, {10, -1}, {95, -1}, {101, 95}};
    for (const auto& k : kills) {
        SCOPED_TRACE(testing::Message() << "die at " << k.dieAt << ", killed at " << k.killedAt);
        dbAktifFirma.close();
        QProcess child;
        QStringList args{aktifFirma.files().dbPath, path, QString::number(k.dieAt)};
        if (k.killedAt >= 0)
            args << QString::number(k.killedAt); // the run waits there for the kill
        child.start(YEAREND_RUN_CHILD, args);
        ASSERT_TRUE(child.waitForStarted());
        if (k.killedAt >= 0) {
            QByteArray out;
            while (!out.contains(QByteArray::number(k.killedAt) + "\n") && child.waitForReadyRead(30000))
                out += child.readAllStandardOutput();
            ::kill(pid_t(child.processId()), SIGKILL);
        }
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_FALSE(folder.entryList(QDir::Files | QDir::Hidden).isEmpty()); // the kill left something

        ASSERT_TRUE(OpenActiveCompany());
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(), "");
        EXPECT_EQ(companyFiles(), before);
        EXPECT_EQ(ReadFirmaIni("YilSonu", "Hedef"), "");
    }
}

// Esc during a run stops it: nothing is written, nothing registered, the screen stays.
// The run goes on a work while the window goes on; Esc in the middle of a long statement stops
// it at once, and the run leaves nothing.
TEST_F(FirmaAktarimTest, EscStopsARunWithNothingWritten)
{
    const QString path = target("YIL2026");
    frmFirmaAktarim* f = yearEndInto(path);
    // The new company's accounts take long to write, as a large company's lines do.
    ASSERT_TRUE(testing_engine::slowRows(db(), "tblCari", "INSERT", 100000000));
    queueAnswer(Answer::Yes); // today's movements stay behind
    queueAnswer(Answer::OK);
    f->cmdCommand[0]->click();
    ASSERT_TRUE(data::Work::running()) << "the window waited for the run";
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->prgAktarim->value() >= 5; }, 20000));
    QElapsedTimer esc;
    esc.start();
    pressQtKey(f->msCariGrid, Qt::Key_Escape);
    ASSERT_TRUE(waitForWorkEnd(20000));
    EXPECT_LT(esc.elapsed(), 1000);
    EXPECT_EQ(lastShownText(), "Aktarım durduruldu; yeni firmaya hiçbir şey yazılmadı.");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
    EXPECT_EQ(registered("YIL2026"), 0);
    EXPECT_EQ(Screens::find<frmFirmaAktarim>(), f); // still open, ready for another run
    EXPECT_TRUE(f->cmdCommand[1]->isEnabled());
    EXPECT_TRUE(f->prgAktarim->isHidden());
}

} // namespace
