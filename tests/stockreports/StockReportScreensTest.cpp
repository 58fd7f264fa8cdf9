#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/printer/CharPrinter.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "shell/FrmUyarilar.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "stock/frmStokBul.h"
#include "stock/mdlStok.h"
#include "stockreports/frmAktarim.h"
#include "stockreports/frmAktifMaddeListesi.h"
#include "stockreports/frmBakanlikformu.h"
#include "stockreports/frmIlacSatisKayitRaporu.h"
#include "stockreports/frmMiadiGecenlerRapori.h"
#include "platform/data/Work.h"
#include "platform/dao/StatementWatch.h"
#include "stockreports/frmStokDefteri.h"
#include "stockreports/frmStokMaliyetKarRaporu.h"
#include "stockreports/frmStokRaporu.h"
#include "tests/goods/GoodsData.h"
#include "tests/support/CompanyFixture.h"
#include "tests/support/SlowRows.h"
#include "tests/support/StockFinder.h"
#include "tests/support/UiHelpers.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <functional>

using namespace testing_ui;

namespace {

using goods_test::addAccount;
using goods_test::addCard;
using goods_test::addDocument;

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Calls back whenever a widget paints itself.
class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget* widget, std::function<void()> onPaint) : m_widget(widget), m_onPaint(std::move(onPaint))
    {
        widget->installEventFilter(this);
    }
    ~PaintWatcher() override { m_widget->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            m_onPaint();
        return false;
    }

private:
    QWidget* m_widget;
    std::function<void()> m_onPaint;
};

class StockReportScreensTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        const QDir reports(programFolder() + "/Reports");
        ASSERT_TRUE(reports.mkpath("."));
        for (const QFileInfo& f : QDir(VELMORA_SOURCE_DIR "/assets/Reports").entryInfoList({"*.rpt"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(f.filePath(), reports.filePath(f.fileName())));
        strTutarFormat = QStringLiteral("##,##0.00");
        RptGenel().setPrintDate(QDate(2026, 5, 4));

        addAccount(db(), "1", "ALİ VELİ");
        addAccount(db(), "2", "AYŞE");
        addCard(db(), {"A1", "ALFA", 4, 10});
        addCard(db(), {"B2", "BETA", 2, 5});
        addCard(db(), {"C3", "GAMA"});
        exec("UPDATE tblStok SET Grup = 'HERBİSİT', AktifMadde = 'GLİFOSAT' WHERE StokID = 'A1'");
        exec("UPDATE tblStok SET Silindi = 1 WHERE StokID = 'C3'");
        buy = addDocument(db(), "1", false, {{"A1", 10, "S1", nullptr, "01.01.2026", "31.12.2026", 4}, {"B2", 4, nullptr, nullptr, nullptr, "yok", 2}},
                          "2026-01-10");
        sale = addDocument(db(), "2", true, {{"A1", 3, "S1", "SÜNE", nullptr, "31.12.2026", 10}, {"B2", 4, nullptr, nullptr, nullptr, nullptr, 5}},
                           "2026-02-01");
        exec("UPDATE tblMalHareketUst SET Resmi = 1, Urun = 'PAMUK', Donum = '20' WHERE HareketID IN (?, ?)", {buy, sale});
    }

    void TearDown() override
    {
        EXPECT_TRUE(testing_ui::waitForWorkEnd());
        if (RptGenel().lastPreview())
            RptGenel().lastPreview()->close();
        printer::defaultPrinter().setOutput(printer::CharPrinter::Output::DefaultPrinter);
        frmAktarim::OpenFolder = {};
        CompanyTest::TearDown();
    }

    void exec(const QString& sql, const dao::Params& params = {})
    {
        ASSERT_TRUE(db().execute(sql, params)) << db().lastError().toStdString();
    }

    // The report last run by a screen, written again to a PDF and read back with one blank
    // between columns.
    QString lastReportText()
    {
        report::ReportControl& rpt = RptGenel();
        EXPECT_TRUE(testing_ui::waitForWorkEnd()) << "the screen's own run ends first";
        const QString pdf = programFolder() + "/report.pdf";
        rpt.setDestination(report::Destination::File);
        rpt.setPrintFileName(pdf);
        EXPECT_TRUE(rpt.run().ok());
        EXPECT_TRUE(testing_ui::waitForWorkEnd());
        const report::ReportResult& r = rpt.lastResult();
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return run("pdftotext", {"-layout", pdf, "-"}).replace(QRegularExpression(" {2,}"), " ");
    }

    static void expectInOrder(const QString& text, const QStringList& patterns)
    {
        int from = 0;
        for (const QString& p : patterns) {
            const QRegularExpressionMatch m = QRegularExpression(p).match(text, from);
            ASSERT_TRUE(m.hasMatch()) << p.toStdString() << "\n" << text.toStdString();
            from = int(m.capturedEnd());
        }
    }

    int buy = 0;
    int sale = 0;
};

// The ledger's status bar once its totals are read, right after its first screenful is shown.
QStringList ledgerTotals(frmStokDefteri* ledger)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ledger->stbBar->panelText(3).isEmpty(); }));
    return {ledger->stbBar->panelText(1), ledger->stbBar->panelText(2), ledger->stbBar->panelText(3)};
}

