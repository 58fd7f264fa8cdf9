/*
 * Drives the stock finder as a user would, with keys, header clicks and toolbar buttons, and
 * checks the rows, the status panels, the record counter and the stored settings. Tests start from
 * the six cards and two documents of the fixture's set-up, so the expected rows and quantities
 * follow from those figures plus what a test adds itself. Most go through open(), which returns
 * once the finder has finished opening; two show the screen themselves to see its state before
 * that. Answers to message boxes are queued before the key that raises them.
 */
#include "tests/stock/StockFixture.h"
#include "tests/support/StockFinder.h"

#include "platform/dao/StatementWatch.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "stock/frmStokBul.h"
#include "stockreports/frmStokDefteri.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace stock_test;
using namespace testing_ui;

namespace {

// Positions of the grid's columns, counted from 0. The setting StokListeSutun holds the same
// number as text, so leaving the finder on kGrupColumn stores "3"; moving a column changes both
// the grid checks and the stored value.
constexpr int kCodeColumn = 0, kFirmaColumn = 1, kNameColumn = 2, kGrupColumn = 3, kNetColumn = 4, kFiyat1Column = 8,
              kGirenColumn = 22, kCikanColumn = 23;

class StokBulTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // The names pair capitals and small letters of both Turkish i's: İLAÇ and ilk begin with
        // the dotted one, ılık and IŞIK with the dotless one. ABC and ABD share two letters for
        // the type-ahead, and O'NEIL brings an apostrophe into the filter. Changing one of these
        // texts shifts the expected lists of several tests.
        addStock("K1", "İLAÇ", "AGRO", "TOZ");
        addStock("K2", "ılık", "AGRO", "SIVI");
        addStock("K3", "IŞIK", "TARIM", "TOZ");
        addStock("K4", "ilk", "TARIM", "SIVI");
        addStock("K5", "ABC", "O'NEIL", "TOZ");
        addStock("K6", "ABD", "AGRO", "TOZ");
        // The flag is false for goods coming in and true for goods going out. K1 keeps 5 - 1 = 4
        // and K5 keeps 2 - 2 = 0, so K1 is the only card here with stock left, although two cards
        // have moved.
        addDocument(1, false, {{"K1", 5}, {"K5", 2}});
        addDocument(2, true, {{"K1", 1}, {"K5", 2}});
    }

    // The preset goes into the criterion box before Show, because the finder takes it up while
    // opening. The wait is checked with EXPECT, not ASSERT, since ASSERT can't be used in a
    // function that returns a value.
    frmStokBul* open(const QString& preset = {})
    {
        auto finder = Screens::get<frmStokBul>();
        finder->txtKriter->setText(preset);
        finder->Show();
        // Qt gives a widget the keyboard focus only inside the active window, so the window is
        // activated before the grid asks for the focus.
        QApplication::setActiveWindow(finder);
        finder->grStok->setFocus();
        EXPECT_TRUE(waitUntilOpened(finder));
        return finder;
    }
    QStringList column(frmStokBul* f, int col)
    {
        return columnTexts(f->grStok, col);
    }
    QStringList names(frmStokBul* f) { return column(f, kNameColumn); }
    // Clicks 5 pixels inside the section's left edge. The position is relative to the header's
    // viewport, so it already allows for scrolling, but the column must lie in the visible part
    // for the click to reach it.
    void clickHeader(frmStokBul* f, int col)
    {
        auto header = f->grStok->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(col) + 5, 5));
    }
    // Panel 1 names the column being searched; panel 2 shows the criterion, the sort order or the
    // text for no criterion.
    QString panel(frmStokBul* f, int i) { return f->stBar->panelText(i); }
};

