/*
 * Drives the account finder through its grid with key presses and header clicks, then checks which
 * rows remain and in what order, along with the status panels, the saved column and the database.
 * Tests start from the same ten accounts, one of them flagged as deleted, so nine are listed. They
 * open the finder, move to a column and type or press a function key there, because search, filter
 * and saved setting depend on the current column. Answers to modal windows are queued before the
 * key that raises them.
 */
#include "tests/accounts/AccountData.h"
#include "tests/support/CompanyFixture.h"

#include "accounts/frmCariBul.h"
#include "accounts/frmCariTanitimi.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "shell/Globals.h"
#include "shell/MdlAcilis.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace account_test;
using namespace testing_ui;

namespace {

// Positions in the grid, which are also the numbers stored under "CariListeSutun": a saved "8"
// opens on kSemtColumn.
constexpr int kCodeColumn = 0, kNameColumn = 1, kGrupColumn = 3, kVadeColumn = 6, kSemtColumn = 8, kMaxBakiyeColumn = 18;
const QString kDeleteQuestion = "Bu Cari Hesap Kaydını Silmek İstediğinize Emin misiniz ?";

// Expected lists in the tests are worked out from the rows added in SetUp, so a new or renamed
// account there can change the results of many tests.
class CariBulTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        // In stored order: the list opens unsorted.
        add("C3", "AHMET ÇİFTÇİ", "BAĞ", "MERKEZ", 500);
        // Lower-case names sit among capitals so that searches and sorting have to treat both
        // alike.
        add("C1", "ahmet usta", "BAĞ", "ÇARŞI", 0);
        add("C2", "AHMED KAYA", {}, "MERKEZ", 1500);
        add("C4", "İSMAİL", "SERA", "MERKEZ", 500);
        // "ilker" and "İSMAİL" fall under İ, "IŞIL" under I; the two letters must stay apart in
        // searching and sorting.
        add("C10", "ilker", "SERA", "İSTASYON", 0);
        add("C5", "IŞIL", {}, "ÇARŞI", 0);
        add("C6", "A_B TARIM", {}, {}, 0);
        // Differs from C6 only where that has "_", so a search reading "_" as a wildcard would
        // find both.
        add("C7", "AXB TARIM", {}, {}, 0);
        add("C8", "%50 O'NEIL", {}, {}, 0);
        add("C9", "SİLİNMİŞ", {}, {}, 0);
        // Only flagged, not removed: the list leaves C9 out, while accounts() still counts it.
        exec("UPDATE tblCari SET Silindi = 1 WHERE CariID = 'C9'");
        exec("UPDATE tblCari SET Vade = '2025-03-01' WHERE CariID IN ('C3', 'C2')");
    }

    // An empty group or district is stored as NULL, not as an empty string; the sorting and
    // empty-search tests count on such rows.
    void add(const QString& code, const QString& name, const QString& grup, const QString& semt, double maxBakiye)
    {
        addAccount(db(), code, name);
        exec("UPDATE tblCari SET Grup = ?, Semt = ?, MaxBakiye = ? WHERE CariID = ?",
             {grup.isEmpty() ? QVariant() : grup, semt.isEmpty() ? QVariant() : semt, money(maxBakiye), code});
    }
    // The assertion leaves only this function, so a caller goes on after a failed statement, with
    // the failure recorded.
    void exec(const QString& sql, const dao::Params& params = {})
    {
        ASSERT_TRUE(db().execute(sql, params)) << db().lastError().toStdString();
    }

    frmCariBul* open()
    {
        auto finder = Screens::get<frmCariBul>();
        finder->Show();
        QApplication::setActiveWindow(finder);
        finder->grCari->setFocus();
        // The list is ready for checks only once the form's start-up timer has stopped. A timeout
        // is recorded as a failure, but the finder is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !finder->tmrFormInitalize->isActive(); }));
        return finder;
    }
    QStringList codes(frmCariBul* f) { return columnTexts(f->grCari, kCodeColumn); }
    QString panel(frmCariBul* f, int i) { return f->stBar->panelText(i); }
    // The section position follows the grid's horizontal scrolling; 5 pixels further in lands
    // inside the wanted header.
    void clickHeader(frmCariBul* f, int col)
    {
        auto header = f->grCari->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(col) + 5, 5));
    }
    // Counts the table itself, flagged rows included: ten after SetUp where the list shows nine.
    int accounts() { return db().scalar("SELECT COUNT(*) FROM tblCari").asInt(); }
};