TEST_F(StockReportScreensTest, LedgerListsTotalsFiltersAndDeletesOneLine)
{
    auto ledger = Screens::get<frmStokDefteri>();
    ledger->Show();
    ASSERT_EQ(rowCount(ledger->grStok), 4);
    EXPECT_EQ(ledger->stbBar->panelText(3), ""); // the rows come first, the totals right after
    EXPECT_EQ(ledgerTotals(ledger), QStringList({"TOPLAM GİRİŞ : 14,00", "TOPLAM ÇIKŞ : 7,00", "NET BAKİYE : 7,00"}));

    // Typing a warehouse name shows no message on the way and ends with an empty list.
    for (const char* typed : {"M", "MX", "MXZ"})
        ledger->dbcListe[7]->setEditText(typed);
    EXPECT_EQ(rowCount(ledger->grStok), 0);
    EXPECT_EQ(ledgerTotals(ledger).last(), "NET BAKİYE : 0,00");
    ledger->dbcListe[7]->setEditText("MERKEZ DEPO");
    EXPECT_EQ(rowCount(ledger->grStok), 4);
    ledger->dbcListe[7]->setEditText("");

    ledger->optSuzme[1]->click();
    EXPECT_EQ(columnTexts(ledger->grStok, 2), QStringList({"Ç", "Ç"}));
    EXPECT_EQ(ledgerTotals(ledger).first(), "TOPLAM GİRİŞ : 0,00");

    // F9 prints the list with its caption and net.
    ledger->SendKey(KeyF9);
    expectInOrder(lastReportText(), {"SADECE ÇIKIŞLAR", "NET BAKİYE : -7,00", "01.02.2026 ALFA Ç AYŞE 10,00 0,00 3,00",
                                     "01.02.2026 BETA Ç AYŞE 5,00 0,00 4,00", "TOPLAM 0,00 7,00"});

    // F4 deletes the current line only, after the question.
    ledger->optSuzme[2]->click();
    ledger->SendKey(KeyF10); // sorted by date: the purchase's lines first
    ledger->datDefter->moveFirst();
    queueAnswer(Answer::Yes);
    ledger->SendKey(KeyF4);
    EXPECT_EQ(shownTexts().last(), "Bu kaydı silmek istediğinize emin misiniz?");
    EXPECT_EQ(rowCount(ledger->grStok), 3);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = ?", {buy}).asInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblMalHareketUst").asInt(), 2);
    queueEnter(); // Hayır by default
    ledger->SendKey(KeyF4);
    EXPECT_EQ(rowCount(ledger->grStok), 3);
}

// The sort column belongs to the open ledger: opened again, the ledger lists the lines in their own
// order.
TEST_F(StockReportScreensTest, LedgerOpenedAgainComesInTheLinesOwnOrder)
{
    auto ledger = Screens::get<frmStokDefteri>();
    ledger->Show();
    const QStringList ownOrder = columnTexts(ledger->grStok, 0);
    emit ledger->grStok->HeadClick(1); // İLAÇ ADI
    ASSERT_EQ(ledger->strSiralama, "StokAdi");
    ASSERT_NE(columnTexts(ledger->grStok, 0), ownOrder);
    ledger->Unload();
    ASSERT_TRUE(QTest::qWaitFor([] { return Screens::find<frmStokDefteri>() == nullptr; }));

    ledger = Screens::get<frmStokDefteri>();
    ledger->Show();
    EXPECT_EQ(ledger->strSiralama, "");
    EXPECT_EQ(columnTexts(ledger->grStok, 0), ownOrder);
}

// The whole ledger, longer than its first rows: the move to its last row counts the rows with the
// totals' statement (the status bar fills at once) and shows the last line; in the lines' own order
// and sorted by date, where the lines of a date keep their own order.
TEST_F(StockReportScreensTest, LedgerMovesToItsLastLineCountingWithItsTotals)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
         "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat) SELECT ?, 'B2', 1, i * 10000 FROM n",
         {buy});
    auto ledger = Screens::get<frmStokDefteri>();
    ledger->Show();
    struct Case {
        int sortColumn; // -1: the lines' own order
        qint64 lastPrice;
        const char* row600Price;
    };
    for (const Case& c : {Case{-1, 600, "597,00"}, Case{0, 5, "599,00"}}) {
        SCOPED_TRACE(c.sortColumn);
        if (c.sortColumn >= 0)
            emit ledger->grStok->HeadClick(c.sortColumn);
        ASSERT_LT(rowCount(ledger->grStok), 604);
        ASSERT_TRUE(moveToLast(ledger->datDefter));
        EXPECT_EQ(ledger->stbBar->panelText(1), "TOPLAM GİRİŞ : 614,00");
        EXPECT_EQ(ledger->datDefter->absolutePosition(), 603);
        EXPECT_EQ(rowCount(ledger->grStok), 604);
        EXPECT_EQ(ledger->datDefter->value("Fiyat").asCurrency(), dao::Currency::fromUnits(c.lastPrice));
        EXPECT_EQ(cellText(ledger->grStok, 600, 4), c.row600Price);
    }
}

// The totals read after the ledger is shown pass over every line: they run as a work on a
// connection of its own, and no statement of theirs runs on the screens' connection.
TEST_F(StockReportScreensTest, LedgerTotalsRunAsWork)
{
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
         "INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat) SELECT ?, 'B2', 1, 10000 FROM n",
         {buy});
    auto ledger = Screens::get<frmStokDefteri>();
    ledger->Show();
    ASSERT_EQ(ledger->stbBar->panelText(3), "");
    int onScreensConnection = 0; // ticks of statements on the screens' connection
    dao::StatementWatch watch(db(), [&] {
        ++onScreensConnection;
        return true;
    });
    EXPECT_EQ(ledgerTotals(ledger).first(), "TOPLAM GİRİŞ : 20.014,00");
    EXPECT_EQ(onScreensConnection, 0);
}

// F9 pressed while the ledger's totals are read is heard: the preview opens once they are in.
TEST_F(StockReportScreensTest, LedgerF9DuringItsTotalsOpensThePreview)
{
    ASSERT_TRUE(testing_engine::slowReads(db(), "tblMalHareketAlt"));
    auto ledger = Screens::get<frmStokDefteri>();
    ledger->Show();
    ASSERT_TRUE(QTest::qWaitFor([] { return data::Work::busy(); })) << "the totals are read";
    ASSERT_EQ(ledger->stbBar->panelText(3), "");
    ledger->SendKey(KeyF9);
    EXPECT_TRUE(QTest::qWaitFor([] { return RptGenel().lastPreview() != nullptr; }, 30000));
    EXPECT_EQ(ledger->stbBar->panelText(3), "NET BAKİYE : 7,00");
}