TEST_F(StokBulTest, ListsEveryCardWithItsQuantities)
{
    // A line whose document header was deleted counts nowhere.
    ASSERT_TRUE(db().execute("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet) VALUES (99, 'K1', 7)"));
    auto f = open();
    EXPECT_EQ(rowCount(f->grStok), 6);
    // K1 shows 5 - 1 = 4; had the orphaned line of 7 been counted, this figure would differ. K5
    // reaches its 0 by 2 - 2, while the other four have no lines and still show 0 instead of a
    // blank.
    EXPECT_EQ(column(f, kNetColumn), (QStringList{"4", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(cellText(f->grStok, 0, kGirenColumn), "5");
    EXPECT_EQ(cellText(f->grStok, 0, kCikanColumn), "1");
    EXPECT_EQ(cellText(f->grStok, 1, kGirenColumn), "0");
    EXPECT_EQ(f->grStok->columnHeader(kNameColumn), "İLAÇ ADI");
    EXPECT_EQ(f->grStok->columnHeader(kNetColumn), "ELDEKİ MİKTAR");
    EXPECT_EQ(panel(f, 2), "ARAMA KRİTERİ YOK");
    EXPECT_EQ(findControl<QLabel>(f, "lblRecords")->text(), "KAYIT : 1 / 6");
}

TEST_F(StokBulTest, TypeAheadFoldsTurkishLettersAndBackspaceShortens)
{
    auto f = open();
    f->grStok->setCol(kNameColumn);
    typeText(f->grStok, "i"); // the key of İ
    // Only names beginning with the dotted letter remain, whatever their case. A fold by English
    // rules would turn "i" into "I" and bring up the wrong pair.
    EXPECT_EQ(names(f), (QStringList{"İLAÇ", "ilk"}));
    EXPECT_EQ(panel(f, 2), "ARAMA KRİTERİ = İ");
    pressKey(f->grStok, KeyBack);
    typeText(f->grStok, "ı"); // the key of I
    EXPECT_EQ(names(f), (QStringList{"ılık", "IŞIK"}));
    pressKey(f->grStok, KeyBack);

    // Two strokes build one criterion, and names are compared from their beginning: İLAÇ also
    // contains an A, yet it is missing once the criterion is down to "A".
    typeText(f->grStok, "AB");
    EXPECT_EQ(names(f), (QStringList{"ABC", "ABD"}));
    pressKey(f->grStok, KeyBack);
    EXPECT_EQ(names(f), (QStringList{"ABC", "ABD"}));
    // The rows for "A" and "AB" are the same two, so only the criterion's text proves that
    // Backspace removed a letter.
    EXPECT_EQ(f->txtKriter->text(), "A");
    pressKey(f->grStok, KeyBack);
    EXPECT_EQ(rowCount(f->grStok), 6);
    // Backspace on an empty criterion must change nothing: the list stays whole and the panel
    // keeps saying that there is no criterion.
    pressKey(f->grStok, KeyBack);
    EXPECT_EQ(panel(f, 2), "ARAMA KRİTERİ YOK");
    EXPECT_EQ(rowCount(f->grStok), 6);
}

TEST_F(StokBulTest, KeysAddTheCharacterTheyType)
{
    auto f = open();
    f->grStok->setCol(kNameColumn);
    // A key without text (a toolbar button, another screen) adds its key code's character.
    const std::pair<int, const char*> sent[] = {
        {186, "Ş"}, {187, "+"}, {188, ","}, {189, "-"}, {190, "."}, {191, "Ö"}, {192, "\""},
        {219, "Ğ"}, {220, "Ç"}, {221, "Ü"}, {222, "İ"},
        {96, "0"},  {101, "5"}, {105, "9"}, {106, "*"}, {107, "+"}, {109, "-"}, {110, ","}, {111, "/"},
        {65, "A"},  {73, "I"},  {90, "Z"},  {50, "2"},
    };
    // SendKey appends to the criterion, so it is cleared on each pass; otherwise the second code
    // would give "Ş+" instead of "+". The trace names the key code in a failure message. Code 73
    // gives the dotless I, while the dotted İ has its own key, 222.
    for (const auto& [code, expected] : sent) {
        SCOPED_TRACE(code);
        f->txtKriter->clear();
        f->SendKey(code);
        EXPECT_EQ(f->txtKriter->text(), QString::fromUtf8(expected));
    }

    // A typed key adds what it typed, in capitals: the keypad's keys as much as the main block's.
    addStock("K7", "2,4-D AMİN");
    // The two names differ in the separator after the 2, so a comma taken for a point finds the
    // wrong card. Both were stored after the finder opened, so they can appear only if the search
    // reads the table again.
    addStock("K8", "2.4 DB");
    f->txtKriter->clear();
    typeText(f->grStok, "2,4-d");
    EXPECT_EQ(f->txtKriter->text(), "2,4-D");
    EXPECT_EQ(names(f), QStringList{"2,4-D AMİN"});
    f->txtKriter->clear();
    pressKey(f->grStok, 98);  // keypad 2
    // The text of the stroke wins over the key code: SendKey(110) gave a comma above, but here the
    // same key carries "." and the criterion becomes "2.4".
    pressKey(f->grStok, 110); // keypad decimal key, typing "." as a stroke of its own
    pressKey(f->grStok, 100); // keypad 4
    EXPECT_EQ(f->txtKriter->text(), "2.4");
    EXPECT_EQ(names(f), QStringList{"2.4 DB"});
    // The keypad's decimal key of a Turkish layout types a comma.
    f->txtKriter->clear();
    pressKey(f->grStok, 98);
    QTest::keyClick(f->grStok, Qt::Key_Comma, Qt::KeypadModifier);
    EXPECT_EQ(f->txtKriter->text(), "2,");
}

TEST_F(StokBulTest, TypingOnANumberColumnOrWithCtrlDoesNotRestrict)
{
    auto f = open();
    f->grStok->setCol(kFiyat1Column);
    typeText(f->grStok, "12");
    // On a number column the characters are still collected and shown, but the list isn't
    // narrowed, so the six rows stay.
    EXPECT_EQ(f->txtKriter->text(), "12");
    EXPECT_EQ(panel(f, 2), "ARAMA KRİTERİ = 12");
    EXPECT_EQ(rowCount(f->grStok), 6);
    f->grStok->setCol(kCodeColumn);
    // The column is now one that text does search, so it is Ctrl alone that keeps the K out.
    // Without that rule the criterion would read "12K".
    pressKey(f->grStok, 'K', CtrlMask);
    EXPECT_EQ(f->txtKriter->text(), "12");
}

TEST_F(StokBulTest, FiltersAddUpUntilF10)
{
    auto f = open();
    f->grStok->setCol(kFirmaColumn); // first row: AGRO
    pressKey(f->grStok, KeyF7);
    // F7 keeps the rows that share the current cell's value: K1, K2 and K6 are from AGRO. The next
    // F7 works on what is left, and TOZ drops K2, leaving two.
    EXPECT_EQ(rowCount(f->grStok), 3);
    f->grStok->setCol(kGrupColumn); // first row: TOZ
    pressKey(f->grStok, KeyF7);
    EXPECT_EQ(names(f), (QStringList{"İLAÇ", "ABD"}));
    // F7 away from the grid does nothing.
    f->chkSifir->setFocus();
    pressKey(f->chkSifir, KeyF7);
    EXPECT_EQ(rowCount(f->grStok), 2);
    typeText(f->grStok, "A");
    pressKey(f->grStok, KeyF10);
    // F10 lifts both filters and the typed restriction and lists the six cards by name, although
    // the current column is the group. The "A" stays in the criterion box without narrowing the
    // list.
    EXPECT_EQ(names(f), (QStringList{"ABC", "ABD", "ılık", "IŞIK", "İLAÇ", "ilk"}));
    EXPECT_EQ(f->txtKriter->text(), "A");
}

TEST_F(StokBulTest, AnEmptyNumberCellFiltersAsZero)
{
    ASSERT_TRUE(db().execute("UPDATE tblStok SET Fiyat1 = 0 WHERE StokID = 'K2'"));
    auto f = open();
    f->grStok->setCol(kFiyat1Column); // first row: K1, without a price
    pressKey(f->grStok, KeyF7);
    // The empty price of K1 is compared as 0, which finds K2 with its stored 0. K1 itself isn't in
    // the result, nor are the other cards without a price, because an empty value doesn't equal 0
    // in SQL.
    EXPECT_EQ(names(f), QStringList{"ılık"});
}

TEST_F(StokBulTest, ApostropheIsTypedAndFiltered)
{
    addStock("K7", "KÖYLÜ'NÜN İLACI");
    addStock("K8", "KÖYLÜNÜN");
    auto f = open();
    f->grStok->setCol(kNameColumn);
    // The apostrophe has to count as a letter of the search: KÖYLÜNÜN, which lacks it, must not
    // match. It is also the character that ends a text in SQL, so it must not reach a statement as
    // a bare quote.
    typeText(f->grStok, "KÖYLÜ'N");
    EXPECT_EQ(f->txtKriter->text(), "KÖYLÜ'N");
    EXPECT_EQ(panel(f, 2), "ARAMA KRİTERİ = KÖYLÜ'N");
    EXPECT_EQ(names(f), QStringList{"KÖYLÜ'NÜN İLACI"});

    // F10 comes first so that K5 is in the list again for findFirst. The filter then takes its
    // value, O'NEIL, from the cell of that row.
    pressKey(f->grStok, KeyF10);
    f->grStok->setCol(kFirmaColumn);
    f->datStok->findFirst("StokID", "K5");
    pressKey(f->grStok, KeyF7);
    EXPECT_EQ(names(f), QStringList{"ABC"});
}

TEST_F(StokBulTest, HeaderClickSortsExceptQuantityColumns)
{
    auto f = open();
    clickHeader(f, kNameColumn);
    // This is Turkish order, not byte order: the dotless ı comes before the dotted i in the
    // alphabet, and capitals sort together with small letters.
    EXPECT_EQ(names(f), (QStringList{"ABC", "ABD", "ılık", "IŞIK", "İLAÇ", "ilk"}));
    EXPECT_EQ(panel(f, 2), "İLAÇ ADI SÜTUNUNA GÖRE SIRALANMIŞ");
    // A click on a quantity column is ignored, so both the panel and the order of the rows still
    // come from the click before.
    clickHeader(f, kNetColumn);
    EXPECT_EQ(panel(f, 2), "İLAÇ ADI SÜTUNUNA GÖRE SIRALANMIŞ");
    EXPECT_EQ(names(f).first(), "ABC");
}

TEST_F(StokBulTest, SortedAndNarrowedListsAreReadPageByPage)
{
    // 300 more cards, stored in the reverse of their names' order.
    ASSERT_TRUE(db().execute("WITH RECURSIVE n(i) AS (SELECT 300 UNION ALL SELECT i - 1 FROM n WHERE i > 1) "
                             "INSERT INTO tblStok (StokID, Adi) SELECT 'Z' || i, 'Z' || substr('00' || i, -3) FROM n"));
    // Z250 gets stock of its own far down the list, so its quantity can be checked on a row
    // outside the first page, and again when cards with zero stock are hidden.
    addDocument(1, false, {{"Z250", 3}});
    auto f = open();
    f->grStok->setCol(kNameColumn);
    clickHeader(f, kNameColumn);
    EXPECT_EQ(names(f).mid(0, 7), (QStringList{"ABC", "ABD", "ılık", "IŞIK", "İLAÇ", "ilk", "Z001"}));
    EXPECT_LT(f->datStok->shownCount(), f->datStok->recordCount()); // the grid grows as it scrolls
    EXPECT_EQ(f->lblRecords->text(), "KAYIT : 1 / 306");
    // Positions count from 0. The six cards of the set-up take 0 to 5 and Z001 is at 6, so Z250 is
    // at 250 + 5 = 255. The names are padded to three digits, which makes their text order equal
    // to their number order.
    f->datStok->moveTo(255);
    EXPECT_EQ(f->datStok->value("Adi").asString(), "Z250");
    EXPECT_EQ(f->datStok->value("Net").asDouble(), 3);
    ASSERT_TRUE(testing_ui::moveToLast(f->datStok));
    EXPECT_EQ(f->datStok->value("Adi").asString(), "Z300");

    typeText(f->grStok, "z2");
    // Z200 to Z299 match, which is 100 cards; Z002 and Z020 don't, because of the padding.
    EXPECT_EQ(f->datStok->recordCount(), 100);
    EXPECT_EQ(names(f).first(), "Z200");
    pressKey(f->grStok, KeyF10);
    f->chkSifir->click();
    EXPECT_EQ(names(f), (QStringList{"İLAÇ", "Z250"}));
    EXPECT_EQ(column(f, kNetColumn), (QStringList{"4", "3"}));
}

// A list longer than its first rows is counted once it is painted, after each new reading too.
TEST_F(StokBulTest, TheRecordCountWaitsForThePaint)
{
    ASSERT_TRUE(db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                             "INSERT INTO tblStok (StokID, Adi) SELECT 'Z' || i, 'Z' || substr('00' || i, -3) FROM n"));
    // Shown without open(), whose wait runs the event loop and could let the count arrive before
    // it is found missing. Nothing is painted until qWaitFor runs the loop.
    auto f = Screens::get<frmStokBul>();
    f->Show();
    EXPECT_FALSE(f->datStok->recordset().countKnown());
    EXPECT_EQ(f->lblRecords->text(), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->lblRecords->text() == "KAYIT : 1 / 306"; }));
    ASSERT_TRUE(waitUntilOpened(f));
    f->grStok->setCol(kNameColumn);
    typeText(f->grStok, "z2");
    EXPECT_FALSE(f->datStok->recordset().countKnown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->lblRecords->text() == "KAYIT : 1 / 100"; }));
    // A search that finds nothing counts nothing, and the count comes back with the rows.
    typeText(f->grStok, "x");
    EXPECT_EQ(rowCount(f->grStok), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->lblRecords->text() == "KAYIT : 0 / 0"; }));
    // Removing the x brings the criterion back to "Z2", and with it the 100 cards and their count.
    pressQtKey(f->grStok, Qt::Key_Backspace);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->lblRecords->text() == "KAYIT : 1 / 100"; }));
}

