/*
 * Checks the procedures that the screens share: finding an id by name, running a report, placing a
 * window and choosing a folder. The lookups and reports work on the company fixture's database,
 * and they hand back a Result whose ok() separates a failure from an ordinary "not found" or "not
 * run". Reports go through one shared control, so settings from an earlier run must not leak into
 * the next. The window tests compute the expected position from the free area of the screen or of
 * the main window, whatever its size.
 */
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/frmParametreler.h"
#include "shell/mdlGenel.h"

#include "platform/errors/Failure.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/Script.h"

#include <QDir>
#include <QFile>
#include "tests/support/CompanyFixture.h"
#include "tests/support/UiHelpers.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <array>

using namespace testing_ui;

namespace {

// Adds rows on top of those the company fixture brings, such as MERKEZ KASA with id 1. The doubled
// quotes in the statements are SQL escapes: 'Ali''nin Kasası ' is stored with one quote and a
// trailing blank.
class LookupTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        // Two cash boxes, accounts, warehouses and items each sharing a name; names with quotes,
        // Turkish letters and trailing blanks.
        for (const char* sql : {
                 "INSERT INTO tblKasa (KasaID, Adi) VALUES (7, 'İKİZ'), (8, 'İKİZ'), (9, 'Ali''nin Kasası ')",
                 "INSERT INTO tblCari (CariID, Adi) VALUES ('101', 'İKİZ'), ('102', 'İKİZ'), ('103', 'O\"Brien Işık'), "
                 "('', 'KODSUZ')",
                 "INSERT INTO tblDepo (DepoID, Adi) VALUES (5, 'İKİZ'), (6, 'İKİZ'), (9, 'Şube '' Depo')",
                 "INSERT INTO tblStok (StokID, Adi) VALUES ('869001', 'İKİZ'), ('869002', 'İKİZ'), "
                 "('869003', 'Ilaç 5''li ')",
             })
            ASSERT_TRUE(db().execute(QString::fromUtf8(sql))) << db().lastError().toStdString();
    }
};

TEST_F(LookupTest, NameLookupsFindExactNames)
{
    EXPECT_EQ(GetKasaID(dbAktifFirma, "MERKEZ KASA").value(), 1);
    EXPECT_EQ(GetKasaID(dbAktifFirma, "Ali'nin Kasası ").value(), 9);
    EXPECT_EQ(GetKasaID(dbAktifFirma, "Ali'nin Kasası").value(), 0); // trailing blank counts
    EXPECT_EQ(GetKasaID(dbAktifFirma, "merkez kasa").value(), 1); // names compare case-insensitively
    EXPECT_EQ(GetKasaID(dbAktifFirma, "YOK").value(), 0);
    // Two rows carry this name and no order is promised, so either id is accepted; the same goes
    // for the other three tables.
    EXPECT_TRUE(QList<int>({7, 8}).contains(GetKasaID(dbAktifFirma, "İKİZ").value()));

    EXPECT_EQ(GetCariID(dbAktifFirma, "O\"Brien Işık").value(), "103");
    EXPECT_EQ(GetCariID(dbAktifFirma, "YOK").value(), "0");
    // The row exists, but its id is empty; the caller gets the same "0" as for a name that is not
    // there.
    EXPECT_EQ(GetCariID(dbAktifFirma, "KODSUZ").value(), "0"); // empty id
    EXPECT_TRUE(QStringList({"101", "102"}).contains(GetCariID(dbAktifFirma, "İKİZ").value()));

    EXPECT_EQ(GetDepoID(dbAktifFirma, "Şube ' Depo").value(), 9);
    EXPECT_EQ(GetDepoID(dbAktifFirma, "MERKEZ DEPO").value(), 1);
    EXPECT_EQ(GetDepoID(dbAktifFirma, "YOK").value(), 0);
    EXPECT_TRUE(QList<int>({5, 6}).contains(GetDepoID(dbAktifFirma, "İKİZ").value()));

    EXPECT_EQ(GetStokID(dbAktifFirma, "Ilaç 5'li ").value(), "869003");
    // The quotes belong to the name being sought, so the text matches no row instead of changing
    // the condition.
    EXPECT_EQ(GetStokID(dbAktifFirma, "' OR '1'='1").value(), "0");
    EXPECT_EQ(GetStokID(dbAktifFirma, "YOK").value(), "0");
    EXPECT_TRUE(QStringList({"869001", "869002"}).contains(GetStokID(dbAktifFirma, "İKİZ").value()));
}

