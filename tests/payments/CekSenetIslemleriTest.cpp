/*
 * Drives the register of cheques and bonds the way a dealer does, by menu commands, keys and typed
 * filters, and checks what the screen shows and what the database holds afterwards. The fixture
 * writes four documents and one cash movement; runMenu() then runs a menu entry's command and
 * leaves the open register in r for the rest of the test. The list and its totals are read in the
 * background, so a test waits for that work, through runMenu() or numbers(), before it looks at
 * rows. Answers to messages are queued before the key that brings the message up.
 */
#include "platform/ui/ColumnFit.h"
#include "tests/payments/OdemeFixture.h"

#include "tests/accounts/AccountData.h"

#include "payments/frmCekSenetIslemleri.h"
#include "payments/frmCekSenetSecenek.h"
#include "payments/frmOdemeTahsilatKayit.h"
#include "platform/dao/Dates.h"
#include "platform/dao/StatementWatch.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/report/ReportControl.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "shell/mdlGenel.h"
#include "shell/mdlMenu.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <atomic>

using namespace payments_test;
using namespace testing_ui;

namespace {

// Rows written before runMenu() are in the list from its first read. Rows or names changed later
// need a new read to show.
class CekSenetIslemleriTest : public OdemeTest {
protected:
    void SetUp() override
    {
        OdemeTest::SetUp();
        const QDir reports(programFolder() + "/Reports");
        // QFile::copy makes no folders, so the path has to exist before the report's template is
        // copied into it.
        ASSERT_TRUE(reports.mkpath("."));
        ASSERT_TRUE(QFile::copy(VELMORA_SOURCE_DIR "/assets/Reports/rptCekSenetGenel.rpt", reports.filePath("rptCekSenetGenel.rpt")));
        account_test::addAccount(db(), "P1", "VELİ USTA", "PERSONEL");
        // The figures the tests expect come from these rows: received 1000 + 250 + 75 = 1325,
        // given 400, net 925. The 999 of NAKIT has type 0 and belongs to neither the list nor the
        // totals.
        add("C1", 1, false, 1000, "VADEDE", 1, "R-1000");
        add("C2", 2, true, 400, "BANKAYA VERİLDİ", 8, "G-400");
        add("C2", 1, false, 250, "KARŞILIKSIZ EVRAK", 0, "R-KARSI");
        add("C1", 1, false, 75, "BANKADA", 0, "R-BANKADA");
        add("C1", 0, false, 999, "", 0, "NAKIT");
    }
    // Writes a movement with fixed dates, so the rows differ in account, type, direction, amount,
    // status and bank. R-1000 alone gets a description; the others hold null, which the status bar
    // must show as "-".
    qint32 add(const QString& cari, int tipi, bool cikis, double miktar, const QString& durum, int bank, const QString& no)
    {
        EXPECT_TRUE(db().execute("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Vade, Durumu, BelgeNo, BankalarID, Cikis, Tipi, "
                                 "Aciklama) VALUES ('2026-03-01', ?, ?, '2026-06-01', ?, ?, ?, ?, ?, ?)",
                                 {cari, QVariant::fromValue(dao::Currency::fromDouble(miktar)), durum, no, bank, cikis, tipi,
                                  no == "R-1000" ? QVariant("ilk çek") : QVariant()}));
        return qint32(db().lastInsertId());
    }
    // Finds the entry by its name in the menu's own table and runs its command, so the test takes
    // the same way into the screen as the menu does. It returns void because the ASSERT macros
    // need that.
    void runMenu(const char* name)
    {
        for (const MenuEntry& e : MainMenuTable())
            if (QString::fromLatin1(e.name) == QLatin1String(name)) {
                ASSERT_NE(e.command, nullptr) << name;
                e.command();
            }
        // Looked up again after each command, since the first one may have just created the
        // screen.
        r = Screens::find<frmCekSenetIslemleri>();
        ASSERT_NE(r, nullptr);
        ASSERT_TRUE(waitForWorkEnd()); // the list's rows are in
    }
    // The list's numbers once a read that goes on has ended.
    QStringList numbers()
    {
        EXPECT_TRUE(waitForWorkEnd());
        // Column 2 holds the document number. The other columns the tests read are 1 for the
        // account's name, 3 for the type, 4 for the status, 6 for the amount received and 8 for
        // the bank.
        return columnTexts(r->grCekSenet, 2);
    }
    // Makes the document's row the current one, which is the row that the keys and the status bar
    // work on. The row is looked up each time because sorting, filtering and deleting move it;
    // with a number that occurs twice, the first row is taken.
    void select(const QString& belgeNo)
    {
        const int row = int(numbers().indexOf(belgeNo));
        ASSERT_GE(row, 0) << belgeNo.toStdString();
        r->grCekSenet->setCurrentIndex(r->grCekSenet->model()->index(row, 0));
    }
    // Reads the stored status and not the grid's text, so it shows what was saved even while the
    // list is still being read.
    QString status(const QString& belgeNo)
    {
        return db().scalar("SELECT Durumu FROM tblCariHareket WHERE BelgeNo = ?", {belgeNo}).asString();
    }
    // Null until runMenu() has run.
    frmCekSenetIslemleri* r = nullptr;
};

TEST_F(CekSenetIslemleriTest, StatusReportsFromTheMenuAndTheAllDocumentsReportKeepsThem)
{
    runMenu("mnuCekSenetRapor_5");
    EXPECT_EQ(r->cmpTipi[1]->currentText(), "");
    EXPECT_EQ(numbers(), (QStringList{"R-1000", "G-400", "R-KARSI", "R-BANKADA"}));
    runMenu("mnuCekSenetRapor_4");
    EXPECT_EQ(r->cmpTipi[1]->currentText(), "KARŞILIKSIZLAR");
    EXPECT_EQ(numbers(), QStringList{"R-KARSI"});
    runMenu("mnuCekSenetRapor_2");
    EXPECT_EQ(numbers(), (QStringList{"G-400", "R-BANKADA"}));
    // This entry brings no status of its own. On a fresh register the box is empty and four
    // documents show; here it still holds the status that entry 2 set, so the same two remain.
    runMenu("mnuCekSenetRapor_5");
    EXPECT_EQ(r->cmpTipi[1]->currentText(), "BANKADAKİLER");
    EXPECT_EQ(numbers(), (QStringList{"G-400", "R-BANKADA"}));
}

// A status report from the menu reads its list once, with its status: on a register not open yet
// and on one open and active.
TEST_F(CekSenetIslemleriTest, AStatusReportReadsItsListOnce)
{
    // The register is fetched before any menu command so that the counter is connected ahead of
    // the first read; connected later, it would miss the read it is meant to count.
    frmCekSenetIslemleri* reg = Screens::get<frmCekSenetIslemleri>();
    int reads = 0;
    QObject::connect(reg->datCekSenet, &data::RecordSource::RowsChanged, reg, [&] { ++reads; });
    for (const char* menu : {"mnuCekSenetRapor_1", "mnuCekSenetRapor_4"}) {
        SCOPED_TRACE(menu);
        reads = 0;
        runMenu(menu);
        EXPECT_TRUE(waitForWorkEnd());
        // Two would mean that the list was read once with the old status and again with the new
        // one.
        EXPECT_EQ(reads, 1);
    }
    EXPECT_EQ(numbers(), QStringList{"R-KARSI"});
}

// The totals pass over every document of the list: the register opens and reads them with no
// statement on the screens' connection.
TEST_F(CekSenetIslemleriTest, OpeningReadsNothingOnTheScreensConnection)
{
    // 20,000 more received cheques of 1 each make a pass over the list long enough to be noticed,
    // and raise the total from 1,325 to 21,325.
    ASSERT_TRUE(db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                             "INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Vade, Durumu, BelgeNo, Cikis, Tipi) "
                             "SELECT '2026-03-01', 'C2', ?, '2026-06-01', 'VADEDE', 'X' || i, 0, 1 FROM n",
                             {QVariant::fromValue(dao::Currency::fromDouble(1))}));
    int onScreensConnection = 0; // ticks of statements on the screens' connection
    // Set up after the insert, which runs on this same connection and would otherwise be counted
    // itself.
    dao::StatementWatch watch(db(), [&] {
        ++onScreensConnection;
        return true;
    });
    runMenu("mnuCekSenetRapor_5");
    // Shows that the totals really were read; without it, a count of zero could also mean that
    // nothing had been read at all.
    EXPECT_EQ(r->lblAlinan->text(), "21.325,00");
    EXPECT_EQ(onScreensConnection, 0);
}