// Keys typed at once read nothing on the screens' connection: the list is read, and counted
// after its paint, on a connection of their own.
TEST_F(StokBulTest, KeysReadNothingOnTheScreensConnection)
{
    ASSERT_TRUE(db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                             "INSERT INTO tblStok (StokID, Adi) SELECT 'Z' || i, 'Z' || i FROM n"));
    auto f = open();
    f->grStok->setCol(kNameColumn);
    // Declared before the watch so that it outlives it, since the callback writes to it. The watch
    // begins after open(), so the reading done while the finder opens isn't counted.
    int onScreensConnection = 0; // ticks of statements on the screens' connection
    dao::StatementWatch watch(db(), [&] {
        ++onScreensConnection;
        return true;
    });
    typeText(f->grStok, "z1");
    // The names aren't padded here, so those beginning with Z1 are 1 + 10 + 100 + 1,000 + 10,000 =
    // 11,111. The wait for this text also makes sure that both the reading and the counting fall
    // under the watch.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->lblRecords->text() == "KAYIT : 1 / 11111"; }));
    EXPECT_EQ(onScreensConnection, 0);
}

TEST_F(StokBulTest, ZeroStockIsHiddenAndTheChoiceRemembered)
{
    auto f = open();
    f->chkSifir->click();
    EXPECT_EQ(names(f), QStringList{"İLAÇ"});
    f->grStok->setCol(kGrupColumn);
    // Names the form that asked for the finder; the card screen's F2 puts its own name here. Enter
    // stores the current column and the zero-stock choice, which the checks below read back.
    strKaynakForm = "frmYok";
    pressKey(f->grStok, KeyEnter);
    EXPECT_EQ(ReadFirmaIni("Parametre", "StokListeSutun"), "3");
    EXPECT_EQ(ReadFirmaIni("Parametre", "IsSifirsiz"), "True");

    // The reopened finder takes both settings from the ini: the box is ticked, the column is 3 and
    // the list is already down to the one card with stock.
    auto again = open();
    EXPECT_TRUE(again->chkSifir->isChecked());
    EXPECT_EQ(again->grStok->Col(), kGrupColumn);
    EXPECT_EQ(rowCount(again->grStok), 1);
    pressKey(again->grStok, KeyEscape);
    EXPECT_EQ(Screens::find<frmStokBul>(), nullptr);
}