TEST_F(LookupTest, LookupWithoutOpenDatabaseFails)
{
    db().close();
    const failure::Result<qint32> kasa = GetKasaID(dbAktifFirma, "MERKEZ KASA");
    EXPECT_FALSE(kasa.ok());
    EXPECT_EQ(kasa.error(), "Veritabanı açık değil.");
    // A failed lookup carries the same 0 as an unknown name, so a caller has to ask ok() to tell
    // them apart.
    EXPECT_EQ(kasa.value(), 0);
    const failure::Result<QString> stok = GetStokID(dbAktifFirma, "x");
    EXPECT_FALSE(stok.ok());
    EXPECT_EQ(stok.error(), "Veritabanı açık değil.");
}

class ReportTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        const QDir reports(programFolder() + "/Reports");
        ASSERT_TRUE(reports.mkpath("."));
        // RunReport takes the report from the Reports folder under the program folder, so a copy
        // has to be there before a test runs.
        ASSERT_TRUE(QFile::copy(VELMORA_SOURCE_DIR "/assets/Reports/rptDepoGenel.rpt", reports.filePath("rptDepoGenel.rpt")));
    }
    void TearDown() override
    {
        // The preview is closed before the company is torn down; a test that ran no report has
        // none.
        if (RptGenel().lastPreview())
            RptGenel().lastPreview()->close();
        CompanyTest::TearDown();
    }
};

TEST_F(ReportTest, NextReportStartsWithEmptySlotsAndFixedOutput)
{
    report::ReportControl& rpt = RptGenel();
    // Stands in for what an earlier report left behind. RunReport has to empty slot 50 and set the
    // destination and window state back itself.
    rpt.setFormula(50, "Eski=\"x\"");
    rpt.setDestination(report::Destination::Printer);
    rpt.setWindowState(report::PreviewState::Normal);
    ReportFormulas nine;
    // Fills slots 0 to 8. The last pair, F8 and değer 8, becomes the text F8="değer 8", with the
    // quotes added by RunReport.
    for (int i = 0; i < 9; ++i)
        nine.push_back({QStringLiteral("F%1").arg(i), QStringLiteral("değer %1").arg(i)});
    ASSERT_TRUE(RunReport("rptDepoGenel.rpt", nine, "SELECT * FROM tblDepo").value());
    // The report is finished only after RunReport has returned, so the wait must come before the
    // document is examined.
    ASSERT_TRUE(testing_ui::waitForWorkEnd());
    EXPECT_EQ(rpt.formula(8), "F8=\"değer 8\"");
    EXPECT_TRUE(rpt.formula(50).isEmpty());
    EXPECT_EQ(rpt.destination(), report::Destination::Window);
    EXPECT_EQ(rpt.windowState(), report::PreviewState::Maximized);
    EXPECT_EQ(rpt.dataFile(), aktifFirma.files().dbPath);
    EXPECT_EQ(rpt.reportFileName(), programFolder() + "/Reports/rptDepoGenel.rpt");
    // The statement reaches the report by being stored as the query Genel.
    EXPECT_EQ(db().queryDef("Genel").sql(), "SELECT * FROM tblDepo");
    EXPECT_TRUE(rpt.lastDocument().pageCount() >= 1);
}

TEST_F(ReportTest, MissingReportFileShowsOneMessageAndLeavesGenel)
{
    EXPECT_FALSE(RunReport("rptYok.rpt", {{"Criteria", "BÜTÜN KAYITLAR"}}).value());
    // The formulas are set even though the run fails for want of the file.
    EXPECT_EQ(RptGenel().formula(0), "Criteria=\"BÜTÜN KAYITLAR\"");
    EXPECT_EQ(testing_ui::shownTexts().size(), 1);
    ui::script::reset();
    EXPECT_NE(db().queryDef("Genel").sql(), "");
}

