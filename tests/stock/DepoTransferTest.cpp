/*
 * Drives the warehouse transfer screen as a user would and checks what it shows and what it
 * stores. SetUp gives warehouse 1 a stock of 10 ALFA; a test then opens the form, fills its boxes,
 * queues the answer to the coming message and presses a key. Results are read back from three
 * places: the last message, the status bar panels and tblDepoIslem. The form and the database live
 * on through a test, so later steps build on the transfers saved before them.
 */
#include "tests/stock/WarehouseFixture.h"
#include "tests/support/StockFinder.h"

#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/PanelBar.h"
#include "shell/Globals.h"
#include "stock/frmDepoTransfer.h"
#include "stock/mdlStok.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace stock_test;
using namespace testing_ui;

namespace {

const QString kSaved = "Yapılan devir kaydedildi.";

class DepoTransferTest : public WarehouseTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the helpers below write into the database it
        // provides.
        WarehouseTest::SetUp();
        addDepo(2, "ŞUBE");
        addStock("A1", "ALFA");
        addStock("B2", "BETA");
        addDocument(1, false, {{"A1", 10}}); // MERKEZ DEPO holds 10 ALFA
    }
    frmDepoTransfer* open()
    {
        auto entry = Screens::get<frmDepoTransfer>();
        entry->Show();
        // Qt gives keyboard focus only inside the active window, so the hasFocus checks would fail
        // without this.
        QApplication::setActiveWindow(entry);
        return entry;
    }
    // The lists are not indexed in reading order: 1 is the stock, 2 the source and 0 the target.
    void fill(frmDepoTransfer* e, const QString& stock, const QString& source, const QString& target, const QString& quantity)
    {
        e->dbcListe[1]->setEditText(stock);
        e->dbcListe[2]->setEditText(source);
        e->dbcListe[0]->setEditText(target);
        e->txtMiktar->setText(quantity);
    }
    qint64 transfers() { return count("SELECT COUNT(*) FROM tblDepoIslem"); }
    // Looks at A1 only. A warehouse the item never touched gives no row at all, which counts as 0
    // here.
    double onHand(int depo)
    {
        const dao::Recordset rs = GetDepoStock(dbAktifFirma, "A1", qint16(depo));
        return rs.recordCount() ? rs.value("Net").asDouble() : 0;
    }
};

TEST_F(DepoTransferTest, ChecksComeInOrderWithTheirFocus)
{
    auto e = open();
    struct Case {
        const char *stock, *source, *target, *quantity;
        QString message;
        int focus; // list index, or -1 for the quantity box
    };
    const QString short6 = " deposunda istenen miktarda bulunmamaktadır. Transfer gerçekleştirilemez.";
    // Rows often break a later rule too, which pins the order of the checks: ŞUBE to ŞUBE with
    // 0,00 must complain about the quantity, and only with 5 about the equal warehouses. The stock
    // limit is tried just above its edge, 10,01 against 10.
    const Case cases[] = {
        {"", "", "", "0,00", "Stok adını seçmeden işleminizi kaydedemezsiniz.", 1},
        {"ALFA", "", "", "0,00", "Kaynak depoyu seçmeden işleminizi kaydedemezsiniz.", 2},
        {"ALFA", "ŞUBE", "", "0,00", "Hedef depoyu seçmeden işleminizi kaydedemezsiniz.", 0},
        {"ALFA", "ŞUBE", "ŞUBE", "0,00", "İşlem miktarını belirlemeden işleminizi kaydedemezsiniz.", -1},
        {"ALFA", "MERKEZ DEPO", "ŞUBE", "-5", "İşlem miktarını belirlemeden işleminizi kaydedemezsiniz.", -1},
        {"ALFA", "ŞUBE", "ŞUBE", "5", "Kaynak depo ile hedef depo aynı olamaz.", 0},
        {"YOK", "MERKEZ DEPO", "ŞUBE", "5", "YOK adında bir stok kaydı bulunmamaktadır. Transfer gerçekleştirilemez.", 1},
        {"ALFA", "YOK", "ŞUBE", "5", "YOK adında bir depo kaydı bulunmamaktadır. Transfer gerçekleştirilemez.", 2},
        {"ALFA", "MERKEZ DEPO", "YOK", "5", "YOK adında bir depo kaydı bulunmamaktadır. Transfer gerçekleştirilemez.", 0},
        {"ALFA", "ŞUBE", "MERKEZ DEPO", "5", "ALFA stoğundan ŞUBE" + short6, -1},
        {"ALFA", "MERKEZ DEPO", "ŞUBE", "10,01", "ALFA stoğundan MERKEZ DEPO" + short6, -1},
        {"BETA", "MERKEZ DEPO", "ŞUBE", "1", "BETA stoğundan MERKEZ DEPO" + short6, -1},
    };
    for (const Case& c : cases) {
        fill(e, c.stock, c.source, c.target, c.quantity);
        // Focus is parked on the date box, which no case expects, so finding it elsewhere proves
        // that the refusal moved it.
        e->mskTarih->setFocus();
        // The answer has to be waiting before the key is pressed, because the message appears
        // while the key is handled.
        queueAnswer(Answer::OK);
        pressKey(e, KeyF5);
        EXPECT_EQ(lastShownText(), c.message) << c.stock << " " << c.source << " " << c.target << " " << c.quantity;
        // The cast gives both branches a common type; the two control classes are otherwise
        // unrelated pointers to the conditional operator.
        QWidget* focus = c.focus < 0 ? static_cast<QWidget*>(e->txtMiktar) : e->dbcListe[c.focus];
        EXPECT_TRUE(focus->hasFocus()) << c.message.toStdString();
    }
    EXPECT_EQ(transfers(), 0);
}

