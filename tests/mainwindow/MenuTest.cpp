/*
 * Checks the main window's menu, toolbar and exit: captions, shortcuts, order, enabled state, and
 * what a click or a close sets off. One table holds the expected menu and two name lists the items
 * enabled without and with a company; the real menu is flattened and compared with them. The exit
 * tests put their own function into exitMaintenance to look at the program's state at that moment.
 * Answers to message boxes are queued before the action that asks, because the question is
 * answered inside that call.
 */
#include "tests/mainwindow/MainWindowFixture.h"

#include "shell/Version.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/frmHakkinda.h"
#include "platform/data/Work.h"

#include <QAction>
#include <atomic>
#include <thread>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace mainwindow_test;
using namespace testing_ui;

namespace {

// One expected menu item. The caption is read as UTF-8 for its Turkish letters, the shortcut as
// Latin-1; an empty shortcut becomes an empty QKeySequence, so the item must then have none.
struct Item {
    const char* name;
    const char* caption;
    const char* shortcut;
};

// Every item in menu order.
const Item kItems[] = {
    {"mnuStokTanitimi", "Yeni İlaç Tanıtımı", "Ctrl+S"},
    {"mnuIlacBilgileriniDuzeltme", "İlaç Bilgilerini Düzeltme", ""},
    {"mnuStokHareketleriDefteri", "İlaç Hareketleri Defteri", "Ctrl+T"},
    {"mnuElimdekiStoklarRaporu", "Elimdeki İlaç Raporu", ""},
    {"mnuStokDegerlendirmeRaporu", "İlaç Değerlendirme Raporu", ""},
    {"mnuStokHarekatRaporu", "İlaç Harekat Raporu", ""},
    {"mnuStokMaliyetKarRaporu", "İlaç Maliyet Kar Raporu", ""},
    {"mnuIlacFiyatRaporu", "İlaç Fiyat Raporu", ""},
    {"mnuIlacMiadRaporu", "İlaç Miad Raporu", ""},
    {"mnuIlacSatisKayitlariRaporu", "İlaç Satış Kayıtları Rapor", ""},
    {"mnuMalAktifMaddeListesi", "Mal Aktif Madde Listesi", ""},
    {"frmBakanlikKontrolFormu", "Bakanlık Kontrol Formu", ""},
    {"mnuVeriAktarimiHazirla", "Veri Aktarım Dosyasi Hazırla", ""},
    {"mnuHizliFiyatGuncelleme", "Hızlı Fiyat Güncelleme", ""},
    {"mnuCariHesapTanitimi", "Yeni Cari Hesap Tanıtımı", "Ctrl+A"},
    {"mnuCariHesapDuzeltme", "Cari Hesap Düzeltme", ""},
    {"mnuYeniCariHareket", "Stoklu Mal Alış/Satış İşlemi", "Ctrl+H"},
    {"mnuYeniStoksuzCariHareket", "Stoksuz Mal Alış/Satış İşlemi", ""},
    {"mnuEskiCariHareketler", "Eski Cari Hareketler", ""},
    {"mnuYeniOdemeTahsilat", "Yeni Ödeme Tahsilat", ""},
    {"mnuHesapYenidenDegerlendir", "Hesap Yeniden Fiyatlandır", ""},
    {"mnuCariHesapDefteri", "Cari Hesap Defteri", "Ctrl+F"},
    {"mnuGecikenOdemeTahsilatlar", "Geciken Ödeme Tahsilatlar", ""},
    {"mnuCarihesapMizani", "Cari Hesap Mizanı", ""},
    {"mnuCariHareketlerRaporu", "Cari Hareketler Raporu", ""},
    {"mnuVadeliTahsilatlar", "Vadeli Ödeme ve Tahsiltlar Raporu", ""},
    {"mnuKasaHesabiTanitimi", "Kasa Hesabı Tanıtımı", "Ctrl+K"},
    {"mnuKasaGelirGiderKaydi", "Kasa Gelir Gider Kaydı", ""},
    {"mnuKasaIslemleriTakibi", "Kasa İşlemleri Takibi", ""},
    {"mnuGunlukKasaRaporu", "Günlük Kasa Raporu", "Ctrl+G"},
    {"mnuBankaHesabiTanitimi", "Banka Hesabı Tanıtımı", "Ctrl+B"},
    {"mnuYeniBankaHareketi", "Yeni Banka Hareketi", ""},
    {"mnuBankaHesapDefteri", "Banka Hesap Defteri", "Ctrl+R"},
    {"mnuCekSenetRapor_0", "Tahsil Edilmiş Çek Senetler Raporu", ""},
    {"mnuCekSenetRapor_1", "Vadedeki Çek Senetler Raporu", "Ctrl+W"},
    {"mnuCekSenetRapor_2", "Bankadaki Çek Senetler Raporu", ""},
    {"mnuCekSenetRapor_3", "Ciro Edilmiş Çek Senetler Raporu", ""},
    {"mnuCekSenetRapor_4", "Karşılıksız Çek Senetler Raporu", "Ctrl+U"},
    {"mnuCekSenetRapor_5", "Bütün Çek Senetler Raporu", ""},
    {"mnuValor", "Evrak Valör Tarihi Hesaplama", ""},
    {"mnuDepoTanitimi", "Depo Tanıtımı", "Ctrl+D"},
    {"mnuDepodanDepoyaTransfer", "Depodan Depoya Transfer", ""},
    {"mnuDepoHareketleriDefteri", "Depo Hareketleri Defteri", ""},
    {"mnuSirketBilgilerim", "Şirket Bilgilerim", "Ctrl+I"},
    {"mnuHesapMakinesi", "Hesap Makinesi", "Ctrl+F2"},
    {"mnuNotDefteri", "Not Defterim", "Ctrl+F3"},
    {"mnuYaziciAyarlari", "Yazıcı Ayarları", "Ctrl+F4"},
    {"mnuProgramSayaci", "Program Sayacı", "Ctrl+F5"},
    {"mnuProgramParametreleri", "Program Parametreleri", ""},
    {"mnuSatisFaturasiAyari", "Satış Faturası Ayarı", ""},
    {"mnuKullaniciAdiveSifre", "Firma Şifresi Değiştir", ""},
    {"mnuVeriTabaniYedekle", "Veritabanı Yedekle", ""},
    {"mnuVeriTabaniniYedektenGeriYukle", "Veritabanını Yedekten Geri Yükle", ""},
    {"mnuAktifFirmaDegistir", "Aktif Firma Değiştir", "Ctrl+F8"},
    {"mnuBaskaFirmayaBilgiAktar", "Yıl Sonu Hesap Devri", ""},
    {"mnuTelesekreterEkrani", "Telesekreter Ekranı", "Ctrl+F11"},
    {"mnuTopluSmsGondermeEkrani", "Toplu SMS Gönderme Ekranı", "Ctrl+F12"},
    {"mnuYardim", "Velmora Yardımı", "Ctrl+F1"},
    {"mnuHakkinda", "Velmora Hakkında", ""},
};

// Items that work before a company is open, and those that need one; every other item waits
// for its screen.
const QStringList kWithoutCompany{"mnuHesapMakinesi", "mnuNotDefteri", "mnuYaziciAyarlari", "mnuYardim", "mnuHakkinda"};
// Looked up by name, so the order here is free, unlike that of kItems. An item in neither list is
// expected disabled in both states, so a new menu item that can be used needs an entry in one of
// them.
const QStringList kWithCompany{"mnuProgramSayaci", "mnuStokTanitimi", "mnuIlacBilgileriniDuzeltme", "mnuHizliFiyatGuncelleme",
                                "mnuGecikenOdemeTahsilatlar", "mnuSirketBilgilerim", "mnuProgramParametreleri",
                                "mnuKullaniciAdiveSifre", "mnuVeriTabaniYedekle", "mnuVeriTabaniniYedektenGeriYukle",
                                "mnuAktifFirmaDegistir", "mnuDepoTanitimi", "mnuDepodanDepoyaTransfer",
                                "mnuDepoHareketleriDefteri", "mnuSatisFaturasiAyari", "mnuCariHesapTanitimi",
                                "mnuCariHesapDuzeltme",
                                "mnuYeniCariHareket", "mnuYeniStoksuzCariHareket", "mnuEskiCariHareketler",
                                "mnuYeniOdemeTahsilat", "mnuKasaHesabiTanitimi", "mnuKasaGelirGiderKaydi",
                                "mnuKasaIslemleriTakibi", "mnuGunlukKasaRaporu", "mnuBankaHesabiTanitimi",
                                "mnuYeniBankaHareketi", "mnuBankaHesapDefteri", "mnuCekSenetRapor_0",
                                "mnuCekSenetRapor_1", "mnuCekSenetRapor_2", "mnuCekSenetRapor_3", "mnuCekSenetRapor_4",
                                "mnuCekSenetRapor_5", "mnuValor",
                                "mnuHesapYenidenDegerlendir", "mnuCariHesapDefteri",
                                "mnuCarihesapMizani", "mnuCariHareketlerRaporu", "mnuVadeliTahsilatlar",
                                "mnuStokHareketleriDefteri", "mnuElimdekiStoklarRaporu",
                                "mnuStokDegerlendirmeRaporu", "mnuStokHarekatRaporu", "mnuStokMaliyetKarRaporu",
                                "mnuIlacFiyatRaporu", "mnuIlacMiadRaporu", "mnuIlacSatisKayitlariRaporu",
                                "mnuMalAktifMaddeListesi", "frmBakanlikKontrolFormu", "mnuVeriAktarimiHazirla",
                                "mnuBaskaFirmayaBilgiAktar",
                                "mnuTelesekreterEkrani", "mnuTopluSmsGondermeEkrani"};

// Walks the menu depth first and returns object names. A submenu is replaced by its own items at
// its place and separators are dropped: A, a submenu of B and C, a separator, then D gives A, B,
// C, D. An action without an object name comes out as an empty string and so breaks the comparison
// with the table.
QStringList itemsInOrder(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->menu())
            out << itemsInOrder(a->menu());
        else if (!a->isSeparator())
            out << a->objectName();
    }
    return out;
}

} // namespace