TEST_F(StockReportScreensTest, StockCardF12OpensTheLedgerOnItsItem)
{
    ASSERT_TRUE(HasStockLedger());
    ShowStokDefteri("B2");
    auto ledger = Screens::find<frmStokDefteri>();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->dbcListe[0]->currentText(), "B2");
    EXPECT_EQ(columnTexts(ledger->grStok, 1), QStringList({"BETA", "BETA"}));
    ShowStokDefteri("A1"); // open already: the new item
    EXPECT_EQ(columnTexts(ledger->grStok, 1), QStringList({"ALFA", "ALFA"}));
}

TEST_F(StockReportScreensTest, StockFinderHandsItsChoiceToTheLedger)
{
    auto ledger = Screens::get<frmStokDefteri>();
    ledger->Show();
    ledger->SendKey(KeyF2);
    auto finder = Screens::find<frmStokBul>();
    ASSERT_NE(finder, nullptr);
    ASSERT_TRUE(waitUntilOpened(finder));
    finder->grStok->setCol(2);
    typeText(finder->grStok, "BETA");
    pressKey(finder->grStok, KeyEnter);
    EXPECT_EQ(Screens::find<frmStokBul>(), nullptr);
    EXPECT_EQ(ledger->dbcListe[0]->currentText(), "B2");
    EXPECT_EQ(columnTexts(ledger->grStok, 1), QStringList({"BETA", "BETA"}));
}

// A code scanned right after F2, its keys in the same batch as F2, is the finder's whole: it is
// searched on the code column and Enter hands its item to the ledger.
TEST_F(StockReportScreensTest, StockFinderTakesACodeScannedRightAfterF2)
{
    addCard(db(), {"8690001234567", "DELTA"});
    addCard(db(), {"8690009", "EPSİLON"});
    auto ledger = Screens::get<frmStokDefteri>();
    ledger->Show();
    ASSERT_TRUE(testing_ui::waitForWorkEnd());
    QWindow* window = ledger->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const auto post = [window](int key, const QString& text) {
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    };
    post(Qt::Key_F2, {});
    for (QChar c : QStringLiteral("8690001234567"))
        post(c.unicode(), QString(c));
    post(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ledger->dbcListe[0]->currentText() == "8690001234567"; }))
        << ledger->dbcListe[0]->currentText().toStdString();
    EXPECT_EQ(Screens::find<frmStokBul>(), nullptr);
}

TEST_F(StockReportScreensTest, SalesRecordListsOfficialSalesAndPrints)
{
    addDocument(db(), "1", true, {{"A1", 1}}); // not official
    auto report = Screens::get<frmIlacSatisKayitRaporu>();
    report->Show();
    ASSERT_EQ(rowCount(report->grStok), 2);
    EXPECT_EQ(report->BuildCriteria(), "BÜTÜN KAYITLAR");
    report->SendKey(KeyF9);
    expectInOrder(lastReportText(), {"BÜTÜN KAYITLAR", "01.02.2026 AYŞE PAMUK ALFA 20 3,00 SÜNE S1 31.12.2026",
                                     "01.02.2026 AYŞE PAMUK BETA 20 4,00", "TOPLAM 7,00"});
    report->dbcListe[5]->setEditText("ayşe");
    EXPECT_EQ(report->BuildCriteria(), "CARİ HEP. ADI : AYŞE ; ");
    EXPECT_EQ(rowCount(report->grStok), 2);
}

// A search is the screen's own: it writes no stored query, and F9 prints the list the search gave,
// whatever another screen left in Genel.
TEST_F(StockReportScreensTest, ASearchWritesNoStoredQueryAndThePrintoutIsTheList)
{
    auto sales = Screens::get<frmIlacSatisKayitRaporu>();
    auto expiry = Screens::get<frmMiadiGecenlerRapori>();
    struct Case {
        const char* screen;
        std::function<Screen*()> search;
        QString printed;
    };
    const Case cases[] = {
        {"sales record",
         [&]() -> Screen* {
             sales->Show();
             sales->dbcListe[5]->setEditText("ayşe");
             return sales;
         },
         "01.02.2026 AYŞE PAMUK ALFA"},
        {"expiry",
         [&]() -> Screen* {
             expiry->Show();
             expiry->mskTarih->setText("31.12.2026");
             expiry->SendKey(KeyF6);
             return expiry;
         },
         "A1 ALFA"},
    };
    const QString other = "SELECT * FROM tblStok WHERE 0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(db().queryDef("Genel").setSql(other));
        Screen* screen = c.search();
        ASSERT_TRUE(testing_ui::waitForWorkEnd());
        EXPECT_EQ(db().queryDef("Genel").sql(), other);
        screen->SendKey(KeyF9);
        expectInOrder(lastReportText(), {c.printed});
        EXPECT_NE(db().queryDef("Genel").sql(), other);
    }
}

// At 1024 x 768 the account's and the item's long names show whole beside a long crop and pest,
// in the list and in the boxes of the criteria.
TEST_F(StockReportScreensTest, SalesRecordShowsLongNamesWholeAtTheSmallScreen)
{
    const QString account = QStringLiteral("ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT LTD. ŞTİ.");
    const QString item = QStringLiteral("GÜÇLÜKAPTAN SÜPER 250 EC GENİŞ SPEKTRUMLU İNSEKTİSİT 1 LT");
    ASSERT_TRUE(db().execute("UPDATE tblCari SET Adi = ?", {account}));
    ASSERT_TRUE(db().execute("UPDATE tblStok SET Adi = ? WHERE Adi = 'ALFA'", {item}));
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE tblMalHareketUst SET Urun = 'BUĞDAY ARPA MISIR AYÇİÇEĞİ'")));
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE tblMalHareketAlt SET Zararli = 'SÜNE KÜLLEME YAPRAK BİTİ KIRMIZI ÖRÜMCEK'")));
    auto report = Screens::get<frmIlacSatisKayitRaporu>();
    report->Show();
    report->window()->resize(1024, 768);
    ASSERT_EQ(rowCount(report->grStok), 2);
    for (int column : {1, 3})
        for (int row = 0; row < 2; ++row) {
            const QModelIndex cell = report->grStok->model()->index(row, column);
            EXPECT_TRUE(QTest::qWaitFor([&] { return ui::ColumnFit::isShownWhole(report->grStok, cell); }, 3000))
                << cell.data().toString().toStdString() << ": " << report->grStok->columnWidth(column) << " px in "
                << report->grStok->viewport()->width();
        }
    // The account's box, entered by Tab with the long name in it, shows the name's beginning.
    data::DataCombo* box = report->dbcListe[5];
    box->setEditText(account);
    report->dbcListe[4]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return report->dbcListe[4]->hasFocus(); }, 3000));
    pressKey(report->dbcListe[4], KeyTab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->lineEdit()->cursorPosition() == 0; }, 3000))
        << box->lineEdit()->cursorPosition() << " in \"" << box->currentText().toStdString() << "\"";
    EXPECT_EQ(box->currentText(), account);
}

