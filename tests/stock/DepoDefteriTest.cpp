#include "tests/stock/WarehouseFixture.h"

#include "platform/dao/Currency.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/KeyCodes.h"
#include "shell/Globals.h"
#include "stock/frmDepoDefteri.h"
#include "stock/frmDepoTransfer.h"
#include "stock/mdlStok.h"
#include "tests/support/SlowRows.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace stock_test;
using namespace testing_ui;

namespace {

const QString kDeleteQuestion = "Aktif depo transferini silmek istediğinize emin misiniz?";

class DepoDefteriTest : public WarehouseTest {
protected:
    void SetUp() override
    {
        WarehouseTest::SetUp();
        addDepo(2, "ŞUBE");
        addDepo(3, "ARAÇ");
        addStock("A1", "ALFA", "ZETA", "TOZ");
        addStock("B2", "BETA", "OMEGA", "SIVI");
        addDocument(1, false, {{"A1", 100}, {"B2", 100}});
        addDocument(2, false, {{"A1", 50}});
        addTransfer(1, "2026-03-01", 1, 2, "A1", 10, "ilk");
        addTransfer(2, "2026-03-05", 1, 3, "B2", 2.5);
        addTransfer(3, "2026-03-09", 2, 3, "A1", 4);
        addTransfer(4, "2026-03-02", 1, 9, "A1", 7); // target warehouse without a row
    }
    frmDepoDefteri* open()
    {
        auto ledger = Screens::get<frmDepoDefteri>();
        ledger->Show();
        QApplication::setActiveWindow(ledger);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ledger->datDefter->isOpen() && !ledger->datDefter->reading(); }));
        return ledger;
    }
    // A column of the list once its read has ended.
    QStringList column(frmDepoDefteri* l, int c)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return l->datDefter->isOpen() && !l->datDefter->reading(); }));
        return columnTexts(l->grDepo, c);
    }
    QStringList ids(frmDepoDefteri* l) { return column(l, 0); }
    // The total, shown once the list is painted.
    QString total(frmDepoDefteri* l)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !l->lblToplam->text().isEmpty(); }));
        return l->lblToplam->text();
    }
    void tick(ui::DatePicker* date, const QDate& d)
    {
        date->setDate(d);
        date->setChecked(true);
        emit date->Click();
    }
    // Makes the row of this transfer current.
    void select(frmDepoDefteri* l, int IslemID)
    {
        ASSERT_TRUE(l->datDefter->findFirst("IslemID", IslemID));
    }
};

TEST_F(DepoDefteriTest, CriteriaFilterTheListAndTheTotal)
{
    auto l = open();
    EXPECT_EQ(ids(l), (QStringList{"1", "2", "3"})); // transfer 4 has no target warehouse
    EXPECT_EQ(total(l), "16,50");
    EXPECT_EQ(cellText(l->grDepo, 0, 1), "01.03.2026");
    EXPECT_EQ(cellText(l->grDepo, 0, 6), "ilk");
    EXPECT_EQ(cellText(l->grDepo, 1, 5), "2,50");

    struct Case {
        int list;
        const char* text;
        QStringList rows;
        const char* total;
    };
    const Case cases[] = {
        {0, "MERKEZ DEPO", {"1", "2"}, "12,50"},
        {1, "ARAÇ", {"2", "3"}, "6,50"},
        {2, "ALFA", {"1", "3"}, "14,00"},
        {3, "OMEGA", {"2"}, "2,50"},
        {4, "TOZ", {"1", "3"}, "14,00"},
        {0, "YOK", {}, "0,00"},
    };
    for (const Case& c : cases) {
        l->dbcListe[c.list]->setEditText(c.text);
        EXPECT_EQ(ids(l), c.rows) << c.text;
        EXPECT_EQ(total(l), c.total) << c.text;
        l->dbcListe[c.list]->setEditText("");
    }
    // The manufacturer filter follows the card's current value.
    ASSERT_TRUE(db().execute("UPDATE tblStok SET Firma = 'OMEGA' WHERE StokID = 'A1'"));
    l->dbcListe[3]->setEditText("OMEGA");
    EXPECT_EQ(ids(l), (QStringList{"1", "2", "3"}));
    l->dbcListe[3]->setEditText("");

    tick(l->dtTarih[0], QDate(2026, 3, 5));
    EXPECT_EQ(ids(l), (QStringList{"2", "3"}));
    tick(l->dtTarih[1], QDate(2026, 3, 5));
    EXPECT_EQ(ids(l), QStringList{"2"});
    l->dtTarih[0]->setChecked(false);
    emit l->dtTarih[0]->Click();
    EXPECT_EQ(ids(l), (QStringList{"1", "2"}));
}