TEST_F(CekSenetIslemleriTest, ListShowsBanksByDirectionTotalsAndTheCurrentRowsStatus)
{
    runMenu("mnuCekSenetRapor_5");
    // Received R-1000 and given G-400 each show the bank of their direction, and the two documents
    // with bank 0 show an empty cell.
    EXPECT_EQ(columnTexts(r->grCekSenet, 8), (QStringList{"AKBANK", "HALK BANKASI", "", ""}));
    EXPECT_EQ(columnTexts(r->grCekSenet, 3), (QStringList{" ÇEK", " SENET", " ÇEK", " ÇEK"}));
    EXPECT_EQ(columnTexts(r->grCekSenet, 6).first(), "1.000,00");
    EXPECT_EQ(r->lblAlinan->text(), "1.325,00");
    EXPECT_EQ(r->lblVerilen->text(), "400,00");
    EXPECT_EQ(r->lblNet->text(), "925,00");
    EXPECT_EQ(r->sbBar->panelText(1), "DURUMU : VADEDE");
    EXPECT_EQ(r->sbBar->panelText(2), "ilk çek");
    select("G-400");
    EXPECT_EQ(r->sbBar->panelText(2), "-");

    // Changing the text is enough to start a new read, and numbers() waits for it. R-1000 is
    // VADEDE, yet the four letters VADE must not find it, and the totals must fall to zero along
    // with the list.
    r->cmpTipi[1]->setEditText("VADE");
    EXPECT_TRUE(numbers().isEmpty()) << "a status shorter than five letters matches nothing";
    EXPECT_EQ(r->lblNet->text(), "0,00");
    r->cmpTipi[1]->setEditText("");
    // The status is cleared first so that the account type and the choice of bonds act alone.
    // G-400 is the one bond among the documents.
    r->cmpTipi[0]->setEditText("MÜŞTERİ");
    r->optEvrak[1]->click();
    EXPECT_EQ(numbers(), QStringList{"G-400"});
}

