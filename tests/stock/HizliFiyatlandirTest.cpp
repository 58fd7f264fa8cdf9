/*
 * Exercises the quick pricing screen: its filters, sorting, editing in the grid, slow reads and
 * its layout in the main window. The list is read in the background through datStok, so open() and
 * rows() wait for a read to end before anything is compared. Filters and the header start a new
 * read, while edits go through the grid's model and reach tblStok once the current row changes.
 */
#include "tests/stock/StockFixture.h"

#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/ui/KeyCodes.h"
#include "shell/FrmAnaMenu.h"
#include "stock/frmHizliFiyatlandir.h"
#include "tests/support/SlowRows.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace stock_test;
using namespace testing_ui;

namespace {

constexpr int kFirmaColumn = 1, kNameColumn = 2, kGroupColumn = 3, kFiyat1Column = 6;

class HizliFiyatlandirTest : public StockTest {
protected:
    // Four cards, three of them with lines. K3 was bought and sold once, so its stock is 0, while
    // K4 has no lines and stays hidden until chkEldeki is clicked.
    void SetUp() override
    {
        StockTest::SetUp();
        addStock("K1", "ASPİRİN", "AGRO", {}, "HERBİSİT");
        addStock("K2", "ALFA", "O'NEIL", {}, "FUNGİSİT");
        addStock("K3", "BETA", "AGRO", {}, "FUNGİSİT");
        addStock("K4", "AZOT", "AGRO", {}, "HERBİSİT"); // never moved
        addDocument(1, false, {{"K1", 2}, {"K2", 1}, {"K3", 1}});
        addDocument(1, true, {{"K3", 1}}); // sold out, still listed
    }
    frmHizliFiyatlandir* open()
    {
        auto f = Screens::get<frmHizliFiyatlandir>();
        f->Show();
        QApplication::setActiveWindow(f);
        // Waits for both conditions, as the source is not open while its first read is still
        // running.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f->datStok->isOpen() && !f->datStok->reading(); }));
        return f;
    }
    // The rows of the list once its read has ended.
    int rows(frmHizliFiyatlandir* f)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f->datStok->reading(); }));
        return f->datStok->recordCount();
    }
    // Goes through rows(), so a filter set just before has taken effect by the time the cells are
    // read.
    QStringList column(frmHizliFiyatlandir* f, int col)
    {
        QStringList out;
        for (int r = 0; r < rows(f); ++r)
            out << cellText(f->grStok, r, col);
        return out;
    }
    // Qt emits activated only for a user's pick, not for setCurrentIndex, so the signal is sent by
    // hand to make the screen react.
    void choose(data::DataCombo* combo, const QString& value)
    {
        combo->setCurrentIndex(combo->findText(value));
        emit combo->activated(combo->currentIndex()); // a pick in the list part
    }
};

TEST_F(HizliFiyatlandirTest, FiltersAddUpAndNamesMatchFromTheStart)
{
    auto f = open();
    EXPECT_EQ(column(f, kNameColumn), (QStringList{"ALFA", "ASPİRİN", "BETA"}));
    EXPECT_EQ(column(f, kGroupColumn), (QStringList{"FUNGİSİT", "HERBİSİT", "FUNGİSİT"}));
    f->chkEldeki->click();
    // The click brings in K4, the card without lines.
    EXPECT_EQ(rows(f), 4);

    choose(f->dbFirma, "AGRO");
    // The wider list stays in force: AZOT appears among the AGRO cards, and the next two filters
    // narrow these three to two and then to one.
    EXPECT_EQ(column(f, kNameColumn), (QStringList{"ASPİRİN", "AZOT", "BETA"}));
    choose(f->dbGrup, "HERBİSİT");
    EXPECT_EQ(column(f, kNameColumn), (QStringList{"ASPİRİN", "AZOT"}));
    typeText(f->txtBul, "AS");
    EXPECT_EQ(column(f, kNameColumn), QStringList{"ASPİRİN"});
    // Emptying a box's text reads nothing until the next reading.
    f->dbGrup->setEditText("");
    // Still the single ASPİRİN, although the group box is already empty.
    EXPECT_EQ(rows(f), 1);
    f->txtBul->clear();
    // Clearing the search text reads again, and that reading also sees the emptied group, which
    // leaves the firm alone: three AGRO cards.
    EXPECT_EQ(rows(f), 3);

    f->dbGrup->setEditText("");
    f->txtBul->clear();
    // The apostrophe in the firm's name must not break the statement.
    choose(f->dbFirma, "O'NEIL");
    EXPECT_EQ(column(f, kNameColumn), QStringList{"ALFA"});
    typeText(f->txtBul, "%");
    // As a LIKE wildcard the percent sign would have matched ALFA; no rows means it is searched
    // for as a plain character.
    EXPECT_EQ(rows(f), 0);
}

// On a large company the list takes long to read: the screen opens at once, its thread goes on
// while the rows are read, and once they come the list, its record label and the boxes' lists are
// there as after a quick read, with no message. A letter typed meanwhile reads the list again.
TEST_F(HizliFiyatlandirTest, SlowListOpensWithoutHoldingTheScreen)
{
    const ReadMoment programs(data::Work::kQuickMs);
    // Has to be in place before Show, which starts the first read.
    ASSERT_TRUE(testing_engine::slowReads(db(), "tblMalHareketAlt"));
    // Does not use open(), since that would wait until the read has ended and miss the time being
    // tested.
    auto f = Screens::get<frmHizliFiyatlandir>();
    Ticking ticking([&] { return f->datStok->reading(); });
    f->Show();
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(f->datStok->reading());
    EXPECT_FALSE(f->datStok->isOpen());
    // Ticks are counted while the source is reading, so three of them show that the event loop
    // kept running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticking.ticks >= 3; }));
    typeText(f->txtBul, "A");
    EXPECT_EQ(f->txtBul->text(), "A");
    // The group box is filled from its own list, so its entries are waited for as well. The limit
    // is generous because the read is slowed and the typed letter starts it again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->datStok->reading() && f->dbGrup->count() > 0; }, 20000));
    // AZOT also begins with A but has no lines, so it stays out.
    EXPECT_EQ(column(f, kNameColumn), (QStringList{"ALFA", "ASPİRİN"}));
    EXPECT_EQ(f->lblRecords->text(), "KAYIT : 1 / 2");
    EXPECT_GE(f->dbFirma->findText("AGRO"), 0);
    EXPECT_TRUE(ui::script::log().isEmpty());
}