// A total over thousands of transfers is summed a range of transfer numbers at a time; it comes
// out as the sum over the whole list does, also when the criteria change while it is summed.
TEST_F(DepoDefteriTest, TotalOfManyTransfersEqualsTheSumOverTheWholeList)
{
    // Numbers with gaps across several ranges; some without a stock card or a target warehouse.
    ASSERT_TRUE(db().execute(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2599) "
        "INSERT INTO tblDepoIslem (IslemID, Tarih, KaynakDepoID, HedefDepoID, StokID, Miktar, Aciklama) "
        "SELECT 40 + 3 * i, date('2026-01-01', '+' || (i % 90) || ' days'), 1 + i % 2, CASE WHEN i % 97 = 0 THEN 9 ELSE 3 END, "
        "CASE WHEN i % 5 = 0 THEN 'B2' WHEN i % 89 = 0 THEN 'YOK' ELSE 'A1' END, 10000 * (1 + i % 13) + 2500, 'AKTARMA' FROM n"));
    auto l = open();
    const auto wholeListSum = [&] {
        const QString list = l->datDefter->recordset().sql();
        return dao::formatAmount(db().scalar("Select sum(Miktar) from (" + list + ")").asCurrency(), strTutarFormat);
    };
    EXPECT_EQ(total(l), wholeListSum());
    EXPECT_EQ(total(l), "18.495,75");

    struct Case {
        int list;
        const char* text;
    };
    const Case cases[] = {{0, "ŞUBE"}, {2, "BETA"}, {1, "YOK"}};
    for (const Case& c : cases) {
        l->dbcListe[c.list]->setEditText(c.text);
        EXPECT_EQ(total(l), wholeListSum()) << c.text;
        l->dbcListe[c.list]->setEditText("");
    }
    tick(l->dtTarih[0], QDate(2026, 2, 10));
    EXPECT_EQ(total(l), wholeListSum());

    // Criteria changed halfway through a total: only the new list's total shows.
    l->dbcListe[2]->setEditText("ALFA");
    testing_ui::runEventLoopOnce();
    ASSERT_TRUE(l->lblToplam->text().isEmpty());
    l->dbcListe[0]->setEditText("MERKEZ DEPO");
    EXPECT_EQ(total(l), wholeListSum());
    EXPECT_TRUE(l->datDefter->recordset().sql().contains("tblDepo.Adi='MERKEZ DEPO'"));
}

// The criteria lists are read when a box first gets the focus or drops its list down; the text
// typed before stays and still filters.
TEST_F(DepoDefteriTest, CriteriaListsAreReadOnFirstUse)
{
    auto l = open();
    data::DataCombo* stock = l->dbcListe[2];
    data::DataCombo* maker = l->dbcListe[3];
    EXPECT_EQ(stock->count(), 0);
    EXPECT_EQ(maker->count(), 0);
    stock->setEditText("ALFA");
    stock->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stock->count() == 2; }));
    EXPECT_EQ(stock->itemText(1), "BETA");
    EXPECT_EQ(stock->currentText(), "ALFA");
    EXPECT_EQ(ids(l), (QStringList{"1", "3"}));
    maker->showPopup();
    EXPECT_EQ(maker->count(), 2);
    maker->hidePopup();
    EXPECT_EQ(total(l), "14,00");

    // Typed into before it had the focus, a box reads its list and follows the text.
    data::DataCombo* group = l->dbcListe[4];
    ASSERT_EQ(group->count(), 0);
    QTest::keyClicks(group->lineEdit(), "toz");
    EXPECT_EQ(group->count(), 2);
    EXPECT_EQ(group->currentIndex(), group->findText("TOZ"));
    EXPECT_EQ(ids(l), (QStringList{"1", "3"}));
}