// A dealer picks a document by its account's name: at 1024 × 768, with a long bank name and a
// long status beside it, the name shows whole.
TEST_F(CekSenetIslemleriTest, TheAccountNameGivesWayLast)
{
    const QString name = QStringLiteral("ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT NAKLİYAT TİC. LTD. ŞTİ.");
    ASSERT_TRUE(db().execute("UPDATE tblCari SET Adi = ? WHERE CariID = 'C1'", {name}));
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE tblBankalar SET Adi = 'TÜRKİYE CUMHURİYETİ ZİRAAT BANKASI A.Ş. KÜÇÜKÇEKMECE "
                                            "ŞUBESİ' WHERE Adi = 'AKBANK'")));
    runMenu("mnuCekSenetRapor_5");
    // The columns are fitted again as the events of the resize are handled, so the checks on
    // widths wait for the result instead of reading it at once.
    r->window()->resize(1024, 768);
    const int row = int(columnTexts(r->grCekSenet, 1).indexOf(name));
    ASSERT_GE(row, 0);
    const QModelIndex cell = r->grCekSenet->model()->index(row, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::ColumnFit::isShownWhole(r->grCekSenet, cell); }, 3000))
        << r->grCekSenet->columnWidth(1) << " px in " << r->grCekSenet->viewport()->width();
}

