/*
 * Exercises the stock card screen through its keys, boxes and toolbar, and compares what it shows
 * with what the database then holds. The tests store their own cards, if they need some, before
 * calling open(), which shows the screen either on the stored cards or on a blank new one. Text
 * typed into a box starts an edit; F5 asks before storing it, while paging stores it unasked.
 * Messages are answered from a queue filled beforehand, so a test also checks which questions
 * appear and in what order.
 */
#include "tests/stock/StockFixture.h"
#include "tests/support/StockFinder.h"

#include "platform/data/DataCombo.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "shell/Globals.h"
#include "stock/frmStokTanitimi.h"
#include "stock/mdlStok.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPreview.h"
#include "shell/mdlGenel.h"
#include "stockreports/frmStokDefteri.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>

using namespace stock_test;
using namespace testing_ui;

namespace {

// The messages are compared letter for letter, so a change of wording on the screen has to be
// repeated here.
const QString kEmptyCode = "Şu an ki bilgileri kaydetmek istiyorsanız, Stok kodunu belirleyiniz. Aksi taktirde bu kaydı yapamazsınız.";
const QString kSaveQuestion = "Bu bilgileri kaydetmek istediğinize emin misiniz?";
const QString kExisting = "Bu kodla daha önceden tanıtılmış stok bulunmaktadır. Lütfen başka bir kod giriniz.";
const QString kDeleteQuestion = "Bu Stok Kaydını Silmek İstediğinize Emin misiniz ?";

class StokTanitimiTest : public StockTest {
protected:
    // The mode has to be set before Show, which acts on it. The blank record isn't there at once,
    // so in add mode the helper waits until the record source reports EditAdd; typing must not
    // begin before that.
    frmStokTanitimi* open(bool addNew)
    {
        auto card = Screens::get<frmStokTanitimi>();
        card->blnAddNewMode = addNew;
        card->Show();
        QApplication::setActiveWindow(card);
        if (addNew) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return card->datStok->editMode() == data::RecordSource::EditAdd; }));
        }
        return card;
    }
    // Boxes are found by an indexed name, such as "txtFields(2)" for the card's name. Index 0 is
    // the code, 5 the VAT rate, 7 the price stored as Fiyat1. Index 8, the note, is a multi-line
    // box, so this helper can't be used for it.
    QLineEdit* box(frmStokTanitimi* card, int i) { return findControl<QLineEdit>(card, QStringLiteral("txtFields(%1)").arg(i)); }
    // Clears the box first, so the text replaces the stored value instead of being added to it.
    void type(frmStokTanitimi* card, int i, const QString& text)
    {
        box(card, i)->clear();
        typeText(box(card, i), text);
    }
    QString counter(frmStokTanitimi* card) { return findControl<QLabel>(card, "lblRecords")->text(); }
};

TEST_F(StokTanitimiTest, AddModeStoresCardsOneAfterAnother)
{
    auto card = open(true);
    type(card, 0, "A1");
    type(card, 2, "ALFA");
    typeText(findControl<QWidget>(card, "dbcListe(0)"), "ÜRETİCİ");
    queueAnswer(Answer::Yes);
    pressKey(card, KeyF5);
    EXPECT_EQ(lastShownText(), kSaveQuestion);
    EXPECT_EQ(stockField("A1", "Adi"), "ALFA");
    EXPECT_EQ(stockField("A1", "Firma"), "ÜRETİCİ");
    EXPECT_EQ(stockField("A1", "Silindi"), "0");
    // The next empty card is pending at once, and commands that need a stored card do nothing.
    EXPECT_EQ(card->datStok->editMode(), data::RecordSource::EditAdd);
    EXPECT_TRUE(box(card, 0)->text().isEmpty());
    EXPECT_TRUE(box(card, 0)->hasFocus());
    // None of these keys has an answer queued. They must neither ask anything nor move off the
    // blank card, which the check of the edit mode after the loop confirms.
    for (int key : {KeyF2, KeyF4, KeyF9, KeyF12, KeyPageUp, KeyPageDown})
        pressKey(card, key);
    EXPECT_EQ(card->datStok->editMode(), data::RecordSource::EditAdd);
    // The saved manufacturer is offered at once.
    EXPECT_NE(card->dbcListe[0]->findText("ÜRETİCİ"), -1);

    // The second card goes in without reopening the screen or asking for a new record, since the
    // first save left a blank one ready.
    type(card, 0, "B2");
    type(card, 2, "BETA");
    queueAnswer(Answer::Yes);
    pressKey(card, KeyF5);
    EXPECT_EQ(stockCount(), 2);
}