TEST_F(StokBulTest, OpensNamingItsSearchColumnAndKeepsItsMinimumSize)
{
    auto f = Screens::get<frmStokBul>();
    f->Show();
    EXPECT_EQ(panel(f, 1), "BARKODU SÜTUNUNDA ARAMA");
    ASSERT_TRUE(waitUntilOpened(f));
    EXPECT_EQ(panel(f, 1), "BARKODU SÜTUNUNDA ARAMA");
    f->grStok->setCol(kNameColumn);
    EXPECT_EQ(panel(f, 1), "İLAÇ ADI SÜTUNUNDA ARAMA");

    f->showNormal();
    f->resize(400, 300);
    // The smaller size asked for is raised to the minimum. At 15 twips to a pixel, 14000 gives 933
    // and 10800 gives 720.
    EXPECT_EQ(f->size(), QSize(933, 720)); // 14000 x 10800 twips
}

// The dealer picks by the name: with long texts in the other columns, it shows whole.
TEST_F(StokBulTest, TheNameGivesWayLast)
{
    addStock("K7", "GÜÇLÜKORUMA 250 EW FUNGİSİT 1 LT ŞİŞE", "ANADOLU TARIM İLAÇLARI SANAYİ VE TİCARET", "FUNGİSİTLER", "FUNGİSİT");
    // Prices are stored in ten-thousandths, so 1234567800 is 123.456,78. Wide amounts and long
    // texts together make the columns compete for the width.
    ASSERT_TRUE(db().execute("UPDATE tblStok SET AktifMadde = 'TEBUKONAZOL 250 G/L + TRİFLOKSİSTROBİN 125 G/L', "
                             "Ambalaji = '1 LT PET ŞİŞE', Fiyat1 = 1234567800, Fiyat2 = 1198000000 WHERE StokID = 'K7'"));
    frmStokBul* f = open();
    // The row is looked up by code, so the test doesn't depend on where K7 is listed.
    const int row = int(column(f, kCodeColumn).indexOf("K7"));
    ASSERT_GE(row, 0);
    const QModelIndex name = f->grStok->model()->index(row, kNameColumn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::ColumnFit::isShownWhole(f->grStok, name); }, 3000))
        << f->grStok->columnWidth(kNameColumn) << " px for " << name.data().toString().toStdString();
}