TEST_F(StockReportScreensTest, StockReportsInTheirFourModes)
{
    auto screen = Screens::get<frmStokRaporu>();
    struct Case {
        int mode;
        bool sifir;
        QStringList lines;
    };
    const Case cases[] = {
        {0, true, {"BÜTÜN KAYITLAR", "BETA 4,00 4,00 0,00", "STOK GRUBU : HERBİSİT", "ALFA 10,00 3,00 7,00", "GENEL TOPLAM 14,00 7,00 7,00"}},
        {1, true, {"STOK DEĞERLENDİRME RAPORU", "A1 ALFA 7,00 28,00 70,00 0,00 0,00 0,00", "B2 BETA 0,00 0,00 0,00", "GENEL TOPLAM 28,00 70,00"}},
        {1, false, {"A1 ALFA 7,00 28,00", "B2 BETA 0,00 0,00", "C3 GAMA 0,00"}},
        {2, true, {"STOK HAREKATI RAPORU", "A1 ALFA 3,00 10,00", "B2 BETA 4,00 5,00", "GENEL TOPLAM 7,00"}},
        {3, true, {"STOK FİYAT RAPORU", "A1 ALFA 4,00 10,00 0,00 0,00 0,00 7,00", "B2 BETA 2,00 5,00 0,00 0,00 0,00 0,00", "KAYIT SAYISI : 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        screen->bytRunMode = quint8(c.mode);
        if (screen->isLoaded())
            screen->PrepareMode();
        screen->Show();
        screen->chkSifir->setChecked(c.sifir);
        screen->SendKey(KeyF9);
        expectInOrder(lastReportText(), c.lines);
    }
    // The report sums the lines itself: no run leaves rows in the work table.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblCariDefter").asLong(), 0);
    screen->dbcListe[7]->setEditText("YOK");
    screen->bytRunMode = 1;
    screen->PrepareMode();
    screen->SendKey(KeyF9);
    expectInOrder(lastReportText(), {"DEPO ADI : YOK ;"});
    EXPECT_EQ(screen->Label31->text(), "STOK DEĞERLENDİRME RAPORU");
}

TEST_F(StockReportScreensTest, CostExpiryAndActiveSubstance)
{
    exec("INSERT INTO tblKasaIslem (KasaID, Tarih, Islem, Gelir, Gider, Maliyet) VALUES (1, '2026-01-01', 'NAKLİYE', 0, 500000, 1)");
    auto cost = Screens::get<frmStokMaliyetKarRaporu>();
    cost->Show();
    ASSERT_TRUE(cost->RunCostReport());
    // Volume 40 + 8 + 30 + 20 = 98; ALFA 70 of it gets 35,71 of the 50 of costs, over 3 sold.
    expectInOrder(lastReportText(), {"BÜTÜN KAYITLAR", "ALFA 4,00 35,71 15,90 10,00 -5,90 3,00 -17,71",
                                     "BETA 2,00 14,29 5,57 5,00 -0,57 4,00 -2,29"});

    auto expiry = Screens::get<frmMiadiGecenlerRapori>();
    expiry->Show();
    expiry->mskTarih->setText("31.12.2026");
    expiry->SendKey(KeyF9);
    EXPECT_FALSE(expiry->RaporEnabled());
    expiry->SendKey(KeyF6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !expiry->datStok->reading(); }));
    EXPECT_EQ(rowCount(expiry->DBGrid1), 1); // "yok" and no expiry are left out
    EXPECT_TRUE(expiry->RaporEnabled());
    expiry->SendKey(KeyF9);
    expectInOrder(lastReportText(), {"MİADI 31.12.2026 TARİHİNDEN ÖNCE OLAN İLAÇLAR", "A1 ALFA.* 31.12.2026 10,00 3,00 7,00"});
    expiry->mskTarih->setText("01.01.2027");
    expiry->cmdOlcut->click();
    EXPECT_EQ(expiry->cmdOlcut->text(), "SONRA");
    expiry->SendKey(KeyF6);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !expiry->datStok->reading(); }));
    EXPECT_EQ(rowCount(expiry->DBGrid1), 0);
    EXPECT_FALSE(expiry->RaporEnabled());

    auto list = Screens::get<frmAktifMaddeListesi>();
    list->Show();
    EXPECT_EQ(columnTexts(list->grStok, 2), QStringList({"ALFA", "BETA"}));
    // Every column titled (a bare field by its caption), yes/no and prices as a dealer reads them.
    QStringList titles;
    for (int c = 0; c < list->grStok->model()->columnCount(); ++c)
        titles << list->grStok->columnHeader(c);
    EXPECT_EQ(titles, QStringList({"BARKODU/KODU", "ÜRETİCİ FİRMA", "İLAÇ ADI", "GRUBU", "BİRİMİ", "KDV %", "KDV DAHİL",
                                   "ALIŞ FİYATI", "SATIŞ FİYATI 1", "SATIŞ FİYATI 2", "SATIŞ FİYATI 3", "SATIŞ FİYATI 4",
                                   "REYONU", "MİNİMUM MİK.", "OPT MİK.", "GRUBU", "AKTİF MADDE VE MİKTRI",
                                   "RUHSAT TARİHİ", "RUH. NO", "FORMÜLASYONU", "AMBALAJLARI", "İLAÇ AÇIKLAMA", "SİLİNDİ"}));
    for (const QString& shown : columnTexts(list->grStok, titles.indexOf("KDV DAHİL")) + columnTexts(list->grStok, titles.size() - 1))
        EXPECT_TRUE(shown == "Evet" || shown == "Hayır") << shown.toStdString();
    for (const QString& price : columnTexts(list->grStok, titles.indexOf("SATIŞ FİYATI 1")))
        EXPECT_TRUE(price.isEmpty() || QRegularExpression("^\\d{1,3}(\\.\\d{3})*,\\d\\d$").match(price).hasMatch()) << price.toStdString();
    pressKey(list->grStok, KeyEnter);
    EXPECT_EQ(Screens::find<frmAktifMaddeListesi>(), nullptr);
}