// The titles are compared with their ampersands, so a changed access key fails here as well as a
// changed word or place.
TEST_F(MainWindowTest, MenuBarHasNineMenusInOrder)
{
    QStringList titles;
    for (QAction* a : main->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&İlaç İşlemleri", "&Cari İşlemler", "&Kasa İşlemleri", "&Banka İşlemleri",
                                   "C&ek Senet", "Depo İşlemleri", "&Parametreler", "&Yardim"}));
}

TEST_F(MainWindowTest, EveryItemHasItsCaptionShortcutPlaceAndState)
{
    QStringList order;
    for (QAction* a : main->menuBar()->actions())
        order << itemsInOrder(a->menu());
    QStringList expectedOrder;
    for (const Item& item : kItems)
        expectedOrder << item.name;
    // One comparison of the whole list catches an item that is missing, added or moved; the loop
    // below looks items up by name and would not notice an extra one or a wrong place.
    EXPECT_EQ(order, expectedOrder);

    // Both states are set explicitly, closed first, so the second round also shows that the call
    // enables what the first had disabled.
    for (bool companyOpen : {false, true}) {
        main->SetCompanyMenusEnabled(companyOpen);
        for (const Item& item : kItems) {
            SCOPED_TRACE(item.name);
            QAction* a = main->menuItem(item.name);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text(), QString::fromUtf8(item.caption));
            EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
            // For example mnuYardim is expected enabled in both rounds, while mnuDepoTanitimi is
            // false with no company and true with one.
            const bool enabled = kWithoutCompany.contains(item.name) || (companyOpen && kWithCompany.contains(item.name));
            EXPECT_EQ(a->isEnabled(), enabled) << "company open: " << companyOpen;
        }
    }
}