TEST_F(StokTanitimiTest, APastedNameStoresBlanksForTabsAndLineBreaksAndNoControlCharacters)
{
    auto card = open(true);
    type(card, 0, "A1");
    QLineEdit* name = box(card, 2);
    name->setFocus();
    // The literal is split after \x1b because D is a hexadecimal digit and would be read as part
    // of the escape. The tab, the pair \r\n and the single \n and \r each become one blank, and
    // the escape character vanishes, which joins C and D.
    QGuiApplication::clipboard()->setText(QStringLiteral("A\tB\r\nC\x1b" "D\nE\rF"));
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), "A B CD E F");
    EXPECT_EQ(name->cursorPosition(), name->text().size());
    queueAnswer(Answer::Yes);
    pressKey(card, KeyF5);
    EXPECT_EQ(stockField("A1", "Adi"), "A B CD E F");
}

TEST_F(StokTanitimiTest, ExistingCodeIsRefusedAfterTheQuestionAndShown)
{
    addStock("A1", "ALFA");
    addStock("B2", "BETA");
    auto card = open(true);
    type(card, 0, "B2");
    type(card, 2, "YENİ AD");
    // Two boxes follow one key press, so two answers are queued in the order of their use: Yes to
    // the save question, then OK to the refusal.
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5);
    EXPECT_EQ(shownTexts(), (QStringList{kSaveQuestion, kExisting}));
    // The refusal ends add mode and moves to the stored card with that code. The name typed for
    // the new card is dropped, so the box shows BETA and the table keeps it.
    EXPECT_FALSE(card->blnAddNewMode);
    EXPECT_EQ(card->datStok->editMode(), data::RecordSource::EditNone);
    EXPECT_EQ(box(card, 2)->text(), "BETA");
    EXPECT_EQ(counter(card), "KAYIT : 2 / 2");
    EXPECT_EQ(stockField("B2", "Adi"), "BETA");
    EXPECT_TRUE(box(card, 0)->hasFocus());
}

TEST_F(StokTanitimiTest, AddModeLeavesOnlySaveAndCloseOnTheToolbarUntilACodeExists)
{
    addStock("A1", "ALFA");
    auto card = open(true);
    // Collects the names of the enabled buttons in toolbar order, leaving out separators, so the
    // comparison also fixes the order of the buttons.
    const auto enabledKeys = [card] {
        QStringList out;
        for (const QAction* a : card->ToolBar->actions())
            if (!a->isSeparator() && a->isEnabled())
                out << a->objectName();
        return out;
    };
    EXPECT_EQ(enabledKeys(), QStringList({"Kaydet", "Kapat"}));

    // Saving under a code already in use is a way out of add mode: the screen lands on the stored
    // card A1, and the buttons that need such a card become available.
    type(card, 0, "A1");
    type(card, 2, "YENİ AD");
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    clickToolbarButton(card, "Kaydet");
    EXPECT_EQ(shownTexts(), (QStringList{kSaveQuestion, kExisting}));
    EXPECT_EQ(enabledKeys(), QStringList({"Stok Bul", "Sil", "Kaydet", "Onceki", "Sonraki", "Rapor", "Detay", "Kapat"}));
}

TEST_F(StokTanitimiTest, SaveRefusesEmptyCodeThenEmptyName)
{
    auto card = open(true);
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5);
    EXPECT_EQ(lastShownText(), kEmptyCode);
    // With the code filled in, the check moves on to the name. The code is tested first, so an
    // entirely blank card brings up only the message about the code.
    type(card, 0, "A1");
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5);
    EXPECT_TRUE(lastShownText().contains("Ticari İsmini"));
    EXPECT_TRUE(box(card, 2)->hasFocus());
    // No to the question stores nothing.
    type(card, 2, "ALFA");
    queueAnswer(Answer::No);
    pressKey(card, KeyF5);
    EXPECT_EQ(stockCount(), 0);
}

TEST_F(StokTanitimiTest, CorrectionIsStoredByF5AndByMovingOn)
{
    addStock("A1", "ALFA");
    addStock("B2", "BETA");
    auto card = open(false);
    type(card, 2, "ALFA 2");
    // Typing alone opens the edit; no key or button is needed to begin a correction.
    EXPECT_EQ(card->datStok->editMode(), data::RecordSource::EditInProgress);
    queueAnswer(Answer::Yes);
    pressKey(card, KeyF5);
    EXPECT_EQ(stockField("A1", "Adi"), "ALFA 2");

    type(card, 7, "12,5");
    pressKey(card, KeyPageDown);
    // Prices are stored as whole ten-thousandths: 12,5 x 10000 = 125000. Page Down stored this
    // without asking, as no answer was queued for it.
    EXPECT_EQ(stockField("A1", "Fiyat1"), "125000");
    EXPECT_EQ(box(card, 2)->text(), "BETA");
}