// F6 shows the first rows of a long expiry list and enables the report without counting the rows
// (a second pass over every line with the window still).
TEST_F(StockReportScreensTest, ExpirySearchReadsOnlyTheFirstRowsOfALongList)
{
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, Fiyat, Miadi) "
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
         "SELECT 1, 'A1', 1, 0, date('2020-01-01', '+' || i || ' days') FROM n");
    auto expiry = Screens::get<frmMiadiGecenlerRapori>();
    expiry->Show();
    expiry->mskTarih->setText("31.12.2040");
    expiry->SendKey(KeyF6);
    // The read may end after its quick moment on a busy machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !expiry->datStok->reading(); }));
    EXPECT_TRUE(expiry->RaporEnabled());
    EXPECT_GT(rowCount(expiry->DBGrid1), 0);
    EXPECT_LT(expiry->datStok->recordset().knownRows(), 2000);
    EXPECT_GE(expiry->datStok->recordCount(), 2000); // all there when asked for
}

TEST_F(StockReportScreensTest, ControlFormPrintsItselfLandscapeWhereDocumentsGoWithEveryColumn)
{
    auto form = Screens::get<frmBakanlikformu>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->datGiris->recordCount() == 2; }, 5000));
    EXPECT_EQ(form->datGiris->value("Net").asDouble(), 7);
    EXPECT_EQ(columnTexts(form->grCikis, 0), QStringList{"AYŞE"}); // same item and batch
    EXPECT_EQ(form->txtDonum->text(), "20");
    EXPECT_EQ(rowCount(form->DBGrid1), 1);
    exec("UPDATE tblCari SET Adi = 'TOPTANCI ALİ VELİ' WHERE CariID = '1'");
    exec("UPDATE tblStok SET Ambalaji = '1 LT ŞİŞE' WHERE StokID = 'A1'");
    form->LoadGirisler();

    // The PDF file chosen under "Yazıcı Ayarları" receives it, as every other printout.
    const QString pdf = programFolder() + "/form.pdf";
    printer::defaultPrinter().setOutput(printer::CharPrinter::Output::PdfFile, pdf);
    testing_ui::runEventLoopOnce(); // the columns fitted to the rows read again
    QList<int> widths;
    for (int c = 0; c < form->grGiris->horizontalHeader()->count(); ++c)
        widths << form->grGiris->columnWidth(c);
    QStringList printedColumns; // the most columns wholly in view when the list painted itself
    const PaintWatcher watcher(form->grGiris->viewport(), [&] {
        const QHeaderView* header = form->grGiris->horizontalHeader();
        QStringList inView;
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c) && header->sectionViewportPosition(c) >= 0
                && header->sectionViewportPosition(c) + header->sectionSize(c) <= form->grGiris->viewport()->width())
                inView << form->grGiris->columnHeader(c);
        if (inView.size() > printedColumns.size())
            printedColumns = inView;
    });
    queueAnswer(Answer::No);
    form->SendKey(KeyF9);
    EXPECT_FALSE(QFile::exists(pdf));
    queueAnswer(Answer::Yes);
    form->SendKey(KeyF9);
    EXPECT_EQ(shownTexts().size(), 2) << shownTexts().join(" | ").toStdString();
    const QString info = run("pdfinfo", {pdf});
    const QRegularExpressionMatch size = QRegularExpression("Page size: +([0-9.]+) x ([0-9.]+)").match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\n"))) << info.toStdString();
    EXPECT_EQ(printer::defaultPrinter().orientation(), QPageLayout::Portrait);

    // Every column of the purchase list is on the page, also those the screen shows only when
    // scrolled to: when the list paints itself for the printout, each column lies within its view.
    // The screen keeps its own widths.
    EXPECT_EQ(printedColumns, QStringList({"CariID", "StokID", "İLACIN ADI", "AMBALAJLARI", "GİRİŞ TARİHİ", "GİRİŞ MİKTARI",
                                           "Giren", "Cikan", "KALAN MİKTAR", "İMAL TARİHİ", "ŞARJ NO", "KİMDEN ALINDIĞI"}));
    testing_ui::runEventLoopOnce();
    QList<int> after;
    for (int c = 0; c < form->grGiris->horizontalHeader()->count(); ++c)
        after << form->grGiris->columnWidth(c);
    EXPECT_EQ(after, widths);

    // The next printout is a file of its own.
    queueAnswer(Answer::Yes);
    form->SendKey(KeyF9);
    EXPECT_TRUE(QFile::exists(programFolder() + "/form-2.pdf"));
    EXPECT_EQ(printer::defaultPrinter().lastFile(), programFolder() + "/form-2.pdf");

    // A target it cannot write to is said.
    printer::defaultPrinter().setOutput(printer::CharPrinter::Output::PdfFile, programFolder() + "/yok/form.pdf");
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    form->SendKey(KeyF9);
    EXPECT_TRUE(lastShownText().startsWith("Yazıcıya ulaşılamadı: PDF dosyası yazılamadı")) << lastShownText().toStdString();
    printer::defaultPrinter().setOutput(printer::CharPrinter::Output::DefaultPrinter);

    form->dbcListe[0]->setEditText("B2");
    EXPECT_EQ(form->datGiris->recordCount(), 1);
    EXPECT_EQ(form->datCikis->recordCount(), 1);
}