TEST_F(DepoDefteriTest, ReportPrintsTheLedgerWithItsCriteriaCaption)
{
    auto l = open();
    pressKey(l, KeyF9);
    EXPECT_EQ(reportCriteria(), "Criteria=\"\"");

    // A search writes no stored query: another screen's stays in Genel until F9.
    GetDepoStock(dbAktifFirma, "A1", 1);
    const QString other = genelSql();
    l->dbcListe[0]->setEditText("merkez depo");
    tick(l->dtTarih[0], QDate(2026, 3, 1));
    EXPECT_EQ(ids(l), (QStringList{"1", "2"}));
    EXPECT_EQ(genelSql(), other);
    pressKey(l, KeyF9);
    EXPECT_EQ(reportCriteria(), "Criteria=\"KAYNAK DEPO : MERKEZ DEPO ; 01.03.2026 DEN SONRA ; \"");
    EXPECT_TRUE(genelSql().startsWith("SELECT tblDepoIslem.IslemID"));
    EXPECT_TRUE(genelSql().contains("tblDepo.Adi='merkez depo'"));
}

TEST_F(DepoDefteriTest, HeaderClickSortsAscendingAndKeepsFilters)
{
    auto l = open();
    l->dbcListe[2]->setEditText("ALFA");
    emit l->grDepo->HeadClick(5); // MİKTAR
    EXPECT_EQ(ids(l), (QStringList{"3", "1"}));
    emit l->grDepo->HeadClick(5);
    EXPECT_EQ(ids(l), (QStringList{"3", "1"}));
    EXPECT_EQ(total(l), "14,00");
    l->PrepareSQL();
    EXPECT_EQ(ids(l), (QStringList{"1", "3"}));
}

// On a large company the ledger and its sorts take long to read: the screen's thread goes on
// meanwhile, and once the rows come the list and its total are there as after a quick read.
TEST_F(DepoDefteriTest, SlowLedgerAndSortReadWithoutHoldingTheScreen)
{
    const ReadMoment programs(data::Work::kQuickMs);
    ASSERT_TRUE(testing_engine::slowReads(db(), "tblStok"));
    auto l = Screens::get<frmDepoDefteri>();
    Ticking ticking([&] { return l->datDefter->reading(); });
    l->Show();
    QApplication::setActiveWindow(l);
    ASSERT_TRUE(QTest::qWaitFor([&] { return l->datDefter->reading(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticking.ticks >= 3; }));
    EXPECT_TRUE(l->lblToplam->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !l->datDefter->reading(); }, 20000));
    EXPECT_EQ(ids(l), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(total(l), "16,50");

    ticking.ticks = 0;
    emit l->grDepo->HeadClick(5); // MİKTAR
    ASSERT_TRUE(l->datDefter->reading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticking.ticks >= 3; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !l->datDefter->reading(); }, 20000));
    EXPECT_EQ(ids(l), (QStringList{"2", "3", "1"}));
    EXPECT_EQ(total(l), "16,50");
    EXPECT_TRUE(shownTexts().isEmpty());
}

// A header click and the row commands on a long list neither count it nor read it to its end.
TEST_F(DepoDefteriTest, CommandsOnALongListDoNotCountIt)
{
    ASSERT_TRUE(db().execute("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
                             "INSERT INTO tblDepoIslem (Tarih, KaynakDepoID, HedefDepoID, StokID, Miktar) "
                             "SELECT '2026-04-01', 1, 2, 'A1', 10000 FROM n"));
    auto l = open();
    emit l->grDepo->HeadClick(1); // TARİH
    EXPECT_EQ(column(l, 0).mid(0, 3), (QStringList{"1", "2", "3"}));
    select(l, 3);
    queueAnswer(Answer::No);
    pressKey(l, KeyF4);
    EXPECT_EQ(shownTexts(), QStringList{kDeleteQuestion});
    EXPECT_FALSE(l->datDefter->recordset().countKnown());
}