// A long name on every row of a list shorter than the view: each row is as high as the name's
// two lines, the last one too.
TEST_F(CekSenetIslemleriTest, EveryRowOfALongNameIsTwoLinesHigh)
{
    const QString name = QStringLiteral("ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT NAKLİYAT TİC. LTD. ŞTİ.");
    // Without a WHERE each account gets the long name, so no row is left with a short one.
    ASSERT_TRUE(db().execute("UPDATE tblCari SET Adi = ?", {name}));
    runMenu("mnuCekSenetRapor_5");
    r->window()->resize(1024, 768);
    const QAbstractItemModel* model = r->grCekSenet->model();
    // With no rows the loop below would find nothing cut and pass.
    ASSERT_GE(model->rowCount(), 3);
    const auto whole = [&] {
        for (int row = 0; row < model->rowCount(); ++row)
            if (!ui::ColumnFit::isShownWhole(r->grCekSenet, model->index(row, 1)))
                return false;
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(whole, 3000));
}

// A dealer's full-length names, numbers and states at 1280 × 1024: the name, the number, the
// state and the bank each show whole, on two lines where they must.
TEST_F(CekSenetIslemleriTest, NumberStateAndBankShowWholeBesideTheName)
{
    const QString name = QStringLiteral("ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT NAKLİYAT TİC. LTD. ŞTİ.");
    ASSERT_TRUE(db().execute("UPDATE tblCari SET Adi = ? WHERE CariID = 'C1'", {name}));
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE tblBankalar SET Adi = 'ALTERNATİFBANK A.Ş. KÜÇÜKÇEKMECE ŞUBESİ' WHERE Adi = 'AKBANK'")));
    // The prefix makes the numbers longer, so that the number column competes with name, status
    // and bank for the width.
    ASSERT_TRUE(db().execute("UPDATE tblCariHareket SET BelgeNo = 'ÇEK NO ' || BelgeNo"));
    runMenu("mnuCekSenetRapor_5");
    r->window()->resize(1280, 1024);
    const QAbstractItemModel* model = r->grCekSenet->model();
    // Looks at name, number, status and bank in each row; a single cell that is cut fails the
    // check, and it is repeated until the layout has settled.
    const auto whole = [&] {
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column : {1, 2, 4, 8})
                if (!ui::ColumnFit::isShownWhole(r->grCekSenet, model->index(row, column)))
                    return false;
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(whole, 3000));
}

// Totals of millions under their columns at 1024 × 768: every digit shows.
TEST_F(CekSenetIslemleriTest, TotalsShowWhole)
{
    // With the fixture's rows, received comes to 1,613,481.36 and given to 2,346,078.91. The net
    // is then -732,597.55, so that label needs room for a sign as well.
    add("C1", 1, false, 1612156.36, "VADEDE", 1, "R-1");
    add("C2", 1, true, 2345678.91, "VADEDE", 1, "G-2");
    runMenu("mnuCekSenetRapor_5");
    r->window()->resize(1024, 768);
    for (const QLabel* figure : {r->lblAlinan, r->lblVerilen, r->lblNet}) {
        // The labels stay empty until the totals have been read, and an empty text would fit into
        // any width.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !figure->text().isEmpty(); }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return figure->contentsRect().width() >= figure->fontMetrics().horizontalAdvance(figure->text()); }, 3000))
            << figure->text().toStdString() << ": " << figure->contentsRect().width() << " px";
    }
}