// What a dealer types: long names, barcodes, batch numbers and quantities with decimals.
TEST_F(StockReportScreensTest, ControlFormOnPaperShowsEveryColumnAndValueWhole)
{
    exec("UPDATE tblSirketim SET SirketAdi = 'GÜNEŞ TARIM ÜRÜNLERİ BAYİLİĞİ', Yetkili = 'MEHMET ALİ KARADENİZ', Il = 'MANİSA', "
         "Ilce = 'ALAŞEHİR', Adres = 'ATATÜRK MAH. İSTASYON CAD. NO:145/B', BelgeNo = '2026/0145', VergiDairesi = 'ALAŞEHİR', "
         "VergiNo = '4560012345', Telefon1 = '(0236) 654 32 10'");
    addAccount(db(), "T100", "ÖZBEKLER TOPTAN TARIM İLAÇLARI LTD. ŞTİ.");
    addAccount(db(), "F200", "HÜSEYİN ÇAKIROĞLU");
    addAccount(db(), "F201", "ZEYNEP GÜLERYÜZ YILMAZ");
    addCard(db(), {"8690001000123", "KARATE ZEON 5 CS İNSEKTİSİT"});
    addCard(db(), {"8690001000456", "GLİFOSAT 480 SL HERBİSİT"});
    exec("UPDATE tblStok SET Ambalaji = '12 x 1 LT PLASTİK ŞİŞE KOLİDE', AktifMadde = 'LAMBDA-CYHALOTHRIN', Firma = 'AGRO KİMYA SANAYİ A.Ş.' "
         "WHERE StokID = '8690001000123'");
    exec("UPDATE tblStok SET Ambalaji = '5 LT BİDON' WHERE StokID = '8690001000456'");
    addDocument(db(), "T100", false, {{"8690001000123", 1250.5, "PRT-2025-0917", nullptr, "15.11.2025", "15.11.2027"}}, "2026-01-05");
    addDocument(db(), "T100", false, {{"8690001000456", 48.75, "GL-778812", nullptr, "02.02.2026", "02.02.2028"}}, "2026-03-12");
    const int first = addDocument(db(), "F200", true, {{"8690001000123", 12.5, "PRT-2025-0917", "YAPRAK BİTİ VE KIRMIZI ÖRÜMCEK"}},
                                  "2026-04-18");
    const int second = addDocument(db(), "F201", true, {{"8690001000123", 7.25, "PRT-2025-0917", "SALKIM GÜVESİ"}}, "2026-05-03");
    exec("UPDATE tblMalHareketUst SET Resmi = 1, Urun = 'ÇEKİRDEKSİZ SULTANİ ÜZÜM', Donum = '35' WHERE HareketID IN (?, ?)", {first, second});

    auto form = Screens::get<frmBakanlikformu>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->datGiris->recordCount() == 4; }, 5000));
    const int barcode = columnTexts(form->grGiris, 1).indexOf("8690001000123");
    ASSERT_GE(barcode, 0);
    form->grGiris->setCurrentIndex(form->grGiris->model()->index(barcode, 0));
    ASSERT_EQ(rowCount(form->grCikis), 2);
    // The texts the lists show, so that the page is read for what a dealer sees.
    EXPECT_EQ(form->grGiris->model()->index(barcode, 4).data().toString(), "05.01.2026");
    EXPECT_EQ(form->grGiris->model()->index(barcode, 5).data().toString(), "1.250,50");
    EXPECT_TRUE(columnTexts(form->grCikis, 4).contains("7,25"));

    const QString pdf = programFolder() + "/form.pdf";
    printer::defaultPrinter().setOutput(printer::CharPrinter::Output::PdfFile, pdf);
    queueAnswer(Answer::Yes);
    form->SendKey(KeyF9);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString page = run("pdftotext", {"-layout", pdf, "-"}).simplified();
    const QStringList words = page.split(QLatin1Char(' '));

    for (data::DataGrid* grid : {form->grGiris, form->grCikis}) {
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            for (const QString& word : grid->columnHeader(c).split(QLatin1Char(' '))) // broken at its blanks
                EXPECT_TRUE(words.contains(word)) << grid->objectName().toStdString() << " header " << word.toStdString();
            for (const QString& value : columnTexts(grid, c)) // whole, on two lines where the row has them
                for (const QString& word : value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    EXPECT_TRUE(words.contains(word)) << grid->objectName().toStdString() << " value " << value.toStdString();
        }
    }
    int boxes = 0;
    for (const QLineEdit* box : form->picClient->findChildren<QLineEdit*>()) {
        if (!box->isVisibleTo(form->picClient) || box->text().isEmpty())
            continue;
        ++boxes;
        for (const QString& word : box->text().simplified().split(QLatin1Char(' '))) // on a second line where it is long
            EXPECT_TRUE(words.contains(word)) << box->objectName().toStdString() << " " << box->text().toStdString();
    }
    EXPECT_GE(boxes, 10);
    EXPECT_FALSE(page.contains(QStringLiteral("…")));
}