TEST_F(HizliFiyatlandirTest, HeaderClickSortsThenByName)
{
    auto f = open();
    auto header = f->grStok->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(kFirmaColumn) + 5, 5));
    // By firm AGRO comes before O'NEIL, and within AGRO the names decide: ASPİRİN, then BETA.
    EXPECT_EQ(column(f, kNameColumn), (QStringList{"ASPİRİN", "BETA", "ALFA"}));
    f->chkEldeki->click();
    // The new read returns to the order by name.
    EXPECT_EQ(column(f, kNameColumn), (QStringList{"ALFA", "ASPİRİN", "AZOT", "BETA"}));
}

TEST_F(HizliFiyatlandirTest, EditedPriceIsStoredWhenTheRowIsLeft)
{
    auto f = open();
    f->grStok->setFocus();
    // Row 0 is ALFA, the card K2, because the list is ordered by name.
    f->grStok->setCurrentIndex(f->grStok->model()->index(0, kFiyat1Column));
    typeText(f->grStok, "1"); // opens the cell's editor
    // The editor now has the focus and already holds the 1, so this completes 12,5.
    typeText(QApplication::focusWidget(), "2,5");
    pressKey(QApplication::focusWidget(), KeyTab);
    // Tab closes the cell's editor but stays in the row, so nothing is stored yet.
    EXPECT_EQ(stockField("K2", "Fiyat1"), "");
    f->grStok->setCurrentIndex(f->grStok->model()->index(1, kFiyat1Column));
    // Moving to row 1 stores the price in ten-thousandths: 12,5 becomes 125000.
    EXPECT_EQ(stockField("K2", "Fiyat1"), "125000");
    EXPECT_EQ(cellText(f->grStok, 0, kFiyat1Column), "12,50");
    // The code of a stored card cannot be changed here.
    EXPECT_FALSE(f->grStok->model()->flags(f->grStok->model()->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(HizliFiyatlandirTest, RowTypedAtTheEndIsAddedAndARefusedOneReported)
{
    auto f = open();
    auto model = f->grStok->model();
    // Rows count from 0, so the record count is the index of the blank row after the last card.
    const int newRow = f->datStok->recordCount();
    ASSERT_TRUE(model->setData(model->index(newRow, 0), "K9"));
    ASSERT_TRUE(model->setData(model->index(newRow, kNameColumn), "YENİ"));
    // The new row must be the current one first; it is the move away from it that saves it.
    f->grStok->setCurrentIndex(model->index(newRow, 0));
    f->grStok->setCurrentIndex(model->index(0, 0));
    EXPECT_EQ(stockField("K9", "Adi"), "YENİ");

    // A code that exists already is refused with the database's message.
    const int next = f->datStok->recordCount();
    ASSERT_TRUE(model->setData(model->index(next, 0), "K1"));
    f->grStok->setCurrentIndex(model->index(next, 0));
    queueAnswer(Answer::OK);
    f->grStok->setCurrentIndex(model->index(0, 0));
    EXPECT_EQ(ui::script::log().size(), 1);
    // The four cards of SetUp and K9; the second K1 was not added.
    EXPECT_EQ(stockCount(), 5);
}

TEST_F(HizliFiyatlandirTest, ShowsWholeInTheMainWindowMaximisedAndAtAnotherSize)
{
    // The main window must exist first, so that the screen is placed in it and gets the subwindow
    // looked up below.
    FrmAnaMenu::instance()->show();
    auto f = open();
    auto sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    ASSERT_NE(sub, nullptr);
    QWidget* area = sub->mdiArea()->viewport();
    testing_ui::runEventLoopOnce(); // the placing that the loading asked for
    ASSERT_TRUE(QTest::qWaitFor([&] { return sub->isMaximized() && sub->geometry() == area->rect(); }));

    // Every control lies inside the main window's free area, and the header is not cut.
    const auto checkShownWhole = [&](const char* state) {
        for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible())
                continue;
            // Positions are translated to the main window's area, because each control's own are
            // relative to the form.
            const QRect where(w->mapTo(area, QPoint(0, 0)), w->size());
            EXPECT_TRUE(area->rect().contains(where)) << state << ": " << w->metaObject()->className() << " "
                                                      << w->objectName().toStdString();
        }
        EXPECT_EQ(f->Label31->text(), "HIZLİ ÜRÜN FİYATLANDIRMA");
        // A label narrower than its size hint would cut its text.
        EXPECT_GE(f->Label31->contentsRect().width(), f->Label31->sizeHint().width()) << state;
    };
    checkShownWhole("maximised");
    sub->showNormal();
    // Multiplying before dividing keeps the integer result near four fifths; 4 / 5 alone would be
    // 0.
    sub->setGeometry(0, 0, area->width() * 4 / 5, area->height() * 4 / 5);
    checkShownWhole("normal");
    // The main window is shared through instance(), so it is removed before another test runs.
    FrmAnaMenu::destroy();
}

} // namespace