TEST_F(StokBulTest, F12ClosesTheFinderAndOpensTheLedgerOnTheRow)
{
    auto f = open();
    // Read before F12, because that key closes the finder and its current row is gone afterwards.
    const QString code = f->datStok->value("StokID").asString();
    pressKey(f->grStok, KeyF12);
    EXPECT_EQ(Screens::find<frmStokBul>(), nullptr);
    auto ledger = Screens::find<frmStokDefteri>();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->dbcListe[0]->currentText(), code);
}

TEST_F(StokBulTest, EnterOnAnEmptyListStaysOpen)
{
    auto f = open();
    typeText(f->grStok, "ZZ");
    EXPECT_EQ(rowCount(f->grStok), 0);
    pressKey(f->grStok, KeyEnter);
    EXPECT_EQ(Screens::find<frmStokBul>(), f);
    // With no row to choose, Enter neither closes the finder nor stores the column, so the setting
    // is still empty.
    EXPECT_EQ(ReadFirmaIni("Parametre", "StokListeSutun"), "");
}

TEST_F(StokBulTest, PresetTextSearchesTheNameColumn)
{
    // The stored column is the manufacturer, but a preset text takes precedence: the finder opens
    // on the name column and is already narrowed to that text.
    WriteFirmaIni("Parametre", "StokListeSutun", "1");
    auto f = open("AB");
    EXPECT_EQ(f->grStok->Col(), kNameColumn);
    EXPECT_EQ(names(f), (QStringList{"ABC", "ABD"}));
}