// Fifty purchase lines of five items, a dealer's long names, batches and quantities and a long
// note: the printout stays readable. No word is under 6.5 points; the lists go on over as many
// pages as their rows need, the first page the whole form, each page with the header and the
// lists' captions; every batch and barcode is printed whole, once a row; a box too narrow for its
// value prints it from its first word.
TEST_F(StockReportScreensTest, ControlFormPrintsItsListsInAReadableTypeOverPages)
{
    // A dealer's names: suppliers of 40 to 60 letters, items of their full trade names.
    addAccount(db(), "T100", "ÖZBEKLER TOPTAN TARIM İLAÇLARI GÜBRE TOHUM VE ZİRAİ ALETLER SAN. TİC. LTD. ŞTİ.");
    addAccount(db(), "T101", "KÜÇÜKÇEKMECE ZİRAİ MÜCADELE ÜRÜNLERİ PAZARLAMA İTHALAT İHRACAT A.Ş.");
    exec("UPDATE tblCari SET Aciklama = 'ÖDEMELER AY SONUNDA HAVALE İLE YAPILIR; İADE EDİLEN İLAÇLAR İÇİN FATURA KESİLMEZ, "
         "TESLİMAT DEPODAN', Adres = 'ATATÜRK BULVARI NO 117 KAT 3 SARAYKÖY MAHALLESİ MERKEZ DENİZLİ' WHERE CariID = 'T100'");
    QStringList barcodes;
    for (int k = 0; k < 5; ++k) {
        barcodes << QString("86901234000%1").arg(10 + k);
        addCard(db(), {barcodes.last().toUtf8().constData(), k == 0 ? "KARATE ZEON 5 CS İNSEKTİSİT 1 LT PLASTİK ŞİŞE"
                                                                    : "GÜÇLÜKORUMA 250 EW SİSTEMİK VE KORUYUCU FUNGİSİT 1 LT ŞİŞE"});
    }
    exec("UPDATE tblStok SET Ambalaji = '12 x 1 LT PLASTİK ŞİŞE KOLİDE', AktifMadde = 'LAMBDA-CYHALOTHRIN 50 G/L', "
         "Firma = 'AGRO KİMYA SANAYİ VE TİCARET A.Ş.'");
    QStringList batches;
    for (int i = 1; i <= 50; ++i) {
        batches << QString("LOT20261117%1").arg(i, 5, 10, QChar('0'));
        addDocument(db(), i % 2 ? "T100" : "T101", false,
                    {{barcodes[i % 5].toUtf8().constData(), 1200.0 + 25 * i, batches.last().toUtf8().constData(), nullptr, "15.11.2025", "15.11.2027"}},
                    QString("2026-01-%1").arg(1 + i % 28, 2, 10, QChar('0')));
    }
    auto form = Screens::get<frmBakanlikformu>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->datGiris->recordCount() == 52; }, 5000));
    const int line = columnTexts(form->grGiris, 10).indexOf(batches.first());
    ASSERT_GE(line, 0);
    form->grGiris->setCurrentIndex(form->grGiris->model()->index(line, 0));

    const QString pdf = programFolder() + "/form.pdf";
    printer::defaultPrinter().setOutput(printer::CharPrinter::Output::PdfFile, pdf);
    queueAnswer(Answer::Yes);
    form->SendKey(KeyF9);
    ASSERT_TRUE(QFile::exists(pdf));
    const QList<PdfWord> words = pdfWords(pdf);
    ASSERT_FALSE(words.isEmpty());
    int small = 0;
    double least = 100;
    QMap<int, QStringList> pages;
    for (const PdfWord& w : words) {
        pages[w.page] << w.text;
        least = std::min(least, w.height);
        if (w.height < 6.5)
            ++small;
        // A list's row in 7 points at least: its words' boxes take ascent and descent, 8 points.
        if (batches.contains(w.text)) {
            EXPECT_GE(w.height, 8.0) << w.text.toStdString();
        }
    }
    EXPECT_EQ(small, 0) << "words under 6.5 pt, down to " << least;
    EXPECT_GE(pages.size(), 2);
    QStringList printed;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        SCOPED_TRACE(it.key());
        for (const char* caption : {"BAKANLIĞI", "İLACIN", "KALAN", "ŞARJ", "KİMDEN", "ÇİFTÇİ", "HAS."})
            EXPECT_TRUE(it.value().contains(QString::fromUtf8(caption))) << caption;
        printed << it.value();
    }
    for (const QString& batch : batches)
        EXPECT_EQ(printed.count(batch), 1) << batch.toStdString();
    // A barcode has no blank to break at: each of its rows prints it whole.
    for (const QString& barcode : barcodes)
        EXPECT_EQ(printed.count(barcode), 10) << barcode.toStdString();
    for (const char* word : {"FİRMA", "AÇIKLAMA", "ÖDEMELER"})
        EXPECT_TRUE(pages.value(1).contains(QString::fromUtf8(word))) << word << ": the whole form first, the note from its first word";
    // A long address goes on to a second line in its box, to its last word.
    for (const char* word : {"SARAYKÖY", "MAHALLESİ", "DENİZLİ"})
        EXPECT_TRUE(pages.value(1).contains(QString::fromUtf8(word))) << word;
    EXPECT_EQ(printer::defaultPrinter().orientation(), QPageLayout::Portrait);
}