TEST_F(MainWindowTest, MainToolbarButtonsRunTheirMenuItems)
{
    const QStringList captions{"Yeni İlaç Kaydet", "İlaç Kayıt Düzelt", "Yeni Cari Kartı", "Cari Kart Düzelt",
                               "Cari Hesap Defteri", "Yeni Fatura", "Kesilmiş Faturalar", "Dosya Gönderme", "Hakkında"};
    QStringList shown;
    for (QAction* a : main->myToolBar->actions())
        shown << a->text();
    // actions() returns separators too, so the lists are equal only if the toolbar has none. That
    // keeps positions and captions in step for the lines below: counted from 0, 7 is "Dosya
    // Gönderme" and 8 is "Hakkında".
    EXPECT_EQ(shown, captions);
    EXPECT_EQ(main->myToolBar->actions().at(8)->toolTip(), "TALNIX Yazılım Velmora Hakkında");
    EXPECT_FALSE(main->myToolBar->actions().at(7)->isEnabled()) << "no company is open";

    main->myToolBar->actions().at(8)->trigger();
    EXPECT_NE(Screens::find<frmHakkinda>(), nullptr);
}

TEST_F(MainWindowTest, ClosingAsksAndOnYesWritesRevisionAndRunsExitMaintenance)
{
    bool maintenance = false;
    // Takes the place of the exit's real maintenance, so the test only notes whether the close got
    // that far.
    main->exitMaintenance = [&] { maintenance = true; };

    queueAnswer(Answer::No);
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(maintenance);
    // No must leave nothing behind: the ini file does not exist yet, which also proves that the
    // revision read further down was written by the second close.
    EXPECT_FALSE(QFile::exists(ProgramIniPath()));
    EXPECT_EQ(ui::script::log().last().title, "Velmora");

    queueAnswer(Answer::Yes);
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(maintenance);
    EXPECT_EQ(ReadProgramIni(ProgramIni::Parametre::Section, ProgramIni::Parametre::Revision), QString::number(CurrentVersion().revision));
    EXPECT_EQ(lastShownText(), "Programdan çıkmak istediğinize eminmisiniz?");
}