// Shift+F4 must bring up no message. F4 alone asks first, and Enter takes the default button,
// which is No, so the four documents stay. After Yes, three documents are listed, while the table
// still counts four rows because the cash movement is one of them.
TEST_F(CekSenetIslemleriTest, DeleteAsksAndShiftF4DoesNothing)
{
    runMenu("mnuCekSenetRapor_5");
    select("R-BANKADA");
    pressKey(r->grCekSenet, KeyF4, ShiftMask);
    EXPECT_TRUE(shownTexts().isEmpty());
    queueEnter(); // Hayır by default
    pressKey(r->grCekSenet, KeyF4);
    EXPECT_EQ(lastShownText(), "Seçili evrağı silmek istediğinize emin misiniz?");
    EXPECT_EQ(numbers().size(), 4);
    select("R-BANKADA");
    queueAnswer(Answer::Yes);
    pressKey(r->grCekSenet, KeyF4);
    EXPECT_EQ(numbers(), (QStringList{"R-1000", "G-400", "R-KARSI"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 4);
}

TEST_F(CekSenetIslemleriTest, StatusChangeAsksAboutTheDocumentAndRefreshesTheList)
{
    runMenu("mnuCekSenetRapor_5");
    select("R-1000");
    pressKey(r->grCekSenet, KeyF8);
    // The dialog does not hold up the test: pressKey() returns while it is open, and it is then
    // found among the open screens.
    auto d = Screens::find<frmCekSenetSecenek>();
    ASSERT_NE(d, nullptr);
    // The first choice stands for a collected document and is set from the start, which is why F5
    // without any further click saves TAHSİL EDİLDİ below. The fourth is the endorsement, open to
    // R-1000 because it was received; the account box stays hidden until that choice is made.
    EXPECT_TRUE(d->optEvrak[0]->isChecked());
    EXPECT_TRUE(d->optEvrak[3]->isEnabled());
    EXPECT_FALSE(d->dbcListe->isVisibleTo(d));

    // No must write nothing and leave the dialog open, so that the user can choose differently or
    // leave with Escape.
    queueAnswer(Answer::No);
    pressKey(d, KeyF5);
    EXPECT_EQ(lastShownText(), "R-1000 nolu evrak üzerinde yaptığınız işlemi kaydetmek istiyormusunuz?");
    EXPECT_EQ(status("R-1000"), "VADEDE");
    EXPECT_TRUE(d->isVisible());

    queueAnswer(Answer::Yes);
    pressKey(d, KeyF5);
    EXPECT_EQ(db().scalar("SELECT Durumu || ' ' || TahsilatTarihi FROM tblCariHareket WHERE BelgeNo = 'R-1000'").asString(),
              "TAHSİL EDİLDİ " + dao::isoDate(QDate::currentDate()));
    // The save starts a new read of the list, and until it has ended the grid may still show the
    // old status.
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(columnTexts(r->grCekSenet, 4).first(), "TAHSİL EDİLDİ") << "the register was rebuilt";
    EXPECT_TRUE(QTest::qWaitFor([] { return Screens::find<frmCekSenetSecenek>() == nullptr; }));

    // A given document cannot be endorsed.
    select("G-400");
    pressKey(r->grCekSenet, KeyF8);
    d = Screens::find<frmCekSenetSecenek>();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->optEvrak[3]->isEnabled());
    pressKey(d, KeyEscape);
}

TEST_F(CekSenetIslemleriTest, EndorsementWorksOnTheDocumentTheDialogWasOpenedFor)
{
    // A long name in the list of accounts to endorse to.
    account_test::addAccount(db(), "L1", "ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT NAKLİYAT TİCARET LİMİTED ŞİRKETİ");
    runMenu("mnuCekSenetRapor_5");
    select("R-1000");
    pressKey(r->grCekSenet, KeyF8);
    auto d = Screens::find<frmCekSenetSecenek>();
    ASSERT_NE(d, nullptr);
    // The window of a fixed border is sized as it opens: the account box shown for an endorsement
    // needs no room it did not keep.
    const QSize opened = d->layout()->minimumSize();
    d->optEvrak[3]->click();
    EXPECT_TRUE(d->dbcListe->isVisibleTo(d));
    // A layout is normally worked out again with the next events; activate() does it now, so the
    // size compared is the one with the account box shown.
    d->layout()->activate();
    EXPECT_EQ(d->layout()->minimumSize(), opened);
    // The account box fits in beside the choices: the toolbar keeps its captions whole.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->Toolbar->actions().isEmpty(); }));
    d->layout()->activate(); // the layout of the box just shown
    EXPECT_GE(d->Toolbar->height(), d->Toolbar->sizeHint().height());
    EXPECT_LE(d->Toolbar->geometry().right(), d->rect().right());
    for (QAction* action : d->Toolbar->actions()) {
        // A separator has no caption to cut, and an action may have no widget, so both are passed
        // over.
        QWidget* button = d->Toolbar->widgetForAction(action);
        if (!button || action->isSeparator())
            continue;
        EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << action->text().toStdString();
        // The button's right edge is carried over into the dialog's coordinates, as its own
        // position is relative to the toolbar.
        EXPECT_LE(button->mapTo(d, QPoint(button->width(), 0)).x(), d->width()) << action->text().toStdString();
    }
    EXPECT_LE(d->dbcListe->geometry().right(), d->rect().right());
    EXPECT_GE(d->dbcListe->height(), d->dbcListe->minimumSizeHint().height());
    // One answer is enough here: with no account typed, the dialog complains before it asks
    // whether to save.
    queueAnswer(Answer::OK);
    pressKey(d, KeyF5);
    EXPECT_EQ(lastShownText(), "Lütfen evrağı ciro ettiğiniz cari hesabı belirleyiniz!");

    d->dbcListe->setEditText("KİMSE");
    // Two messages follow each other, the question and then the refusal, and the answers are used
    // in the order they were queued. The dialog stays open, so the next name is typed into the
    // same one.
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    pressKey(d, KeyF5);
    EXPECT_EQ(lastShownText(), "Seçtiğiniz cari hesap adına uygun bir cari hesap bulunamadı");

    // The user moves on in the register; the dialog keeps its document.
    select("R-BANKADA");
    d->dbcListe->setEditText("VELİ USTA");
    queueAnswer(Answer::Yes);
    pressKey(d, KeyF5);
    EXPECT_EQ(status("R-1000"), "CİRO EDİLDİ");
    EXPECT_EQ(status("R-BANKADA"), "BANKADA");
    // Account, status, direction and salary mark of the copy: it is still VADEDE, it is given, and
    // it counts as salary because VELİ USTA is of the type PERSONEL.
    EXPECT_EQ(db().scalar("SELECT CariID || ' ' || Durumu || ' ' || Cikis || ' ' || Maas FROM tblCariHareket WHERE CariID = 'P1'")
                  .asString(),
              "P1 VADEDE 1 1");

    // Endorsing it again is refused by the save, which reads the document afresh.
    select("R-1000");
    pressKey(r->grCekSenet, KeyF8);
    d = Screens::find<frmCekSenetSecenek>();
    ASSERT_NE(d, nullptr);
    d->optEvrak[3]->click();
    d->dbcListe->setEditText("AYŞE YILMAZ");
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    pressKey(d, KeyF5);
    EXPECT_EQ(lastShownText(), "Bu evrak daha önce ciro edilmiş.");
    // The refused endorsement must not have left a copy in C2's account.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE CariID = 'C2' AND BelgeNo = 'R-1000'"), 0);
    pressKey(d, KeyEscape);
}

TEST_F(CekSenetIslemleriTest, EnterOpensTheDocumentForCorrectionAndHeaderClicksSort)
{
    runMenu("mnuCekSenetRapor_5");
    select("G-400");
    bool shown = false;
    // Queued before Enter is pressed, because the payment window is modal and pressKey() does not
    // return until it closes. The callback therefore has to close it itself, with Escape.
    queueModal([&](QWidget* w) {
        auto payment = qobject_cast<frmOdemeTahsilatKayit*>(w);
        ASSERT_NE(payment, nullptr);
        shown = true;
        EXPECT_TRUE(payment->blnEditMode);
        EXPECT_EQ(payment->strOdemeTahsilatKaynak, "frmCekSenetIslemleri");
        EXPECT_EQ(payment->txtFields[0]->text(), "C2");
        EXPECT_EQ(payment->txtFields[1]->text(), "400,00");
        EXPECT_EQ(payment->cmbTipi->currentText(), "SENET");
        EXPECT_TRUE(payment->optCikis[1]->isChecked());
        pressKey(payment, KeyEscape);
    });
    r->grCekSenet->setFocus();
    pressKey(r->grCekSenet, KeyEnter);
    // The checks inside the callback say nothing if it was never called; the flag proves that the
    // window opened.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(QTest::qWaitFor([] { return Screens::find<frmOdemeTahsilatKayit>() == nullptr; }));

    emit r->grCekSenet->HeadClick(6); // ALINAN
    // Rising by the amount received: G-400 has none, then come 75, 250 and 1000. Sorted as text,
    // 1.000,00 would stand before 250,00 and 75,00.
    EXPECT_EQ(numbers(), (QStringList{"G-400", "R-BANKADA", "R-KARSI", "R-1000"}));
    r->optEvrak[0]->click();
    EXPECT_EQ(numbers(), (QStringList{"R-1000", "R-KARSI", "R-BANKADA"})) << "a filter change returns to the entry order";
}

// A sort whose read cannot run now (another work runs, as a large company's long read does) leaves
// the screen going on with the list as it was; the sorted rows and the current row's status come
// once the read has run.
TEST_F(CekSenetIslemleriTest, ASortReadLateShowsItsRowsAndStatusOnceRead)
{
    runMenu("mnuCekSenetRapor_5");
    ASSERT_EQ(numbers(), (QStringList{"R-1000", "G-400", "R-KARSI", "R-BANKADA"}));
    std::atomic<bool> release{false};
    // Takes up the background work with a job that sleeps until release becomes true, so the
    // sort's read has to wait for its turn.
    ASSERT_TRUE(data::Work::start<int>(
        r, nullptr,
        [&release](dao::WorkState&) -> failure::Result<int> {
            release.wait(false);
            return 1;
        },
        {}));
    emit r->grCekSenet->HeadClick(6); // ALINAN
    EXPECT_TRUE(r->datCekSenet->reading());
    // A timer of zero length fires only if the event loop is running, so this shows that the
    // screen is not blocked while the read waits.
    bool ticked = false;
    QTimer::singleShot(0, r, [&] { ticked = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }));
    EXPECT_EQ(columnTexts(r->grCekSenet, 2), (QStringList{"R-1000", "G-400", "R-KARSI", "R-BANKADA"}));
    EXPECT_EQ(r->sbBar->panelText(1), "DURUMU : VADEDE");
    // The value is set before the notification, because a woken wait(false) goes back to sleep
    // while it still reads false. The job refers to the local flag, so it must end before the test
    // does; numbers() below waits for that.
    release = true;
    release.notify_one();
    EXPECT_EQ(numbers(), (QStringList{"G-400", "R-BANKADA", "R-KARSI", "R-1000"}));
    EXPECT_FALSE(r->datCekSenet->reading());
    // The current row is now the first of the sorted list, G-400, and the status bar follows it.
    // The net stays at 925, as sorting changes no amounts.
    EXPECT_EQ(r->sbBar->panelText(1), "DURUMU : BANKAYA VERİLDİ");
    EXPECT_EQ(r->lblNet->text(), "925,00");
}