// More purchase lines than a list reads at its opening, names of every length (rows of one line
// and of several), a dealer's long names in the boxes: every line the screen lists is on a page,
// once, and the boxes print in readable type.
TEST_F(StockReportScreensTest, ControlFormPrintsEveryLineTheScreenLists)
{
    addAccount(db(), "T100", "ÖZBEKLER TOPTAN TARIM İLAÇLARI GÜBRE TOHUM VE ZİRAİ ALETLER SAN. TİC. LTD. ŞTİ.");
    const char* const names[] = {"ZEON", "KARATE ZEON 5 CS İNSEKTİSİT 1 LT PLASTİK ŞİŞE",
                                 "GÜÇLÜKORUMA 250 EW SİSTEMİK VE KORUYUCU FUNGİSİT 1 LT ŞİŞE 12 ADET KOLİ İÇİNDE ÜRETİCİ AMBALAJI"};
    for (int k = 0; k < 3; ++k)
        addCard(db(), {QString("86901234000%1").arg(k).toUtf8().constData(), names[k]});
    QStringList batches;
    for (int i = 1; i <= 67; ++i) {
        batches << QString("LOT2026%1").arg(i, 4, 10, QChar('0'));
        addDocument(db(), "T100", false, {{QString("86901234000%1").arg(i % 3).toUtf8().constData(), 10.0 + i, batches.last().toUtf8().constData()}},
                    QString("2026-12-%1").arg(1 + i % 28, 2, 10, QChar('0')));
    }
    exec("UPDATE tblSirketim SET SirketAdi = 'GÜNEŞ TARIM ÜRÜNLERİ ZİRAİ İLAÇ GÜBRE TOHUM FİDE VE SULAMA MALZEMELERİ BAYİLİĞİ LTD. ŞTİ.', "
         "Yetkili = 'MEHMET ALİ KARADENİZLİOĞLU', Adres = 'ATATÜRK MAH. İSTASYON CAD. NO:145/B KAT 2 DAİRE 5 ALAŞEHİR MANİSA', "
         "VergiDairesi = 'ALAŞEHİR VERGİ DAİRESİ MÜDÜRLÜĞÜ'");
    auto form = Screens::get<frmBakanlikformu>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->datGiris->recordCount() == 69; }, 5000));

    const QString pdf = programFolder() + "/form.pdf";
    printer::defaultPrinter().setOutput(printer::CharPrinter::Output::PdfFile, pdf);
    queueAnswer(Answer::Yes);
    form->SendKey(KeyF9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pdf); }, 10000));
    QStringList printed;
    for (const PdfWord& w : pdfWords(pdf))
        printed << w.text;
    for (const QString& batch : batches)
        EXPECT_EQ(printed.count(batch), 1) << batch.toStdString();
    QStringList boxWords;
    for (const QLineEdit* box : form->picClient->findChildren<QLineEdit*>())
        if (box->isVisibleTo(form->picClient))
            boxWords << box->text().simplified().split(' ', Qt::SkipEmptyParts);
    // A box's words in 6.5 points at least: their boxes take ascent and descent, 7.4 points.
    for (const PdfWord& w : pdfWords(pdf))
        if (boxWords.contains(w.text)) {
            EXPECT_GE(w.height, 7.4) << w.text.toStdString();
        }
}

// The lists take the room the panels leave: one above the other, each with every column in view,
// where the height holds five rows of each; side by side on a low screen.
TEST_F(StockReportScreensTest, ControlFormListsUseTheFreeRoom)
{
    auto form = Screens::get<frmBakanlikformu>();
    form->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->datGiris->recordCount() == 2; }, 5000));
    const auto stacked = [&] {
        return form->grCikis->mapTo(form->picClient, QPoint()).y() > form->grGiris->mapTo(form->picClient, QPoint()).y();
    };
    const auto wholeInView = [](const data::DataGrid* grid) {
        const QHeaderView* header = grid->horizontalHeader();
        return !grid->horizontalScrollBar()->isVisible() && header->length() <= grid->viewport()->width();
    };
    QWidget* window = form->window();
    window->resize(1280, 1024);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stacked() && wholeInView(form->grGiris) && wholeInView(form->grCikis); }, 5000))
        << form->grGiris->horizontalHeader()->length() << " in " << form->grGiris->viewport()->width();
    EXPECT_GE(form->grGiris->viewport()->height(), 5 * form->grGiris->verticalHeader()->defaultSectionSize());
    // The page lays them side by side; the screen gets its own arrangement back.
    printer::defaultPrinter().setOutput(printer::CharPrinter::Output::PdfFile, programFolder() + "/form.pdf");
    queueAnswer(Answer::Yes);
    form->SendKey(KeyF9);
    EXPECT_TRUE(QFile::exists(programFolder() + "/form.pdf"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stacked() && wholeInView(form->grGiris); }, 5000));
    window->resize(1024, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stacked(); }, 5000));
    EXPECT_GT(form->grGiris->width(), form->grCikis->width());
}

TEST_F(StockReportScreensTest, TransferScreenWritesTheFileAndOpensItsFolder)
{
    QString opened;
    frmAktarim::OpenFolder = [&](const QString& folder) { opened = folder; };
    auto screen = Screens::get<frmAktarim>();
    screen->Show();
    screen->mskText[0]->setText("01.01.2025");
    screen->mskText[1]->setText("31.12.2025");
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    screen->cmdOlustur->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(shownTexts().value(0), "01.01.2025 - 31.12.2025 tarihleri arası bilgilerin aktarım dosyasını hazırlamak istediğinize eminmisiniz?");
    EXPECT_EQ(shownTexts().value(1), "Gönderilecek kayıt bulunamadı");
    EXPECT_TRUE(opened.isEmpty());

    screen->mskText[1]->setText("31.12.2026");
    queueAnswer(Answer::Yes);
    queueModal([](QWidget* w) { EXPECT_EQ(w->objectName(), "FrmUyarilar"); });
    screen->cmdOlustur->click();
    EXPECT_TRUE(data::Work::running()) << "the window waited for the file";
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(FrmUyarilar::StrMetin, "İlçe tarıma müdürlüğe gönderecek olduğunuz Aktarim Dosyasi.txt dosyası başarıyla "
                                     "oluşturulmultur. Bu dosyayı CD'ye veya Diskete kopyalayınız. ");
    EXPECT_EQ(opened, QDir(programFolder()).filePath("Ilce Tarim"));
    EXPECT_EQ(screen->lblLabels[6]->text(), "Aktarim Dosyasi.txt dosyası başrıyla oluşturuldu.");
    EXPECT_TRUE(screen->cmdOlustur->isEnabled());
    QFile file(opened + "/Aktarim Dosyasi.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("\r\n"), 1 + 2 + 4);

    // A failed run replaces the success line of the run before.
    ASSERT_TRUE(QDir(opened).removeRecursively());
    QFile blocker(opened);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    screen->cmdOlustur->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_TRUE(lastShownText().startsWith("\"" + opened + "\" klasörü oluşturulamadı. Program klasörüne yazma izni olduğunu "
                                           "ve bu adda bir dosya bulunmadığını denetleyiniz. (" + opened + ": "))
        << lastShownText().toStdString();
    EXPECT_EQ(screen->lblLabels[6]->text(), "Aktarım dosyası oluşturulamadı.");
    EXPECT_TRUE(screen->cmdOlustur->isEnabled());

    // So does a run that finds nothing.
    screen->mskText[1]->setText("31.12.2025");
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    screen->cmdOlustur->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(screen->lblLabels[6]->text(), "Gönderilecek kayıt bulunamadı");
}

} // namespace