TEST_F(StokTanitimiTest, PagingAndRecordCounter)
{
    addStock("A1", "ALFA");
    addStock("B2", "BETA");
    addStock("C3", "GAMA");
    auto card = open(false);
    EXPECT_EQ(counter(card), "KAYIT : 1 / 3");
    pressKey(card, KeyPageUp);
    EXPECT_EQ(counter(card), "KAYIT : 1 / 3");
    // Three presses for two possible steps: the last one finds no further card and stays on C3,
    // just as Page Up stayed on the first.
    for (int i = 0; i < 3; ++i)
        pressKey(card, KeyPageDown);
    EXPECT_EQ(counter(card), "KAYIT : 3 / 3");
    EXPECT_EQ(box(card, 0)->text(), "C3");
    pressKey(card, KeyPageUp);
    EXPECT_EQ(box(card, 0)->text(), "B2");
}

TEST_F(StokTanitimiTest, DeleteAsksAndKeepsMovementLines)
{
    addStock("A1", "ALFA");
    addStock("B2", "BETA");
    addDocument(1, false, {{"A1", 3}});
    auto card = open(false);
    // F4 with Shift must not count as a delete. It has no answer queued, and the list of shown
    // texts below holds only the two questions from the plain F4 presses.
    pressKey(card, KeyF4, ShiftMask);
    queueEnter(); // Hayır by default
    pressKey(card, KeyF4);
    EXPECT_EQ(stockCount(), 2);
    queueAnswer(Answer::Yes);
    pressKey(card, KeyF4);
    EXPECT_EQ(shownTexts(), (QStringList{kDeleteQuestion, kDeleteQuestion}));
    EXPECT_EQ(stockCount(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblMalHareketAlt WHERE StokID = 'A1'").asLong(), 1);
    // After the delete the screen moves to the remaining card and the total shrinks with it. The
    // movement line of A1 stays in its table.
    EXPECT_EQ(counter(card), "KAYIT : 1 / 1");
    EXPECT_EQ(box(card, 0)->text(), "B2");
}

TEST_F(StokTanitimiTest, EmptyListInEditModeOffersOnlyTheSaveMessage)
{
    auto card = open(false);
    // Without a card these keys stay silent; if one of them showed a message, it would turn up in
    // the list checked at the end. F5 reports the missing code instead of storing a blank card.
    for (int key : {KeyF4, KeyF12, KeyPageUp, KeyPageDown})
        pressKey(card, key);
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5);
    EXPECT_EQ(shownTexts(), QStringList{kEmptyCode});
}

TEST_F(StokTanitimiTest, AmountAndQuantityBoxesShowTheStoredValueOrRefuse)
{
    struct Case {
        QString format, typed, shown; // shown empty for a typed text refused
    };
    // A point is read by what follows it: "12.50" has two digits after it and means 12,50, while
    // "1.250" has three and means one thousand two hundred and fifty. "1.25.0" fits neither
    // reading and is refused. The format only decides how many decimals are shown.
    const Case cases[] = {
        {"##,##0.00", "1234,5", "1.234,50"}, {"##,##0.000", "1234,5", "1.234,500"},
        {"##,##0.00", "12.50", "12,50"},     {"##,##0.00", "1.250", "1.250,00"},
        {"##,##0.00", "", ""},               {"##,##0.00", "abc", ""},
        {"##,##0.00", "1.25.0", ""},
    };
    addStock("A1", "ALFA");
    auto card = open(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString() + " " + c.typed.toStdString());
        strTutarFormat = c.format;
        QLineEdit* amount = box(card, 6);
        amount->setFocus();
        amount->clear();
        typeText(amount, c.typed);
        // An empty text counts as accepted, so an empty expected value means a refusal only if
        // something was typed.
        const bool refused = !c.typed.isEmpty() && c.shown.isEmpty();
        if (refused)
            queueAnswer(Answer::OK);
        pressKey(amount, KeyEnter);
        if (refused) {
            EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage(c.typed));
            EXPECT_EQ(amount->text(), c.typed);
            EXPECT_TRUE(amount->hasFocus());
            // A refused text keeps the focus in its box. Emptying the box lets Enter move on, so
            // the next case starts from a box that can be left.
            amount->clear();
            pressKey(amount, KeyEnter);
        } else {
            EXPECT_EQ(amount->text(), c.shown);
            EXPECT_FALSE(amount->hasFocus());
        }
    }
    // The format is a global shared with the screens, so it is set back after the cases that
    // changed it.
    strTutarFormat = "##,##0.00";
    QLineEdit* quantity = box(card, 11);
    quantity->setFocus();
    typeText(quantity, "x1");
    queueAnswer(Answer::OK);
    pressKey(quantity, KeyEnter);
    EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage("x1"));
    EXPECT_TRUE(quantity->hasFocus());
    quantity->clear();
    // The quantity box takes a point as the decimal sign too, and shows it as a comma.
    typeText(quantity, "0.5");
    pressKey(quantity, KeyEnter);
    EXPECT_EQ(quantity->text(), "0,5");

    // Prices take no sign, the VAT rate neither and no more than 100.
    struct Refused {
        int box;
        const char* typed;
        QString message;
    };
    // Boxes 6 and 7 are prices and 5 is the VAT rate. Only the rate has an upper limit, so 500 is
    // refused there for its size, while the minus sign is refused in all three.
    const Refused refused[] = {
        {6, "-5", ui::negativeNumberMessage("-5")},
        {7, "-0,01", ui::negativeNumberMessage("-0,01")},
        {5, "500", ui::tooLargeNumberMessage("500", "100", false)},
        {5, "-18", ui::negativeNumberMessage("-18")},
    };
    for (const Refused& r : refused) {
        QLineEdit* b = box(card, r.box);
        b->setFocus();
        type(card, r.box, QString::fromUtf8(r.typed));
        queueAnswer(Answer::OK);
        pressKey(b, KeyEnter);
        EXPECT_EQ(lastShownText(), r.message) << r.typed;
        EXPECT_TRUE(b->hasFocus()) << r.typed;
        b->clear();
        pressKey(b, KeyEnter);
    }
    QLineEdit* kdv = box(card, 5);
    kdv->setFocus();
    type(card, 5, "18");
    pressKey(kdv, KeyEnter);
    EXPECT_EQ(kdv->text(), "18");
    EXPECT_FALSE(kdv->hasFocus());
    // Drops the edit begun by the typing, so the values tried here aren't stored and no unsaved
    // change is left behind.
    card->datStok->cancelUpdate();
}