TEST_F(StokBulTest, DeleteRemovesOnlyTheCard)
{
    auto f = open();
    // The answer must be waiting before F4, since the question holds up the key press until it is
    // answered. Enter takes the default button, so the first round deletes nothing.
    queueEnter(); // Hayır by default
    pressKey(f->grStok, KeyF4);
    EXPECT_EQ(stockCount(), 6);
    queueAnswer(Answer::Yes);
    pressKey(f->grStok, KeyF4);
    EXPECT_EQ(lastShownText(), "Bu Stok Kaydını Silmek İstediğinize Emin misiniz ?");
    EXPECT_EQ(stockCount(), 5);
    // Both movement lines of K1, the 5 in and the 1 out, outlive the card.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblMalHareketAlt WHERE StokID = 'K1'").asLong(), 2);
    EXPECT_EQ(rowCount(f->grStok), 5);
    EXPECT_EQ(Screens::find<frmStokBul>(), f);
}

TEST_F(StokBulTest, ToolbarDeleteButtonAsksForTheCard)
{
    auto f = open();
    queueAnswer(Answer::No);
    // The button leads to the same question as F4, and No leaves the six cards alone.
    clickToolbarButton(f, "Sil");
    EXPECT_EQ(shownTexts(), QStringList{"Bu Stok Kaydını Silmek İstediğinize Emin misiniz ?"});
    EXPECT_EQ(stockCount(), 6);
}

} // namespace