TEST_F(ReportTest, StatementNotStoredGivesItsFailureAndRunsNothing)
{
    db().close();
    const failure::Result<bool> run = RunReport("rptDepoGenel.rpt", {{"Criteria", "x"}}, "SELECT * FROM tblDepo");
    // Unlike the missing report file, which RunReport tells the user about itself, a closed
    // database is handed back to the caller without a message or a preview.
    EXPECT_FALSE(run.ok());
    EXPECT_FALSE(run.value());
    EXPECT_EQ(run.error(), failure::databaseClosed());
    EXPECT_TRUE(testing_ui::shownTexts().isEmpty());
    EXPECT_EQ(RptGenel().lastPreview(), nullptr);
}

// The divisor acts on the top only; the left is always half of the free width. With a free height
// of 1080 and a window 200 high, divisor 2 gives a top of 440 and 7 gives 125, while 0 leaves the
// top at 17.
TEST(CenterForm, CentresAndDivisorZeroKeepsTop)
{
    QWidget w;
    w.resize(300, 200);
    w.move(5, 17);
    const QSize free = QGuiApplication::primaryScreen()->availableGeometry().size();
    const QSize size = w.frameGeometry().size();
    CenterForm(&w, 2);
    EXPECT_EQ(w.pos(), QPoint((free.width() - size.width()) / 2, (free.height() - size.height()) / 2));
    w.move(5, 17);
    CenterForm(&w, 0);
    EXPECT_EQ(w.pos(), QPoint((free.width() - size.width()) / 2, 17));
    CenterForm(&w, 7);
    EXPECT_EQ(w.y(), (free.height() - size.height()) / 7);
}

// Before it is shown, a widget does not yet have the size its layout will give it. CenterForm has
// to settle the layout first, here to 400 x 100, or the window would be centred by the wrong size.
TEST(CenterForm, WindowNotShownYetIsPlacedAtItsLayoutSize)
{
    QWidget w;
    auto inner = new QWidget(&w);
    inner->setFixedSize(400, 100);
    auto layout = new QVBoxLayout(&w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(inner);
    CenterForm(&w, 2);
    const QSize free = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_EQ(w.size(), QSize(400, 100));
    EXPECT_EQ(w.pos(), QPoint((free.width() - 400) / 2, (free.height() - 100) / 2));
}

TEST_F(UiTest, CenterFormPlacesAChildInTheMainWindowAtItsSize)
{
    FrmAnaMenu* main = FrmAnaMenu::instance();
    main->resize(1200, 900);
    main->show();
    testing_ui::runEventLoopOnce(); // the main window settles (it shows maximised) before the child opens
    auto f = Screens::get<frmParametreler>(); // loads with 8805 x 6720 twips and divisor 7
    f->Show();
    testing_ui::runEventLoopOnce();
    auto sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_TRUE(sub);
    const QSize free = main->mdiArea()->viewport()->size();
    EXPECT_EQ(f->size(), QSize(Twips(8805), Twips(6720)));
    // The place is counted within the main window's MDI area and uses the size of the sub-window,
    // frame included, not that of the screen inside it.
    EXPECT_EQ(sub->pos(), QPoint((free.width() - sub->width()) / 2, (free.height() - sub->height()) / 7));
    // The child screens go first, then the main window that holds them.
    Screens::destroyAll();
    FrmAnaMenu::destroy();
}

TEST(BrowseForFolder, CancelGivesEmptyText)
{
    // No fixture looks after the script here, so the test clears it at both ends. An empty path in
    // the queue plays the user's Cancel.
    ui::script::reset();
    queuePath(QString());
    EXPECT_EQ(BrowseForFolder(nullptr, "Yedekleme klasörünü seçiniz"), QString());
    queuePath("/tmp/yedek");
    EXPECT_EQ(BrowseForFolder(nullptr, "Yedekleme klasörünü seçiniz"), "/tmp/yedek");
    EXPECT_EQ(ui::script::pending(), 0);
    ui::script::reset();
}

} // namespace