TEST_F(DepoDefteriTest, DeleteAsksAndEmptyGridIgnoresCommands)
{
    auto l = open();
    select(l, 2);
    pressKey(l, KeyF4, ShiftMask);
    queueEnter(); // Hayır by default
    pressKey(l, KeyF4);
    EXPECT_EQ(ids(l).size(), 3);
    select(l, 2);
    queueAnswer(Answer::Yes);
    pressKey(l, KeyF4);
    EXPECT_EQ(shownTexts(), (QStringList{kDeleteQuestion, kDeleteQuestion}));
    EXPECT_EQ(ids(l), (QStringList{"1", "3"}));
    EXPECT_EQ(total(l), "14,00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblDepoIslem"), 3); // the unlisted one stays

    l->dbcListe[0]->setEditText("YOK");
    for (int key : {KeyF4, KeyF12})
        pressKey(l, key);
    emit l->grDepo->HeadClick(2);
    EXPECT_EQ(Screens::find<frmDepoTransfer>(), nullptr);
    EXPECT_TRUE(shownTexts().size() == 2);
}

TEST_F(DepoDefteriTest, CorrectionRoundTripWithTheEntry)
{
    auto l = open();
    select(l, 1);
    pressKey(l, KeyF12);
    auto e = Screens::find<frmDepoTransfer>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->blnEditMode);
    EXPECT_EQ(e->lngRecordNumber, 1);
    EXPECT_EQ(e->mskTarih->text(), "01.03.2026");
    EXPECT_EQ(e->dbcListe[2]->currentText(), "MERKEZ DEPO");
    EXPECT_EQ(e->dbcListe[0]->currentText(), "ŞUBE");
    EXPECT_EQ(e->dbcListe[1]->currentText(), "ALFA");
    EXPECT_EQ(e->txtMiktar->text(), "10,00");
    EXPECT_EQ(e->txtNote->toPlainText(), "ilk");

    e->txtMiktar->setText("12");
    queueAnswer(Answer::OK);
    pressKey(e, KeyF5);
    EXPECT_EQ(db().scalar("SELECT Miktar FROM tblDepoIslem WHERE IslemID = 1").asCurrency().toDouble(), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblDepoIslem"), 4);
    // Back in new mode: the next save adds a transfer.
    EXPECT_FALSE(e->blnEditMode);
    e->txtMiktar->setText("1");
    queueAnswer(Answer::OK);
    pressKey(e, KeyF5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblDepoIslem"), 5);

    // The open entry, now in new mode, is asked for another transfer: a save changes only that one.
    select(l, 3);
    pressKey(l, KeyF12);
    EXPECT_EQ(Screens::find<frmDepoTransfer>(), e);
    EXPECT_EQ(e->dbcListe[2]->currentText(), "ŞUBE");
    EXPECT_EQ(e->txtMiktar->text(), "4,00");
    e->txtMiktar->setText("3");
    queueAnswer(Answer::OK);
    pressKey(e, KeyF5);
    EXPECT_EQ(db().scalar("SELECT Miktar FROM tblDepoIslem WHERE IslemID = 3").asCurrency().toDouble(), 3);
    EXPECT_EQ(db().scalar("SELECT Miktar FROM tblDepoIslem WHERE IslemID = 1").asCurrency().toDouble(), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblDepoIslem"), 5);

    // Closing the entry refreshes the ledger, which then lists the new transfer.
    l->dbcListe[0]->setEditText("MERKEZ DEPO");
    ASSERT_TRUE(db().execute("DELETE FROM tblDepoIslem WHERE IslemID = 2"));
    pressKey(e, KeyEscape);
    EXPECT_EQ(Screens::find<frmDepoTransfer>(), nullptr);
    EXPECT_EQ(ids(l), (QStringList{"1", "5"}));
}

TEST_F(DepoDefteriTest, ToolbarDeleteButtonAsksFirst)
{
    auto l = open();
    select(l, 2);
    queueAnswer(Answer::No);
    clickToolbarButton(l, "Sil");
    EXPECT_EQ(shownTexts(), QStringList{kDeleteQuestion});
    EXPECT_EQ(ids(l).size(), 3);
}

} // namespace