TEST_F(StokTanitimiTest, EnterInTheNoteMovesOnWithoutLineBreak)
{
    addStock("A1", "ALFA");
    auto card = open(false);
    auto note = findControl<QPlainTextEdit>(card, "txtFields(8)");
    note->setFocus();
    typeText(note, "AB");
    // A multi-line box would by default put a line break here; the screen uses Enter to go to the
    // next control, as in the single-line boxes.
    pressKey(note, KeyEnter);
    EXPECT_EQ(note->toPlainText(), "AB");
    EXPECT_FALSE(note->hasFocus());
    card->datStok->cancelUpdate();
}

TEST_F(StokTanitimiTest, ListSourcesAreDistinctSortedValues)
{
    addStock("A1", "ALFA", "ZETA", "TOZ", "HERBİSİT");
    addStock("B2", "BETA", "ALFA FİRMA", "TOZ");
    addStock("C3", "GAMA");
    auto card = open(false);
    auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    // ZETA was stored first but is listed second, so the list is sorted by value and not by entry.
    // TOZ is used by two cards and offered once, and the blank fields of C3 add no empty entry.
    EXPECT_EQ(items(card->dbcListe[0]), (QStringList{"ALFA FİRMA", "ZETA"}));
    EXPECT_EQ(items(card->dbcListe[1]), QStringList{"TOZ"});
    EXPECT_EQ(items(card->dbcListe[3]), QStringList{"HERBİSİT"});
    EXPECT_TRUE(items(card->dbcListe[2]).isEmpty());
    // The list offers the values of other cards as well, but the box itself shows the manufacturer
    // of the card on screen, A1.
    EXPECT_EQ(card->dbcListe[0]->currentText(), "ZETA");
}