TEST_F(DepoTransferTest, AvailabilityShowsTheSourceQuantity)
{
    auto e = open();
    e->dbcListe[1]->setEditText("ALFA");
    EXPECT_EQ(e->sbBar->panelText(2), ""); // no source yet
    // Setting the text is enough to refresh the panels; no pick from the list and no save is
    // needed.
    e->dbcListe[2]->setEditText("MERKEZ DEPO");
    EXPECT_EQ(e->sbBar->panelText(1), "ALFA");
    EXPECT_EQ(e->sbBar->panelText(2), "10,00");
    e->dbcListe[2]->setEditText("ŞUBE");
    // ŞUBE has no row for ALFA, and the panel shows that as zero, not as blank.
    EXPECT_EQ(e->sbBar->panelText(2), "0,00");
    e->dbcListe[2]->setEditText("");
    EXPECT_EQ(e->sbBar->panelText(2), "0,00"); // kept while a text is empty
}

TEST_F(DepoTransferTest, TransferMovesBothWarehousesAndTheAvailabilityCheck)
{
    auto e = open();
    fill(e, "ALFA", "MERKEZ DEPO", "ŞUBE", "4");
    e->mskTarih->setText("05.03.2026");
    e->txtNote->setPlainText("sezon");
    queueAnswer(Answer::OK);
    pressKey(e, KeyF5);
    EXPECT_EQ(lastShownText(), kSaved);
    // The columns are joined into one text, so a single comparison covers the row. In SQLite a
    // NULL in one of them would make the whole text NULL and fail it. The quantity is stored in
    // ten-thousandths: 4 becomes 40000.
    EXPECT_EQ(db().scalar("SELECT Tarih || '|' || KaynakDepoID || '|' || HedefDepoID || '|' || StokID || '|' || Miktar || '|' || "
                          "Aciklama FROM tblDepoIslem")
                  .asString(),
              "2026-03-05|1|2|A1|40000|sezon");
    // The screen starts the next transfer with the same lists and the source's new quantity.
    EXPECT_EQ(e->mskTarih->text(), dao::formatDate(QDate::currentDate()));
    EXPECT_EQ(e->txtMiktar->text(), "0,00");
    EXPECT_TRUE(e->txtNote->toPlainText().isEmpty());
    EXPECT_EQ(e->dbcListe[2]->currentText(), "MERKEZ DEPO");
    EXPECT_EQ(e->sbBar->panelText(2), "6,00");
    // 4 left MERKEZ DEPO and reached ŞUBE; the total is unchanged.
    EXPECT_EQ(onHand(1), 6);
    EXPECT_EQ(onHand(2), 4);
    // Over both warehouses the transfer cancels out: 6 + 4 is still 10.
    EXPECT_EQ(GetStokToplam(dbAktifFirma, "A1").value("Net").asDouble(), 10);
    // The same 10 cannot leave again: 6 is all MERKEZ DEPO still holds.
    e->txtMiktar->setText("6,01");
    queueAnswer(Answer::OK);
    pressKey(e, KeyF5);
    EXPECT_EQ(lastShownText(), "ALFA stoğundan MERKEZ DEPO deposunda istenen miktarda bulunmamaktadır. Transfer gerçekleştirilemez.");
    // Exactly the remaining 6 must pass, so the limit is inclusive. Only the quantity is set
    // again, since the lists kept their texts.
    e->txtMiktar->setText("6");
    queueAnswer(Answer::OK);
    pressKey(e, KeyF5);
    EXPECT_EQ(lastShownText(), kSaved);
    EXPECT_EQ(e->sbBar->panelText(2), "0,00");
    // What reached ŞUBE by transfer can go on from there.
    fill(e, "ALFA", "ŞUBE", "MERKEZ DEPO", "10");
    // ŞUBE received 4 and then 6, so the whole 10 can go back.
    queueAnswer(Answer::OK);
    pressKey(e, KeyF5);
    EXPECT_EQ(lastShownText(), kSaved);
    EXPECT_EQ(onHand(1), 10);
    EXPECT_EQ(onHand(2), 0);
    // Three saves were accepted; the refused 6,01 left no row.
    EXPECT_EQ(transfers(), 3);
}