TEST_F(CariBulTest, OpensOnTheStoredListWithTheSavedColumn)
{
    // Must be written before open(), since the finder takes its starting column from it.
    WriteFirmaIni("Parametre", "CariListeSutun", "8");
    auto f = open();
    // Order of insertion, not of code or name, and without the flagged C9.
    EXPECT_EQ(codes(f), (QStringList{"C3", "C1", "C2", "C4", "C10", "C5", "C6", "C7", "C8"}));
    EXPECT_EQ(panel(f, 2), "ARAMA KRİTERİ YOK");
    EXPECT_EQ(f->grCari->Col(), kSemtColumn);
    EXPECT_EQ(panel(f, 1), "SEMT SÜTUNUNDA ARAMA");
    EXPECT_EQ(f->lblRecords->text(), "KAYIT : 1 / 9");
    EXPECT_EQ(f->grCari->columnHeader(kNameColumn), "CARİ HES. ADI");
    EXPECT_EQ(f->grCari->columnHeader(kMaxBakiyeColumn), "BAKİYE LİMİTİ");
    EXPECT_TRUE(f->grCari->isColumnHidden(10)); // Mobil
    EXPECT_FALSE(f->grCari->isColumnHidden(kSemtColumn));
    EXPECT_EQ(cellText(f->grCari, 0, kMaxBakiyeColumn), "500,00");
    EXPECT_EQ(cellText(f->grCari, 0, kVadeColumn), "01.03.2025");
}

// The dealer picks by the name: with long texts in the other columns, it shows whole.
TEST_F(CariBulTest, TheNameGivesWayLast)
{
    add("C11", "ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT NAKLİYAT TİC LTD ŞT", "ÇİFTÇİLER VE BAHÇECİLER",
        "HACIÖMERGİLLER MAHALLESİ", 0);
    exec("UPDATE tblCari SET Yetkili = 'ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL', Adres = 'HACIÖMERGİLLER MAHALLESİ ŞEHİT ÖĞRETMEN "
         "MUSTAFA ÇAĞLAYAN CADDESİ NO:154 SÖKE' WHERE CariID = 'C11'");
    frmCariBul* f = open();
    // indexOf gives -1 for an unlisted code, which the next check stops before it is used as a
    // row.
    const int row = int(codes(f).indexOf("C11"));
    ASSERT_GE(row, 0);
    const QModelIndex name = f->grCari->model()->index(row, kNameColumn);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::ColumnFit::isShownWhole(f->grCari, name); }, 3000))
        << f->grCari->columnWidth(kNameColumn) << " px for " << name.data().toString().toStdString();
}

// Before the name takes two lines, every other column comes down to what its header and values
// need, also where the screen gave it more: columns without values give their room to the name.
TEST_F(CariBulTest, EmptyColumnsGiveTheirRoomBeforeTheName)
{
    const QString name = QStringLiteral("ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT NAKLİYAT TİCARET");
    // Group and district stay empty here, so those columns have room to give up.
    add("C11", name, {}, {}, 0);
    frmCariBul* f = open();
    const int row = int(codes(f).indexOf("C11"));
    ASSERT_GE(row, 0);
    const QModelIndex cell = f->grCari->model()->index(row, kNameColumn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui::ColumnFit::isShownWhole(f->grCari, cell); }, 3000));
    // Cut on a single line though shown whole means the name has wrapped; only then must the other
    // columns have shrunk. If it fits on one line there is nothing to check.
    if (ui::ColumnFit::isCut(f->grCari, name, f->grCari->columnWidth(kNameColumn))) {
        const ui::ColumnFit* fit = ui::ColumnFit::of(f->grCari);
        // Hidden columns and those narrower than 10 pixels are passed over.
        for (int c = 0; c < f->grCari->model()->columnCount(); ++c)
            if (c != kNameColumn && !f->grCari->isColumnHidden(c) && f->grCari->columnWidth(c) >= 10) {
                EXPECT_LE(f->grCari->columnWidth(c), fit->contentWidth(c)) << f->grCari->columnHeader(c).toUtf8().constData();
            }
    }
}