TEST_F(StokTanitimiTest, StatusBarShowsTotalsOverAllWarehouses)
{
    addStock("A1", "ALFA");
    addStock("B2", "BETA");
    addDocument(1, false, {{"A1", 10}});
    addDocument(2, true, {{"A1", 2.5}});
    auto card = open(false);
    EXPECT_EQ(card->stbBar->panelText(1), "ALIŞ TOPLAMI : 10");
    EXPECT_EQ(card->stbBar->panelText(2), "SATIŞ TOPLAMI : 2,5");
    // 10 in less 2,5 out leaves 7,5. Amounts appear with a decimal comma and without trailing
    // zeros.
    EXPECT_EQ(card->stbBar->panelText(3), "ELDEKİ MİKTAR : 7,5");
    pressKey(card, KeyPageDown);
    // The totals follow the card on paging; B2 has no movements and must show 0, not the figures
    // left over from A1.
    EXPECT_EQ(card->stbBar->panelText(3), "ELDEKİ MİKTAR : 0");
}

// The first card in the list has movements; the blank new card shows none of them.
TEST_F(StokTanitimiTest, ABlankNewCardShowsNoTotals)
{
    addStock("A1", "ALFA");
    addDocument(1, false, {{"A1", 100}});
    addDocument(2, true, {{"A1", 10}});
    auto card = open(true);
    // If the totals were still those of A1, the panels would read 100, 10 and 90.
    EXPECT_EQ(card->stbBar->panelText(1), "ALIŞ TOPLAMI : 0");
    EXPECT_EQ(card->stbBar->panelText(2), "SATIŞ TOPLAMI : 0");
    EXPECT_EQ(card->stbBar->panelText(3), "ELDEKİ MİKTAR : 0");
}

TEST_F(StokTanitimiTest, F12OpensTheLedgerOnTheCardShown)
{
    addStock("A1", "ALFA");
    addStock("B2", "BETA");
    auto card = open(false);
    // Moves off the first card, so a ledger that simply opened on the first entry would fail the
    // test.
    pressKey(card, KeyPageDown);
    pressKey(card, KeyF12);
    auto ledger = Screens::find<frmStokDefteri>();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->dbcListe[0]->currentText(), "B2");
    // Opening the ledger must not leave the card in edit.
    EXPECT_EQ(card->datStok->editMode(), data::RecordSource::EditNone);
}

TEST_F(StokTanitimiTest, FinderHandsTheChosenCardBack)
{
    addStock("A1", "ALFA");
    addStock("B2", "BETA");
    addStock("C3", "GAMA");
    auto card = open(false);
    // Queued before F2, since the finder has to find its choice waiting when it opens. "GA" fits
    // only GAMA, the third card, so the counter must move from 1 to 3.
    queueStockFinderChoice("GA");
    pressKey(card, KeyF2);
    EXPECT_EQ(strKaynakForm, "frmStokTanitimi");
    EXPECT_EQ(box(card, 0)->text(), "C3");
    EXPECT_EQ(counter(card), "KAYIT : 3 / 3");
}

// F9 prints every card by type and name, its rows read in that order (a row out of it fails the run).
TEST_F(StokTanitimiTest, F9PrintsTheCardsByTypeAndName)
{
    const QDir reports(programFolder() + "/Reports");
    ASSERT_TRUE(reports.mkpath("."));
    // QFile::copy doesn't overwrite, so this also requires that the folder has no report of that
    // name yet.
    ASSERT_TRUE(QFile::copy(VELMORA_SOURCE_DIR "/assets/Reports/rptStokGenel.rpt", reports.filePath("rptStokGenel.rpt")));
    // The type is written both as İLAÇ and as ilaç, and the names mix capitals with small letters
    // and C with Ç. In Turkish order the rows are C3 under GÜBRE, then CAM, çapa and ZİRVE;
    // comparing bytes would pull ilaç away from its group. C3 also covers a card without a name.
    addStock("Z9", "ZİRVE", {}, "İLAÇ");
    addStock("A1", "çapa", {}, "ilaç");
    addStock("B2", "CAM", {}, "İLAÇ");
    addStock("C3", "", {}, "GÜBRE");
    auto card = open(false);
    pressKey(card, KeyF9);
    // The report is still being worked on after the key press returns, so its result may be read
    // only after this wait.
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_TRUE(RptGenel().lastResult().ok()) << RptGenel().lastResult().message.toStdString();
    EXPECT_EQ(dbAktifFirma.queryDef("Genel").sql(), StokKartRaporuSql());
    // The preview may be missing, hence the test for null; if there is one, it is closed so that
    // its window doesn't stay open after the test.
    if (RptGenel().lastPreview())
        RptGenel().lastPreview()->close();
}

} // namespace