// A timer of a screen left open comes due while the exit maintenance closes the company: it does
// not fire (a list's delayed fill would read the closed file and stop the exit with an error box),
// while the closing work's own timers do.
TEST_F(MainWindowTest, ScreensLeftOpenStartNoWorkWhileTheProgramEnds)
{
    frmHakkinda* open = Screens::get<frmHakkinda>();
    open->Show();
    ASSERT_TRUE(open->isLoaded());
    // Being a child of the screen is what makes this the screen's timer; the one started by
    // singleShot in the maintenance belongs to no screen.
    QTimer due(open);
    due.setSingleShot(true);
    bool fired = false;
    QObject::connect(&due, &QTimer::timeout, [&] { fired = true; });
    bool closingTimerFired = false;
    main->exitMaintenance = [&] {
        // Started before the closing timer and with the same zero delay, so waiting for that one
        // runs the event loop while this one is due. Its silence then means it was held back, not
        // that its time had not come.
        due.start(0);
        QTimer::singleShot(0, [&] { closingTimerFired = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return closingTimerFired; }, 5000));
    };
    queueAnswer(Answer::Yes);
    main->close();
    // Needed beside the next check: had the maintenance never run, the screen's timer would not
    // have fired either.
    EXPECT_TRUE(closingTimerFired);
    EXPECT_FALSE(fired);
}

// A close asked for again during the exit's maintenance is refused without the question; a close
// while a work runs asks as ever, and Yes stops the work before the company closes.
TEST_F(MainWindowTest, ClosingDuringWorkAsksAndStopsItFirst)
{
    std::atomic<bool> stopped{false};
    ASSERT_TRUE(data::Work::start<bool>(
        main, nullptr,
        [&stopped](dao::WorkState& state) -> failure::Result<bool> {
            // Ends only when told to stop, so the work is certain to be still running at both
            // closes below, however slow the machine is.
            while (!state.stopped())
                std::this_thread::yield();
            stopped = true;
            return true;
        },
        {}));
    // Counted rather than flagged, so that a second run caused by the nested close would show.
    int maintenances = 0;
    main->exitMaintenance = [&] {
        ++maintenances;
        // Checked inside the maintenance because the order matters: after close() returns, a work
        // stopped too late would look the same.
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(data::Work::running());
        main->close(); // the close box again while the company is closed
    };
    queueAnswer(Answer::No);
    main->close();
    EXPECT_TRUE(main->isVisible());
    // After No the work goes on untouched; only a confirmed exit may stop it.
    EXPECT_TRUE(data::Work::running());

    queueAnswer(Answer::Yes);
    main->close();
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(maintenances, 1);
    // Two entries are the No and the Yes questions; a question from the nested close would make
    // three.
    EXPECT_EQ(ui::script::log().size(), 2) << "the close during the maintenance asked nothing";
    EXPECT_EQ(lastShownText(), "Programdan çıkmak istediğinize eminmisiniz?");
}

TEST_F(MainWindowTest, ShellCommandsWithoutScreens)
{
    queueAnswer(Answer::OK);
    main->menuItem("mnuYardim")->trigger();
    EXPECT_EQ(lastShownText(), "Bu sürümle birlikte yardım dosyası gelmemektedir.");

    // The empty handler does nothing with the dialog; the log entry alone shows that a modal one
    // was opened.
    queueModal([](QWidget*) {});
    main->menuItem("mnuYaziciAyarlari")->trigger();
    EXPECT_EQ(ui::script::log().last().kind, ui::script::Kind::Modal);

    // A calculator in the program folder is the one started.
    const QString marker = QDir(programFolder()).filePath("started");
    QFile calc(QDir(programFolder()).filePath("calc"));
    ASSERT_TRUE(calc.open(QIODevice::WriteOnly));
    calc.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    // Closed before it is started: the script must be written out in full, and a system may refuse
    // to run a file still open for writing.
    calc.close();
    // A newly created file is not executable, so without this bit the script could not be started.
    calc.setPermissions(calc.permissions() | QFile::ExeOwner);
    main->menuItem("mnuHesapMakinesi")->trigger();
    // The script runs as a process of its own, so its marker file appears some time after the
    // trigger; the wait polls for it for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
}
