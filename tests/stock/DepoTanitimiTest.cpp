/*
 * Drives the warehouse card screen through keys, buttons and cell cursor moves, then checks the
 * outcome in three places: the widgets, tblDepo itself, and the query and criteria caption left
 * behind by F9. Each test adds its warehouses before opening the card, so the first read already
 * finds them. The base fixture supplies warehouse 1, MERKEZ DEPO, as the default, which is why the
 * row counts are one higher than the rows a test adds. Answers to message boxes are queued before
 * the key or click that raises them.
 */
#include "tests/stock/WarehouseFixture.h"

#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/KeyCodes.h"
#include "stock/frmDepoTanitimi.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace stock_test;
using namespace testing_ui;

namespace {

// Compared whole with the text on screen, so a changed wording there has to be changed here too.
const QString kLocked = "Bu işlemi yapabilmeniz için önce kayıt kilidini açmanız gerekmektedir.";
const QString kNoName = "Şu an ki bilgileri kaydetmek istiyorsanız, Depo Adını belirleyiniz. Aksi taktirde bu kaydı yapamazsınız.";
const QString kDeleteQuestion = "Bu Depo Kaydını Silmek İstediğinize Emin misiniz ?";

class DepoTanitimiTest : public WarehouseTest {
protected:
    // Activating the window matters for the tests that check or depend on keyboard focus. The card
    // comes up locked; the second option button unlocks it.
    frmDepoTanitimi* open(bool unlocked)
    {
        auto card = Screens::get<frmDepoTanitimi>();
        card->Show();
        QApplication::setActiveWindow(card);
        if (unlocked)
            card->optLocking[1]->click();
        return card;
    }
    // Names come back in display order, so comparing the list checks sorting as well as filtering.
    QStringList names(frmDepoTanitimi* card)
    {
        return columnTexts(card->grDepo, 1);
    }
    QString counter(frmDepoTanitimi* card) { return card->lblRecords->text(); }
    // Puts the grid's cursor on a cell and gives the grid the focus.
    void selectCell(frmDepoTanitimi* card, int row, int column)
    {
        // Rows count from 0 in the list as it is currently filtered and sorted, so the same row
        // number can mean another warehouse after F7 or a header click.
        card->datDepo->moveTo(row);
        card->grDepo->setCol(column);
        card->grDepo->setFocus();
    }
    qint64 defaults() { return count("SELECT COUNT(*) FROM tblDepo WHERE DefaultDepo"); }
};

TEST_F(DepoTanitimiTest, LockedCardRefusesChangesUntilUnlocked)
{
    addDepo(2, "ŞUBE");
    // The icons have to be in the program folder before the card opens, because the locked picture
    // is checked right after that.
    for (const char* icon : {"/Locked.ico", "/UnLocked.ico"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_PROGRAM_DIR) + icon, programFolder() + icon));
    auto card = open(false);
    // The cache key identifies a pixmap's content, so a different key after unlocking shows that
    // the picture was replaced.
    const qint64 lockedPicture = card->pcbLocking->pixmap().cacheKey();
    EXPECT_FALSE(card->pcbLocking->pixmap().isNull());
    EXPECT_EQ(counter(card), "KAYIT : 1 / 2");
    EXPECT_TRUE(card->txtFields[0]->isReadOnly());
    // One answer for each refusal: F3, F4, F5 and the default button.
    for (int i = 0; i < 4; ++i)
        queueAnswer(Answer::OK);
    for (int key : {KeyF3, KeyF4, KeyF5})
        pressKey(card, key);
    card->cmdDefault->click();
    EXPECT_EQ(shownTexts(), (QStringList{kLocked, kLocked, kLocked, kLocked}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblDepo"), 2);

    card->optLocking[1]->click();
    EXPECT_FALSE(card->txtFields[0]->isReadOnly());
    EXPECT_NE(card->pcbLocking->pixmap().cacheKey(), lockedPicture);
    pressKey(card, KeyF3);
    EXPECT_EQ(card->datDepo->editMode(), data::RecordSource::EditAdd);
    EXPECT_TRUE(card->txtFields[0]->hasFocus());
    // Locking in the middle of an addition stores nothing: the table still holds 2 warehouses.
    card->optLocking[0]->click();
    EXPECT_TRUE(card->txtFields[0]->isReadOnly());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblDepo"), 2);
}

TEST_F(DepoTanitimiTest, NewAndCorrectedWarehousesAreStoredByF5)
{
    auto card = open(true);
    pressKey(card, KeyF3);
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5);
    EXPECT_EQ(lastShownText(), kNoName);
    EXPECT_TRUE(card->txtFields[0]->hasFocus());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblDepo"), 1);

    // F3 is not pressed again: the refused save left the addition pending, so the typed name goes
    // into the new record.
    typeText(card->txtFields[0], "ARAÇ 1");
    card->chkArac->setChecked(true);
    card->chkDefault->setChecked(true);
    pressKey(card, KeyF5);
    EXPECT_EQ(db().scalar("SELECT Arac FROM tblDepo WHERE Adi = 'ARAÇ 1'").asBool(), true);
    // The check box only shows the flag: a tick by hand makes no second default.
    EXPECT_EQ(defaults(), 1);
    EXPECT_FALSE(db().scalar("SELECT DefaultDepo FROM tblDepo WHERE Adi = 'ARAÇ 1'").asBool());
    EXPECT_EQ(card->datDepo->editMode(), data::RecordSource::EditNone);
    // The new warehouse stays current: what is typed next corrects it, not warehouse 1.
    EXPECT_EQ(counter(card), "KAYIT : 2 / 2");
    EXPECT_EQ(card->txtFields[0]->text(), "ARAÇ 1");
    EXPECT_FALSE(card->chkDefault->isChecked());

    card->txtFields[2]->setText("Hasan");
    pressKey(card, KeyF5);
    EXPECT_EQ(counter(card), "KAYIT : 2 / 2");
    EXPECT_EQ(db().scalar("SELECT Yetkili FROM tblDepo WHERE Adi = 'ARAÇ 1'").asString(), "Hasan");
    // IFNULL lets a missing and an empty value both pass; only a name written to the wrong
    // warehouse fails.
    EXPECT_EQ(db().scalar("SELECT IFNULL(Yetkili, '') FROM tblDepo WHERE DepoID = 1").asString(), "");
}

TEST_F(DepoTanitimiTest, SaveOnEmptyListWithoutF3ClosesTheCard)
{
    // Emptied before the card opens, so F5 meets a list without any current record.
    ASSERT_TRUE(db().execute("DELETE FROM tblDepo"));
    auto card = open(true);
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5);
    EXPECT_TRUE(lastShownText().startsWith("Yeni bir kayıt yapmak için öncek 'YENİ KAYIT (F3)'"));
    EXPECT_EQ(Screens::find<frmDepoTanitimi>(), nullptr);
}