TEST_F(CariBulTest, TypeAheadGrowsOnTheCurrentColumnWithTurkishLetters)
{
    auto f = open();
    f->grCari->setCol(kNameColumn);
    typeText(f->grCari, "ah");
    EXPECT_EQ(codes(f), (QStringList{"C3", "C1", "C2"}));
    EXPECT_EQ(panel(f, 2), "ARAMA KRİTERİ = AH");
    // The whole text applies to the column moved to.
    f->grCari->setCol(kSemtColumn);
    typeText(f->grCari, "m");
    EXPECT_EQ(f->txtKriter->text(), "AHM");
    // "AHM" is now sought among the districts, and none begins with it.
    EXPECT_TRUE(codes(f).isEmpty());
    pressKey(f->grCari, KeyBack);
    pressKey(f->grCari, KeyBack);
    pressKey(f->grCari, KeyBack);
    EXPECT_EQ(codes(f).size(), 6); // the empty text still hides the accounts without a district
    pressKey(f->grCari, KeyF10);

    f->grCari->setCol(kNameColumn);
    pressKey(f->grCari, KeyBack); // nothing typed any more
    typeText(f->grCari, "i"); // the key of İ
    // C4 was added before C10, so this order comes from the sort: İL before İS.
    EXPECT_EQ(codes(f), (QStringList{"C10", "C4"})); // sorted by name since F10
    pressKey(f->grCari, KeyBack);
    typeText(f->grCari, "ı"); // the key of I
    EXPECT_EQ(codes(f), QStringList{"C5"});
    // With Ctrl held a letter still extends the search.
    pressKey(f->grCari, KeyBack);
    pressKey(f->grCari, 'A', CtrlMask);
    EXPECT_EQ(f->txtKriter->text(), "A");
    // Ctrl+V pastes: the clipboard's first line extends the search, in capitals.
    pressKey(f->grCari, KeyBack);
    QApplication::clipboard()->setText("ah\tmet\nikinci satır");
    pressKey(f->grCari, 'V', CtrlMask);
    // The tab is dropped and the second line ignored; the full word now leaves out C2, "AHMED".
    EXPECT_EQ(f->txtKriter->text(), "AHMET");
    EXPECT_EQ(codes(f), (QStringList{"C3", "C1"}));
}

TEST_F(CariBulTest, SearchTextIsPlainText)
{
    struct Case {
        const char* preset;
        const char* typed;
        QStringList found;
    };
    const Case cases[] = {
        {"A_", "b", {"C6"}},     // "_" is no wildcard
        {"%", "5", {"C8"}},      // nor is "%"
        {"%50 O'", "n", {"C8"}}, // a quote is a character like any other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        auto f = open();
        f->grCari->setCol(kNameColumn);
        // The preset goes in without key presses; the typed letter then runs the search on the
        // whole text, "A_" and "b" giving "A_B".
        f->txtKriter->setText(c.preset);
        typeText(f->grCari, c.typed);
        EXPECT_EQ(codes(f), c.found);
        pressKey(f->grCari, KeyEscape);
    }
}

TEST_F(CariBulTest, TypingOnAnAmountColumnKeepsTheCondition)
{
    auto f = open();
    f->grCari->setCol(kNameColumn);
    typeText(f->grCari, "ah");
    f->grCari->setCol(kMaxBakiyeColumn);
    typeText(f->grCari, "5");
    EXPECT_EQ(f->txtKriter->text(), "AH5");
    // No name begins with "AH5": the text grows, but the rows found for "AH" stay.
    EXPECT_EQ(codes(f), (QStringList{"C3", "C1", "C2"}));
}

TEST_F(CariBulTest, FiltersNarrowUntilShowAllSortsByName)
{
    auto f = open();
    f->grCari->setCol(kSemtColumn); // first row: MERKEZ
    pressKey(f->grCari, KeyF7);
    // F7 keeps the rows that share the current cell's value, and each further press narrows what
    // is left: C2 drops out on its limit of 1500, then C4 for having no date.
    EXPECT_EQ(codes(f), (QStringList{"C3", "C2", "C4"}));
    f->grCari->setCol(kMaxBakiyeColumn); // first row: 500,00, an amount
    pressKey(f->grCari, KeyF7);
    EXPECT_EQ(codes(f), (QStringList{"C3", "C4"}));
    f->grCari->setCol(kVadeColumn); // a date, as shown
    pressKey(f->grCari, KeyF7);
    EXPECT_EQ(codes(f), QStringList{"C3"});

    f->grCari->setCol(kNameColumn);
    typeText(f->grCari, "A");
    pressKey(f->grCari, KeyF10);
    EXPECT_EQ(codes(f).mid(2), (QStringList{"C2", "C3", "C1", "C7", "C5", "C10", "C4"}));
    EXPECT_EQ(panel(f, 2), "ARAMA KRİTERİ = A");
    typeText(f->grCari, "x"); // the old text grows
    // F10 brought all rows back but kept the "A", so the search is now for "AX".
    EXPECT_EQ(codes(f), QStringList{"C7"});
}