TEST_F(DepoTransferTest, BoxesAreTidiedWhenLeft)
{
    auto e = open();
    e->mskTarih->setFocus();
    // February has no 31st, so leaving the box puts today's date in its place.
    e->mskTarih->setText("31.02.2026");
    pressKey(e->mskTarih, KeyEnter);
    EXPECT_EQ(e->mskTarih->text(), dao::formatDate(QDate::currentDate()));
    // A quantity that reads no one way is refused and keeps the focus.
    e->txtMiktar->setFocus();
    e->txtMiktar->setText("abc");
    queueAnswer(Answer::OK);
    pressKey(e->txtMiktar, KeyEnter);
    EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage("abc"));
    EXPECT_EQ(e->txtMiktar->text(), "abc");
    EXPECT_TRUE(e->txtMiktar->hasFocus());
    // The comma is the decimal sign and the dot groups thousands, so 1234,5 is rewritten with a
    // dot and two decimals.
    e->txtMiktar->setText("1234,5");
    pressKey(e->txtMiktar, KeyEnter);
    EXPECT_EQ(e->txtMiktar->text(), "1.234,50");
    // Enter in the note moves on without a line break.
    e->txtNote->setFocus();
    typeText(e->txtNote, "AB");
    pressKey(e->txtNote, KeyEnter);
    EXPECT_EQ(e->txtNote->toPlainText(), "AB");
    EXPECT_FALSE(e->txtNote->hasFocus());
}

TEST_F(DepoTransferTest, FinderHandsTheItemNameBack)
{
    auto e = open();
    // Of the two cards only BETA fits this text. The choice is queued first because the finder
    // opens while F2 is handled.
    queueStockFinderChoice("BE");
    pressKey(e, KeyF2);
    EXPECT_EQ(strKaynakForm, "frmDepoTransfer");
    EXPECT_EQ(e->dbcListe[1]->currentText(), "BETA");
}

TEST_F(DepoTransferTest, ToolbarSaveButtonRunsTheChecks)
{
    auto e = open();
    queueAnswer(Answer::OK);
    clickToolbarButton(e, "Kaydet");
    // Comparing the whole list shows that one message appeared and the checks stopped at the first
    // failure, though the other boxes were empty too.
    EXPECT_EQ(shownTexts(), QStringList{"Stok adını seçmeden işleminizi kaydedemezsiniz."});
    EXPECT_EQ(transfers(), 0);
}

} // namespace