TEST_F(DepoTanitimiTest, DeleteNeverTouchesWarehouseOneAndAsksForOthers)
{
    addDepo(2, "ŞUBE");
    auto card = open(true);
    pressKey(card, KeyF4); // warehouse 1: nothing, not even a message
    EXPECT_TRUE(shownTexts().isEmpty());
    card->datDepo->moveTo(1);
    // Shift+F4 must not ask: of the three presses on warehouse 2, just the two plain ones leave a
    // question in the shown texts.
    pressKey(card, KeyF4, ShiftMask);
    queueEnter(); // Hayır by default
    pressKey(card, KeyF4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblDepo"), 2);
    queueAnswer(Answer::Yes);
    pressKey(card, KeyF4);
    EXPECT_EQ(shownTexts(), (QStringList{kDeleteQuestion, kDeleteQuestion}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblDepo"), 1);
    EXPECT_EQ(names(card), QStringList{"MERKEZ DEPO"});
}

// Warehouses are told apart by name: at 1024 × 768, beside a long address and note, it shows whole.
TEST_F(DepoTanitimiTest, TheNameShowsWholeBesideALongAddressAndNote)
{
    const QString name = QStringLiteral("MERKEZ DEPO HARRAN OVASI ŞUBESİ ÇİFTÇİ TARIM ÜRÜNLERİ");
    addDepo(2, name);
    ASSERT_TRUE(db().execute("UPDATE tblDepo SET Yetkili = 'ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL', "
                             "Adres = 'ATATÜRK BULVARI KÜÇÜKSANAYİ SİTESİ 14. BLOK NO 27 HARRAN ŞANLIURFA', "
                             "Aciklama = 'HAFTA SONU KAPALI, ANAHTAR BEKÇİDE, TESLİMAT ÖNCESİ ARAYINIZ' WHERE DepoID = 2"));
    auto card = open(false);
    card->window()->resize(1024, 768);
    // The row is looked up by name, so the test doesn't depend on the list's order; a missing name
    // gives -1 and stops the test at the next line.
    const int row = int(names(card).indexOf(name));
    ASSERT_GE(row, 0);
    const QModelIndex cell = card->grDepo->model()->index(row, 1);
    // Column widths may settle only after the resize has been processed, hence the wait of up to 3
    // seconds; on failure both widths are printed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::ColumnFit::isShownWhole(card->grDepo, cell); }, 3000))
        << card->grDepo->columnWidth(1) << " px in " << card->grDepo->viewport()->width();
}

TEST_F(DepoTanitimiTest, CellFiltersNarrowAndReachTheReport)
{
    addDepo(2, "ŞUBE", false);
    addDepo(3, "ŞUBE", true);
    addDepo(4, "KAMYON", true);
    auto card = open(false);
    // F7 with the focus in a text box does nothing.
    card->txtFields[0]->setFocus();
    pressKey(card->txtFields[0], KeyF7);
    EXPECT_EQ(rowCount(card->grDepo), 4);

    selectCell(card, 1, 1); // name ŞUBE
    pressKey(card->grDepo, KeyF7);
    EXPECT_EQ(names(card), (QStringList{"ŞUBE", "ŞUBE"}));
    // The list now holds warehouses 2 and 3, so row 1 is warehouse 3. Its flag is joined to the
    // name filter with "and", leaving one row of the two.
    selectCell(card, 1, 5); // vehicle flag True
    pressKey(card->grDepo, KeyF7);
    EXPECT_EQ(rowCount(card->grDepo), 1);
    EXPECT_EQ(cellText(card->grDepo, 0, 0), "3");

    pressKey(card, KeyF9);
    EXPECT_EQ(reportCriteria(), "Criteria=\"SÜZME : Adi='ŞUBE' and Arac=True \"");
    EXPECT_EQ(genelSql(), "Select * from tblDepo where Adi='ŞUBE' and Arac=True order by DepoID");

    // F10 shows every warehouse by name in Turkish order, and the report says so.
    pressKey(card, KeyF10);
    // All four rows are back, so F10 drops both cell filters, and the next caption names the sort
    // alone.
    EXPECT_EQ(names(card), (QStringList{"KAMYON", "MERKEZ DEPO", "ŞUBE", "ŞUBE"}));
    pressKey(card, KeyF9);
    EXPECT_EQ(reportCriteria(), "Criteria=\"SIRALAMA : adi\"");
}

TEST_F(DepoTanitimiTest, HeaderClickSortsAndKeepsTheFilter)
{
    addDepo(2, "C DEPO", true);
    addDepo(3, "A DEPO", true);
    addDepo(4, "B DEPO", false);
    auto card = open(false);
    emit card->grDepo->HeadClick(1);
    EXPECT_EQ(names(card), (QStringList{"A DEPO", "B DEPO", "C DEPO", "MERKEZ DEPO"}));
    // Row 0 is A DEPO after the sort, a vehicle, so F7 keeps the two vehicles and drops B DEPO and
    // MERKEZ DEPO.
    selectCell(card, 0, 5);
    pressKey(card->grDepo, KeyF7);
    EXPECT_EQ(names(card), (QStringList{"A DEPO", "C DEPO"}));
    // Sorting by number replaces the sort by name: C DEPO is 2 and A DEPO is 3, so they change
    // places while the filter holds.
    emit card->grDepo->HeadClick(0);
    EXPECT_EQ(names(card), (QStringList{"C DEPO", "A DEPO"}));
    pressKey(card, KeyF9);
    EXPECT_EQ(reportCriteria(), "Criteria=\"SÜZME : Arac=True SIRALAMA : DepoID\"");
}

// Unsorted, the list and its report keep the cards' order, whatever index the filter is read through.
TEST_F(DepoTanitimiTest, UnsortedListKeepsTheCardsOrderUnderAnIndex)
{
    addDepo(2, "C DEPO", true);
    addDepo(3, "A DEPO", true);
    // Read through this index, the vehicles would come out by name, A DEPO before C DEPO, unless
    // the query sets its own order.
    ASSERT_TRUE(db().execute("CREATE INDEX ix_test_Arac ON tblDepo (Arac, Adi)"));
    auto card = open(false);
    selectCell(card, 1, 5); // vehicle flag True
    pressKey(card->grDepo, KeyF7);
    EXPECT_EQ(names(card), (QStringList{"C DEPO", "A DEPO"}));
    pressKey(card, KeyF9);
    // The report's query runs as a subquery and the names are joined as its rows arrive, so the
    // string shows their order.
    EXPECT_EQ(db().scalar("SELECT group_concat(Adi, ',') FROM (" + genelSql() + ")").asString(), "C DEPO,A DEPO");
}

TEST_F(DepoTanitimiTest, DefaultButtonLeavesExactlyOneDefault)
{
    addDepo(2, "ŞUBE");
    addDepo(3, "ARAÇ");
    // Starts with all three warehouses flagged, so the button has to clear the flag on the others
    // as well as set it on warehouse 2.
    ASSERT_TRUE(db().execute("UPDATE tblDepo SET DefaultDepo = 1"));
    auto card = open(true);
    card->datDepo->moveTo(1);
    card->cmdDefault->click();
    EXPECT_EQ(defaults(), 1);
    EXPECT_EQ(db().scalar("SELECT DepoID FROM tblDepo WHERE DefaultDepo").asLong(), 2);
    // The list is ordered by name after the button, no longer by number.
    EXPECT_EQ(names(card), (QStringList{"ARAÇ", "MERKEZ DEPO", "ŞUBE"}));
    EXPECT_FALSE(card->chkDefault->isChecked()); // ARAÇ is the current row now
}

TEST_F(DepoTanitimiTest, ToolbarDeleteButtonMeetsTheLock)
{
    addDepo(2, "ŞUBE");
    auto card = open(false);
    queueAnswer(Answer::OK);
    // The toolbar button meets the same refusal as F4, and warehouse 2 stays in the table.
    clickToolbarButton(card, "Sil");
    EXPECT_EQ(shownTexts(), QStringList{kLocked});
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblDepo"), 2);
}

} // namespace