TEST_F(CariBulTest, HeaderClickSortsAscending)
{
    auto f = open();
    clickHeader(f, kSemtColumn);
    EXPECT_EQ(panel(f, 2), "SEMT SÜTUNUNA GÖRE SIRALANMIŞ");
    // Accounts without a district come first, then Ç, İ and M in Turkish order.
    EXPECT_EQ(columnTexts(f->grCari, kSemtColumn),
              (QStringList{"", "", "", "ÇARŞI", "ÇARŞI", "İSTASYON", "MERKEZ", "MERKEZ", "MERKEZ"}));
    clickHeader(f, kMaxBakiyeColumn);
    // Sorted as numbers: as text, "500,00" would come after "1.500,00".
    EXPECT_EQ(columnTexts(f->grCari, kMaxBakiyeColumn).last(), "1.500,00");
    clickHeader(f, kVadeColumn);
    // Seven of the nine rows have no date; skipping six leaves the last blank and the two dates.
    EXPECT_EQ(columnTexts(f->grCari, kVadeColumn).mid(6), (QStringList{"", "01.03.2025", "01.03.2025"}));
}

TEST_F(CariBulTest, DeleteAsksAndRemovesOnlyThatAccount)
{
    // A personnel record under the same code, which must outlive the account.
    addPersonel(db(), "C10", 1000, QDate(2024, 1, 1));
    auto f = open();
    f->grCari->setCol(kSemtColumn);
    typeText(f->grCari, "i"); // İSTASYON: only "C10"
    ASSERT_EQ(codes(f), QStringList{"C10"});
    // F4 with Alt or Shift held must not bring up the delete question.
    pressKey(f->grCari, KeyF4, AltMask);
    pressKey(f->grCari, KeyF4, ShiftMask);
    EXPECT_TRUE(shownTexts().isEmpty());
    // Queued first because the question is modal and holds up the key press until it is answered.
    queueEnter(); // Hayır by default
    pressKey(f->grCari, KeyF4);
    EXPECT_EQ(accounts(), 10);
    queueAnswer(Answer::Yes);
    pressKey(f->grCari, KeyF4);
    EXPECT_EQ(lastShownText(), kDeleteQuestion);
    // The row is really gone, unlike C9, which is only flagged and still counted.
    EXPECT_EQ(accounts(), 9);
    EXPECT_EQ(db().scalar("SELECT Adi FROM tblCari WHERE CariID = 'C4'").asString(), "İSMAİL");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblPersonel").asInt(), 1);
    // The list is read again with the search in force.
    EXPECT_TRUE(codes(f).isEmpty());
    EXPECT_EQ(panel(f, 2), "ARAMA KRİTERİ = İ");
}

TEST_F(CariBulTest, AnEmptyListIgnoresItsCommands)
{
    auto f = open();
    f->grCari->setCol(kNameColumn);
    typeText(f->grCari, "zz");
    ASSERT_TRUE(codes(f).isEmpty());
    for (int key : {KeyEnter, KeyF4, KeyF7, KeyF12})
        pressKey(f->grCari, key);
    EXPECT_EQ(Screens::find<frmCariBul>(), f);
    // The label keeps the figures from opening, although the search has emptied the list.
    EXPECT_EQ(f->lblRecords->text(), "KAYIT : 1 / 9");
    // Nothing was chosen, so no column is saved; a successful choice does store it.
    EXPECT_EQ(ReadFirmaIni("Parametre", "CariListeSutun"), "");
}

TEST_F(CariBulTest, ChoiceGoesBackToTheCardThatOpenedIt)
{
    auto card = Screens::get<frmCariTanitimi>();
    card->blnAddNewMode = false;
    card->Show();
    // The card opens the finder modally, so the steps inside it are queued before F1 and wait for
    // the start-up timer themselves instead of using open().
    queueModal([this](QWidget* w) {
        auto f = static_cast<frmCariBul*>(w);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f->tmrFormInitalize->isActive(); }));
        EXPECT_TRUE(f->txtKriter->text().isEmpty());
        f->grCari->setCol(kNameColumn);
        typeText(f->grCari, "ış");
        pressKey(f->grCari, KeyEnter);
    });
    card->txtFields[9]->setFocus();
    pressKey(card, KeyF1);
    EXPECT_EQ(strKaynakForm, "frmCariTanitimi");
    // "ış" becomes "IŞ", which only IŞIL matches, and her code lands in the card.
    EXPECT_EQ(card->txtFields[0]->text(), "C5");
    // The column in use when the choice was made, here the name, is kept for the next opening.
    EXPECT_EQ(ReadFirmaIni("Parametre", "CariListeSutun"), "1");
    EXPECT_EQ(Screens::find<frmCariBul>(), nullptr);

    // An opener without a hand-back only closes the finder.
    strKaynakForm = "frmBankaYeniHareket";
    auto f = open();
    pressKey(f->grCari, KeyEnter);
    EXPECT_EQ(Screens::find<frmCariBul>(), nullptr);
    // The list opens on C3, so an unchanged C5 shows that Enter handed nothing to the card still
    // open.
    EXPECT_EQ(card->txtFields[0]->text(), "C5");
}

} // namespace