TEST_F(CekSenetIslemleriTest, ReportCaptionNamesTheFilters)
{
    runMenu("mnuCekSenetRapor_1");
    // Typed in small letters on purpose: the caption shows the name in Turkish capitals, ALİ
    // ÇİFTÇİ, while the stored query keeps it as typed.
    r->dbcListe[1]->setEditText("ali çiftçi");
    r->dtTarih[2]->setDate(QDate(2026, 5, 1));
    r->dtTarih[2]->setChecked(true);
    // Sent by hand to stand for the user's click on the date box. With just the start of the due
    // dates ticked, the caption speaks of documents due after 01.05.2026 and names no end.
    emit r->dtTarih[2]->Click();
    r->optEvrak[0]->click();
    pressKey(r->grCekSenet, KeyF9); // while the totals are read: printed once they are in
    EXPECT_TRUE(waitForWorkEnd());
    EXPECT_EQ(RptGenel().formula(0), "Criteria=\"HESAP ADI : ALİ ÇİFTÇİ ; 01.05.2026 DEN SONRAKİ VADELİ ; ÇEKLER ;"
                                     "EVRAK DURUMU : VADEDEKİLER ; \"");
    // The report's query, kept in the database under the name Genel, must carry the same filter
    // that the caption names.
    EXPECT_TRUE(db().queryDef("Genel").sql().contains("c.Adi = 'ali çiftçi'"));
}

} // namespace
