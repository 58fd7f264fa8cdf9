// The goods confirmation on the entry screen: typed sales and purchases stored, printed and booked,
// corrections, the checks' messages, and the finder of stored documents.

#include "tests/goods/MalHareketFixture.h"

#include "accounts/frmCariTanitimi.h"
#include "goods/LineGrid.h"
#include "goods/frmMalHareketBul.h"
#include "platform/ui/ColumnFit.h"
#include "goods/frmMalHareketOnay.h"
#include "payments/frmOdemeTahsilatKayit.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/printer/CharPrinter.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/NumberBox.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "tests/support/SlowRows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

using namespace goods_test;
using namespace testing_ui;

namespace {

using Dialog = frmMalHareketOnay;

// Puts the real confirmation dialog behind F5 of the entry screen and has the printer record
// instead of print, so a test can follow a document from typed keys to rows and printed text. The
// hook and the printer are shared by the whole program, which is why TearDown sets the printer
// back; the base class clears the hook.
class MalHareketOnayTest : public MalHareketTest {
protected:
    void SetUp() override
    {
        MalHareketTest::SetUp();
        frmMalHareket::ShowConfirmation = ShowMalHareketOnay;
        printer::defaultPrinter().setOutput(printer::CharPrinter::Output::Recording);
        printer::defaultPrinter().clearRecording();
    }
    void TearDown() override
    {
        printer::defaultPrinter().setOutput(printer::CharPrinter::Output::DefaultPrinter);
        printer::defaultPrinter().clearRecording();
        MalHareketTest::TearDown();
    }

    // F5 on the entry screen, with the dialog worked by fill while it is open; answers go to the
    // boxes it shows.
    void confirm(const std::function<void(Dialog*)>& fill, std::initializer_list<Answer> answers = {})
    {
        // Everything the dialog needs is queued before F5 is pressed, because the key press does
        // not return until the modal dialog has closed. The cast is unchecked: the first modal
        // window after F5 has to be the confirmation.
        queueModal([fill](QWidget* w) { fill(static_cast<Dialog*>(w)); });
        for (Answer a : answers)
            queueAnswer(a);
        pressKey(f->Grid, KeyF5);
    }
    static void press(Dialog* d, int key)
    {
        // Keys go to the box with the focus, as they would on the screen, so its own key handling
        // takes part; the third text box stands in when nothing has the focus.
        QWidget* target = d->focusWidget() ? d->focusWidget() : d->txtFields[2];
        pressKey(target, key);
    }
    static void typeInto(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        typeText(box, text);
    }

    qint64 count(const QString& sql, const dao::Params& params = {}) { return db().scalar(sql, params).asLong(); }
    QString printed() const
    {
        QStringList texts;
        // Items are joined in the order they were recorded, with a bar between them, so a search
        // does not match text running over from one item into the next.
        for (const printer::PrintedItem& item : printer::defaultPrinter().recorded())
            texts << item.text;
        return texts.join(QLatin1Char('|'));
    }
};

TEST_F(MalHareketOnayTest, TypicalSaleFromTheKeysToTheRowsTheNoteAndTheNewBalance)
{
    FrmAnaMenu* main = FrmAnaMenu::instance();
    main->show();
    main->SetCompanyMenusEnabled(true);
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return Screens::find<frmMalHareket>() != nullptr; }));
    // The shortcut opened the entry through the main window and not through the fixture's open(),
    // so the pointer the helpers use has to be set here.
    f = Screens::find<frmMalHareket>();
    f->txtFields_0->setFocus();
    type("C1\r");
    EXPECT_EQ(f->LblFirma->text(), "ALİ VELİ");
    type("8690001\r");
    go(1, colAdet);
    type("2\r");
    // C1 was given price number 2, which is 20,00 on this card, so two pieces make 40,00.
    EXPECT_EQ(panel(4), "BRÜT TOPLAM : 40,00");

    confirm([this](Dialog* d) {
        EXPECT_EQ(d->lblLabel_5->text(), "40,00");
        EXPECT_EQ(d->cmbText[0]->currentText(), "SATIŞ");
        EXPECT_EQ(d->cmbText[1]->currentText(), "AÇIK HESAP");
        EXPECT_EQ(d->txtFields[7]->text(), "BELİRTİLMEMİŞ") << "no earlier document, no field size on the card";
        EXPECT_EQ(d->dbcText[0]->currentText(), "MERKEZ KASA");
        EXPECT_EQ(d->dbcText[2]->currentText(), "MERKEZ DEPO");
        // Boxes 6, 7 and 8 are the down payment, the field size and the crop, as the stored header
        // below shows. The 15 against a total of 40 leaves the 25 that the note and the account
        // panel must agree on.
        typeInto(d->txtFields[6], "15");
        typeInto(d->txtFields[7], "12");
        typeInto(d->txtFields[8], "PAMUK");
        d->optYazici[2]->setChecked(true);
        EXPECT_TRUE(d->txtFields[9]->isEnabled());
        press(d, KeyF5);
    });
    EXPECT_EQ(Screens::find<Dialog>(), nullptr);

    dao::Query h = db().query("SELECT HareketID, CariID, Cikis, OdemeTipi, Pesinat, Donum, Urun, DepoID, KasaID, PesinatID "
                              "FROM tblMalHareketUst WHERE HareketID = 3");
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(1).asString(), "C1");
    EXPECT_TRUE(h.value(2).asBool());
    EXPECT_EQ(h.value(3).asString(), "AÇIK HESAP");
    EXPECT_EQ(h.value(4).asCurrency(), dao::Currency::fromUnits(15));
    EXPECT_EQ(h.value(5).asString(), "12");
    EXPECT_EQ(h.value(6).asString(), "PAMUK");
    EXPECT_EQ(h.value(7).asInt(), 1);
    // Nobody typed a batch. The line took B, since the fixture sold all 10 of A.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = 3 AND StokID = '8690001' AND Adet = 2 AND SarjNo = 'B'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE HareketID = ? AND Miktar = ? AND Durumu = 'TAHSİL EDİLDİ'",
                    {h.value(9).asLong(), QVariant::fromValue(dao::Currency::fromUnits(15))}),
              1);

    // The note was printed with the balance after the sale; the account shows it; the grid is empty.
    EXPECT_TRUE(printed().contains("MAL TESLİM FİŞİ")) << printed().toStdString();
    EXPECT_TRUE(printed().contains("25,00")) << printed().toStdString();
    EXPECT_EQ(f->LblBakiye->text(), "25,00");
    EXPECT_EQ(f->Label1_16->text(), "BAKİYE(BORÇLU)");
    EXPECT_EQ(cell(1, colKod), "");
    // The choice is remembered as the index of the option button, here 2 for the delivery note;
    // the next dialog opens with it checked.
    EXPECT_EQ(ReadFirmaIni(FirmaIni::SellPrintings::Section, FirmaIni::SellPrintings::PrintKind), "2");
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(1, 1));

    // The next document opens with the remembered print choice and this account's field size.
    type("8690001\r");
    confirm([](Dialog* d) {
        EXPECT_TRUE(d->optYazici[2]->isChecked());
        EXPECT_EQ(d->txtFields[7]->text(), "12");
        press(d, KeyEscape);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 3) << "Esc stores nothing";
    EXPECT_EQ(cell(1, colKod), "8690001") << "and keeps the lines";
    // The main window is one shared instance; left alive it would go on into the next test.
    FrmAnaMenu::destroy();
}

TEST_F(MalHareketOnayTest, AStoredSaleShowsTheNewBalanceOnAnOpenPaymentScreen)
{
    // This screen is opened before the sale and not touched again, so its new figures at the end
    // come from the save reaching other open screens.
    auto payment = Screens::get<frmOdemeTahsilatKayit>();
    payment->Show();
    payment->txtFields[0]->setText("C1");
    int enter = KeyEnter;
    payment->txtFields_KeyPress(0, enter);
    ASSERT_EQ(payment->lblBakiye->text(), "0,00");

    open("C1");
    type("8690001\r");
    go(1, colAdet);
    type("2\r");
    confirm([](Dialog* d) { press(d, KeyF5); });
    ASSERT_EQ(f->LblBakiye->text(), "40,00");
    EXPECT_EQ(payment->lblBakiye->text(), "40,00");
    EXPECT_EQ(payment->lblBakiyeBaslik->text(), "BAKİYE (BORÇLU)");
}

// On a 1024 x 768 screen the dialog and its title bar keep a margin above and below, with no
// control squeezed below its least size.
TEST_F(MalHareketOnayTest, TheDialogFitsASmallScreenWithRoomToSpare)
{
    open("C1");
    type("8690001\r");
    go(1, colAdet);
    type("2\r");
    QSize shown, least;
    confirm([&](Dialog* d) {
        shown = d->size();
        least = d->minimumSizeHint();
        press(d, KeyEscape);
    });
    // size() leaves out the title bar and frame, so the limit of 640 keeps 128 pixels of the 768
    // for them and the margin, and 960 keeps 64 of the 1024. The checks against the least size
    // make sure the fit is not reached by squeezing.
    EXPECT_LE(shown.height(), 640) << shown.width() << " x " << shown.height();
    EXPECT_LE(shown.width(), 960) << shown.width() << " x " << shown.height();
    EXPECT_GE(shown.height(), least.height());
    EXPECT_GE(shown.width(), least.width());
}

TEST_F(MalHareketOnayTest, PurchaseRefusesBatchZeroThenStoresWithoutFieldSizeAndCrop)
{
    open("C2");
    type("8690002\r"); // never bought: batch "0"
    confirm(
        [](Dialog* d) {
            // Index 1 turns the document into a purchase, which switches off the field size and
            // the invoice printout at once.
            d->cmbText[0]->setCurrentIndex(1);
            EXPECT_FALSE(d->txtFields[7]->isEnabled());
            EXPECT_FALSE(d->optYazici[1]->isEnabled());
            press(d, KeyF5);
        },
        {Answer::OK});
    EXPECT_EQ(lastShownText(), "ZEHİR FORTE isimli ve 0 kaleminin şar numarasını '0' giremezsiniz.");
    EXPECT_EQ(ui::script::log().at(ui::script::log().size() - 1).icon, ui::Icon::Information);
    EXPECT_EQ(Screens::find<Dialog>(), nullptr) << "the dialog closes";
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 2);

    setBatch(1, "K1");
    confirm([](Dialog* d) {
        d->cmbText[0]->setCurrentIndex(1);
        // setText also works on a disabled box, so a stray 30 is in it when F5 comes; the stored
        // row must hold the placeholder all the same.
        d->txtFields[7]->setText("30");
        press(d, KeyF5);
    });
    dao::Query h = db().query("SELECT Cikis, Donum, Urun FROM tblMalHareketUst WHERE HareketID = 3");
    ASSERT_TRUE(h.next());
    EXPECT_FALSE(h.value(0).asBool());
    EXPECT_EQ(h.value(1).asString(), "BELİRTİLMEMİŞ");
    EXPECT_EQ(h.value(2).asString(), "BELİRTİLMEMİŞ");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = 3 AND SarjNo = 'K1'"), 1);
}

TEST_F(MalHareketOnayTest, SaleChecksStopWithTheirMessages)
{
    open("C1");
    type("8690001\r");
    confirm(
        [](Dialog* d) {
            // Missing header data keeps the dialog open, so one fill function can press F5 twice
            // and use up two answers: first for the field size, then, with that filled in, for the
            // crop.
            d->txtFields[7]->clear();
            press(d, KeyF5);
            EXPECT_EQ(lastShownText(), "Dönümü Bilgisi girilmesi zorunludur");
            EXPECT_NE(Screens::find<Dialog>(), nullptr) << "the dialog stays open";
            d->txtFields[7]->setText("5");
            d->txtFields[8]->clear();
            press(d, KeyF5);
            EXPECT_EQ(lastShownText(), "Ürün Adı Bilgisi girilmesi zorunludur");
            press(d, KeyEscape);
        },
        {Answer::OK, Answer::OK});
    // Six of batch B, with five on hand.
    go(1, colAdet);
    type("6\r");
    confirm([](Dialog* d) { press(d, KeyF5); }, {Answer::OK});
    EXPECT_EQ(lastShownText(), "ZEHİR isimli ve B şarj numaralı maldan elinizde 6 adet bulunmamaktadır. Lütfen bu kalemin "
                               "şarj numrasını veya miktarını değiştiriniz");
    // Batch and quantity are mended in the grid, so here the dialog closes, unlike in the two
    // cases above, and the line stays in place for the dealer.
    EXPECT_EQ(Screens::find<Dialog>(), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 2);
    EXPECT_EQ(cell(1, colKod), "8690001");

    // A cheque: the invoice payment dialog records it first. Esc there stores nothing and keeps
    // the confirmation open; F5 there records the cheque and the invoice is stored once.
    go(1, colAdet);
    type("1\r");
    confirm(
        [](Dialog* d) {
            // The payment dialog opens from within F5 on this dialog, so its own handler is queued
            // inside the fill function just before the key. The second F5 opens it again and needs
            // a handler of its own.
            queueModal([](QWidget* w) { static_cast<Screen*>(w)->SendKey(KeyEscape); });
            d->cmbText[1]->setCurrentIndex(OdemeCek);
            press(d, KeyF5);
            EXPECT_NE(Screens::find<Dialog>(), nullptr);
            queueModal([](QWidget* w) { static_cast<Screen*>(w)->SendKey(KeyF5); });
            press(d, KeyF5);
        },
        {});
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE Tipi = 1 AND CariID = 'C1' AND Durumu = 'VADEDE'"), 1);
}

TEST_F(MalHareketOnayTest, CashDiscountAndInvoiceAgreeWithTheBooks)
{
    open("C1");
    // With grouping switched off by the fixture, the second entry of the same code makes a second
    // line instead of raising the quantity.
    type("8690001\r8690001\r");
    confirm([this](Dialog* d) {
        d->cmbText[1]->setCurrentIndex(OdemeNakit);
        typeInto(d->txtFields[4], "10");
        // Two lines of 20,00 with 18 % VAT included: net 2 x 16,9492; discount 3,3898.
        EXPECT_EQ(d->lblLabel_18->text(), "33,90");
        EXPECT_EQ(d->lblLabel_21->text(), "3,39");
        EXPECT_EQ(d->lblLabel_5->text(), "36,00");
        EXPECT_EQ(d->txtFields[6]->text(), "36,00") << "cash pays the final total";
        d->optYazici[1]->setChecked(true);
        press(d, KeyF5);
    });
    EXPECT_EQ(db().scalar("SELECT Pesinat FROM tblMalHareketUst WHERE HareketID = 3").asCurrency(), dao::Currency::fromUnits(36));
    EXPECT_EQ(db().scalar("SELECT Miktar FROM tblCariHareket").asCurrency(), dao::Currency::fromUnits(36));
    EXPECT_EQ(f->LblBakiye->text(), "0,00") << "the cash sale leaves the balance where it was";
    EXPECT_TRUE(printed().contains("36,00")) << printed().toStdString();
}

TEST_F(MalHareketOnayTest, InvoiceOnlyPrintsFromTheLinesAndStoresNothing)
{
    open("C1");
    type("8690001\r");
    confirm(
        [](Dialog* d) {
            // Checking the box opens a question at once, answered by the queued Yes before
            // setChecked returns. The lines after it therefore see the dialog already switched to
            // the invoice printout and cash, with a down payment of 0.
            d->chkFatura->setChecked(true);
            EXPECT_TRUE(d->optYazici[1]->isChecked());
            EXPECT_EQ(d->cmbText[1]->currentText(), "NAKİT");
            EXPECT_EQ(d->txtFields[6]->text(), "0");
            press(d, KeyF5);
        },
        {Answer::Yes});
    EXPECT_TRUE(ui::script::texts().join("|").contains("Eğer bu seçeneği seçerseniz")) << ui::script::texts().join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 2);
    // The fixture's purchase has two lines and its sale one, so 3 means that nothing was added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 0);
    EXPECT_TRUE(printed().contains("20,00")) << printed().toStdString();
    EXPECT_EQ(cell(1, colKod), "");

    // No to the question leaves the box clear.
    type("8690001\r");
    confirm(
        [](Dialog* d) {
            // The queued No is given inside this call and takes the check mark back, so the box is
            // already clear on the next line.
            d->chkFatura->setChecked(true);
            EXPECT_FALSE(d->chkFatura->isChecked());
            EXPECT_EQ(d->cmbText[1]->currentText(), "NAKİT");
            press(d, KeyEscape);
        },
        {Answer::No});
}

TEST_F(MalHareketOnayTest, CorrectionKeepsTheNumberAndTheDownPayment)
{
    open("C1");
    type("8690001\r8690001\r");
    confirm([this](Dialog* d) {
        typeInto(d->txtFields[6], "10");
        d->txtFields[2]->setText("İLK");
        press(d, KeyF5);
    });
    ASSERT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 3);
    // Loads the stored document into the grid and puts the entry into edit mode, so the next F5
    // replaces document 3 instead of adding a fourth.
    f->EditDocument(3);
    EXPECT_EQ(lines(), (QStringList{"8690001 x 1,00", "8690001 x 1,00"}));
    f->ClearRow(2);
    confirm([this](Dialog* d) {
        EXPECT_EQ(d->txtFields[6]->text(), "10,00") << "the stored down payment";
        EXPECT_EQ(d->txtFields[2]->text(), "İLK");
        typeInto(d->txtFields[6], "12");
        // Moves the focus off the amount box, as a dealer does who goes on to another box before
        // F5, so the typed 12 is read on leaving.
        d->txtFields[2]->setFocus();
        press(d, KeyF5);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = 3"), 1);
    // One movement, of 12,00: the one of 10,00 from the first save was taken away, not kept beside
    // it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 1);
    EXPECT_EQ(db().scalar("SELECT Miktar FROM tblCariHareket").asCurrency(), dao::Currency::fromUnits(12));
    EXPECT_FALSE(f->blnEditMode);
    EXPECT_EQ(f->LblBakiye->text(), "8,00"); // 20,00 less 12,00
}

// A name that is another card's name makes the line that item in the books; a name that is no
// card's keeps the line's item, and the note prints every line by the name of the item stored.
TEST_F(MalHareketOnayTest, ANameTypedOverALineIsTheItemStoredAndPrinted)
{
    // Gives both other cards a batch on hand, F and E, so that the sale passes the stock check and
    // each line can be told by its batch. This purchase becomes document 3, so the sale is stored
    // as 4.
    addDocument(db(), "TEDARİK", false, {{"8690002", 10, "F"}, {"8690003", 10, "E"}});
    open("C1");
    type("8690001\r8690002\r");
    go(1, colAdet);
    type("3\r");
    go(1, colAdi);
    type("ZEHİR EXTRA\r");
    const QString today = dao::formatDate(QDate::currentDate()), later = dao::formatDate(QDate::currentDate().addYears(2));
    // The new name brings the whole card with it: code, price number 2 at 120,00 and batch E. The
    // typed quantity stays, and 3 x 120,00 makes 360,00. The first element is empty because line()
    // fills from column 1.
    EXPECT_EQ(line(1), (GridTexts{"", "8690003", "ZEHİR EXTRA", "3", "2", "120,00", "18", "D", "360,00", "BELİRTİLMEMİŞ", today,
                                  later, "E", "0"}));
    go(2, colAdi);
    type("ZEHİR E\r"); // begins a card's name only
    EXPECT_EQ(cell(2, colKod), "8690002");
    confirm([](Dialog* d) {
        d->optYazici[2]->setChecked(true);
        press(d, KeyF5);
    });
    QStringList stored;
    dao::Query q = db().query("SELECT StokID, Adet, SarjNo FROM tblMalHareketAlt WHERE HareketID = 4 ORDER BY HareketAltID");
    while (q.next())
        stored << q.value(0).asString() + " x " + dao::plainNumber(q.value(1).asDouble()) + " " + q.value(2).asString();
    EXPECT_EQ(stored, (QStringList{"8690003 x 3 E", "8690002 x 1 F"}));
    // A count of one each shows that both lines were printed under their stored items, and that
    // ZEHİR E did not turn FORTE into EXTRA.
    EXPECT_EQ(printed().count("ZEHİR EXTRA"), 1) << printed().toStdString();
    EXPECT_EQ(printed().count("ZEHİR FORTE"), 1) << printed().toStdString();
}

// A stored document opened again stores its untouched lines with every decimal they had, also
// when another line was edited and the cells of this one passed through.
TEST_F(MalHareketOnayTest, AReopenedDocumentStoresItsUntouchedLinesAsTheyWere)
{
    // A quantity of five decimals and a price of four, more than the grid shows, so any value read
    // back from a cell would come out as a difference in the stored row.
    const int id = addDocument(db(), "C1", true, {{"8690004", 3.33335, "A", nullptr, nullptr, nullptr, 12.3456}, {"8690001", 1, "B"}});
    open({});
    f->EditDocument(id);
    EXPECT_EQ(line(1)[colAdet], "3,33");
    EXPECT_EQ(line(1)[colFiyat], "12,35");
    go(2, colAdet);
    type("2\r");
    // Walking through the cells of the first line without typing must not commit their rounded
    // texts; 3,33 or 12,35 would otherwise be stored.
    go(1, colAdet);
    go(1, colFiyatNo);
    go(1, colFiyat);
    go(1, colKdv);
    confirm([](Dialog* d) { press(d, KeyF5); });
    QStringList stored;
    dao::Query q = db().query("SELECT StokID, Adet, Fiyat FROM tblMalHareketAlt WHERE HareketID = ? ORDER BY HareketAltID", {id});
    while (q.next())
        stored << q.value(0).asString() + " " + dao::plainNumber(q.value(1).asDouble()) + " " + QString::number(q.value(2).asCurrency().raw());
    // raw() counts ten-thousandths: 123456 is 12,3456 and 100000 is 10,00. The second line changed
    // in quantity alone, from 1 to 2.
    EXPECT_EQ(stored, (QStringList{"8690004 3,33335 123456", "8690001 2 100000"}));
}

// The copies box starts at one; a remembered count that is missing or no count reads as one and
// only a count is written back.
TEST_F(MalHareketOnayTest, TheCopiesBoxStartsAtOne)
{
    namespace SP = FirmaIni::SellPrintings;
    open("C1");
    type("8690001\r");
    confirm([](Dialog* d) {
        EXPECT_EQ(d->txtFields[9]->text(), "1");
        d->optYazici[2]->setChecked(true);
        press(d, KeyF5);
    });
    EXPECT_EQ(ReadFirmaIni(SP::Section, SP::PrintCount), "1");
    EXPECT_EQ(printed().count("MAL TESLİM FİŞİ"), 1) << printed().toStdString();
    for (const char* remembered : {"", "abc", "300"}) {
        SCOPED_TRACE(remembered);
        // Each pass overwrites the 1 that the save before wrote back. Empty text, letters and a
        // number as large as 300 all have to show as 1 in the box, and 1 is what the setting holds
        // after the print.
        WriteFirmaIni(SP::Section, SP::PrintCount, QString::fromUtf8(remembered));
        type("8690001\r");
        confirm([](Dialog* d) {
            EXPECT_TRUE(d->optYazici[2]->isChecked());
            EXPECT_EQ(d->txtFields[9]->text(), "1");
            press(d, KeyF5);
        });
        EXPECT_EQ(ReadFirmaIni(SP::Section, SP::PrintCount), "1");
    }
}

// A supplier's account opens the confirmation as a purchase. A new document is official; an edited
// one shows and keeps its stored flag.
TEST_F(MalHareketOnayTest, SupplierBuysAndNewDocumentsAreOfficial)
{
    addAccount(db(), "T1", "TOPTANCI");
    // The account type is set straight in the table; BAYİ is what makes the confirmation open with
    // ALIŞ.
    ASSERT_TRUE(db().execute("UPDATE tblCari SET Tipi = ? WHERE CariID = 'T1'", {QStringLiteral("BAYİ")}));
    open("T1");
    type("8690001\r");
    confirm([](Dialog* d) {
        EXPECT_EQ(d->cmbText[0]->currentText(), "ALIŞ");
        EXPECT_FALSE(d->txtFields[7]->isEnabled());
        EXPECT_TRUE(d->chkGonder->isChecked());
        press(d, KeyF5);
    });
    EXPECT_TRUE(ui::script::unexpected().isEmpty()) << "no batch-stock message while buying";
    dao::Query h = db().query("SELECT HareketID, CariID, Cikis, Resmi FROM tblMalHareketUst ORDER BY HareketID DESC");
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).asInt(), 3);
    EXPECT_EQ(h.value(1).asString(), "T1");
    EXPECT_FALSE(h.value(2).asBool());
    EXPECT_TRUE(h.value(3).asBool());

    open("C1");
    type("8690001\r");
    confirm([](Dialog* d) {
        EXPECT_EQ(d->cmbText[0]->currentText(), "SATIŞ");
        EXPECT_TRUE(d->chkGonder->isChecked());
        press(d, KeyF5);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst WHERE HareketID = 4 AND CariID = 'C1' AND Cikis AND Resmi"), 1);

    // A new document is stored as official, so the flag is cleared directly in the table to get
    // one that is not. The dialog must then show the stored 0, and F5 must write it back instead
    // of the default for new documents.
    ASSERT_TRUE(db().execute("UPDATE tblMalHareketUst SET Resmi = 0 WHERE HareketID = 4"));
    f->EditDocument(4);
    confirm([](Dialog* d) {
        EXPECT_FALSE(d->chkGonder->isChecked()) << "the stored flag";
        press(d, KeyF5);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst WHERE HareketID = 4 AND NOT Resmi"), 1);
}

// Amount and rate boxes read what the dealer types one way ("0.5" is half a percent, "1.000" a
// thousand), show on leaving what will be stored, and refuse text read no way, keeping the focus.
TEST_F(MalHareketOnayTest, AmountAndRateBoxesReadTypedNumbersOneWay)
{
    open("C1");
    type("8690001\r");
    go(1, colFiyat);
    // A dot followed by three digits is read as a thousands separator, so this is 1250; the 0.5
    // typed further down is a fraction.
    type("1.250\r");
    EXPECT_EQ(cell(1, colFiyat), "1.250,00");
    confirm([this](Dialog* d) {
        // hasFocus() is true only in the active window, so the dialog is made active before the
        // focus checks.
        QApplication::setActiveWindow(d);
        for (const char* bad : {"1,2,3", "1.25.0", "12a"}) {
            typeInto(d->txtFields[4], bad);
            // Leaving the box with unreadable text shows a message, so its answer is queued before
            // the key is pressed.
            queueAnswer(Answer::OK);
            press(d, KeyEnter);
            EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage(bad));
            EXPECT_TRUE(d->txtFields[4]->hasFocus()) << bad;
            EXPECT_EQ(d->txtFields[4]->text(), bad) << "the next box is not entered, so nothing rewrites it";
        }
        typeInto(d->txtFields[4], "0.5");
        press(d, KeyEnter);
        EXPECT_EQ(d->txtFields[4]->text(), "0,5");
        EXPECT_EQ(d->txtFields[3]->text(), "5,30"); // half a percent of 1.059,32 without VAT
        typeInto(d->txtFields[6], "12a");
        queueAnswer(Answer::OK);
        press(d, KeyTab);
        EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage("12a"));
        EXPECT_TRUE(d->txtFields[6]->hasFocus());
        queueAnswer(Answer::OK);
        press(d, KeyF5);
        EXPECT_NE(Screens::find<Dialog>(), nullptr) << "F5 is refused too";
        queueAnswer(Answer::OK);
        // A click on a toolbar button does not take the focus from the box, so the box is not left
        // and no leaving check runs. The button has to make the same check before it saves.
        for (QAction* a : d->Toolbar->actions())
            if (a->objectName() == "Kaydet")
                QTest::mouseClick(d->Toolbar->widgetForAction(a), Qt::LeftButton);
        EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage("12a")) << "and so is its toolbar button";
        EXPECT_TRUE(d->txtFields[6]->hasFocus());
        typeInto(d->txtFields[6], "-50");
        queueAnswer(Answer::OK);
        press(d, KeyTab);
        EXPECT_EQ(lastShownText(), ui::negativeNumberMessage("-50")) << "a down payment has no sign";
        typeInto(d->txtFields[6], "1.000");
        press(d, KeyEnter);
        EXPECT_EQ(d->txtFields[6]->text(), "1.000,00");
        press(d, KeyF5);
    });
    dao::Query h = db().query("SELECT IskontoOrani, Pesinat FROM tblMalHareketUst WHERE HareketID = 3");
    ASSERT_TRUE(h.next());
    EXPECT_DOUBLE_EQ(h.value(0).asDouble(), 0.5);
    EXPECT_EQ(h.value(1).asCurrency(), dao::Currency::fromUnits(1000));
}

// A quantity typed into the line grid is read the same way; one read no way stays in its editor.
TEST_F(MalHareketOnayTest, QuantityCellReadsTypedNumbersOneWay)
{
    open("C2");
    type("8690004\r");
    // This card was never bought, so its line has no usable batch; K1 lets the purchase pass the
    // check against batch 0.
    setBatch(1, "K1");
    go(1, colAdet);
    type("0.5\r");
    EXPECT_EQ(cell(1, colAdet), "0,5");
    go(1, colAdet);
    queueAnswer(Answer::OK);
    // A refused quantity does not reach the cell: the grid goes on holding the 0,5 while the
    // editor stays open over it.
    type("1,2,3\r");
    EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage("1,2,3"));
    EXPECT_TRUE(f->txtCell->isVisible());
    EXPECT_TRUE(f->txtCell->hasFocus());
    EXPECT_EQ(cell(1, colAdet), "0,5");
    type("2.5\r"); // over the refused text, selected in its editor
    EXPECT_EQ(cell(1, colAdet), "2,5");
    confirm([](Dialog* d) {
        d->cmbText[0]->setCurrentIndex(1);
        press(d, KeyF5);
    });
    EXPECT_DOUBLE_EQ(db().scalar("SELECT Adet FROM tblMalHareketAlt WHERE HareketID = 3").asDouble(), 2.5);
}

// A newcomer's company as the template makes it: account "1" is the cash sale account and says so,
// and the dealer's first customer gets the code "2" and buys on account.
class NewcomerTest : public MalHareketOnayTest {
protected:
    // Set in the constructor because SetUp, which prepares the company, runs after it.
    NewcomerTest() { templateAccounts = true; }
};

TEST_F(NewcomerTest, FirstCustomerBuysOnAccount)
{
    auto card = Screens::get<frmCariTanitimi>();
    // Set before Show, so the card opens for a new account; the test waits until it really is
    // adding before it types.
    card->blnAddNewMode = true;
    card->Show();
    QApplication::setActiveWindow(card);
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->adding(); }));
    EXPECT_EQ(card->txtFields[0]->text(), "2");
    card->txtFields[9]->setFocus();
    typeText(card->txtFields[9], "İLK MÜŞTERİ");
    queueAnswer(Answer::Yes);
    pressKey(card, KeyF5);
    ASSERT_EQ(count("SELECT COUNT(*) FROM tblCari WHERE CariID = '2' AND Adi = ?", {QStringLiteral("İLK MÜŞTERİ")}), 1);
    card->Unload();

    open("1");
    EXPECT_EQ(f->LblFirma->text(), "PEŞİN SATIŞ");
    type("8690001\r");
    confirm([](Dialog* d) {
        EXPECT_EQ(d->cmbText[1]->currentText(), "NAKİT");
        EXPECT_FALSE(d->cmbText[1]->isEnabled());
        press(d, KeyEscape);
    });

    // No line is typed here: Esc in the confirmation before kept the one entered for account 1,
    // and it is sold to account 2 for 10,00.
    open("2");
    confirm([](Dialog* d) {
        EXPECT_EQ(d->cmbText[1]->currentText(), "AÇIK HESAP");
        EXPECT_TRUE(d->cmbText[1]->isEnabled());
        press(d, KeyF5);
    });
    dao::Query h = db().query("SELECT CariID, OdemeTipi, Pesinat FROM tblMalHareketUst WHERE HareketID = 3");
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).asString(), "2");
    EXPECT_EQ(h.value(1).asString(), "AÇIK HESAP");
    EXPECT_TRUE(h.value(2).asCurrency().isZero());
    EXPECT_EQ(f->LblBakiye->text(), "10,00") << "owed on account";
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 0);
}

// A printout that fails after the save says the document is stored and how to print it again; the
// old documents finder then reopens it and its confirmation prints it under its own number.
TEST_F(MalHareketOnayTest, AFailedPrintoutSaysTheDocumentIsStoredAndTheFinderPrintsItAgain)
{
    printer::CharPrinter& out = printer::defaultPrinter();
    // The folder yok does not exist, so writing the PDF fails after the document is stored. This
    // takes the printer out of recording, and TearDown sets it back.
    out.setOutput(printer::CharPrinter::Output::PdfFile, programFolder() + "/yok/fis.pdf");
    open("C1");
    type("8690001\r");
    confirm(
        [](Dialog* d) {
            d->optYazici[2]->setChecked(true);
            press(d, KeyF5);
        },
        {Answer::OK});
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst WHERE HareketID = 3"), 1);
    const QString message = lastShownText();
    EXPECT_TRUE(message.startsWith("Belge kaydedildi, ancak yazdırılamadı: PDF dosyası yazılamadı")) << message.toStdString();
    EXPECT_TRUE(message.contains("\"Eski Cari Hareketler\" ekranında belgeyi bulup F5 ile açın ve F5 ile yeniden onaylayın"))
        << message.toStdString();

    // As the message says, once the target takes it.
    const QString pdf = programFolder() + "/fis.pdf";
    out.setOutput(printer::CharPrinter::Output::PdfFile, pdf);
    auto finder = Screens::get<frmMalHareketBul>();
    finder->Show();
    // The fixture's documents are from January and the finder opens on today's date, so just the
    // sale above is listed.
    ASSERT_EQ(rowCount(finder->grCari), 1) << "today's document";
    // F5 in the list loads the document into the entry that is still open, so the pointer set by
    // open() goes on serving.
    pressKey(finder->grCari, KeyF5);
    EXPECT_TRUE(f->blnEditMode);
    EXPECT_EQ(f->lngRecordNumber, 3);
    confirm([](Dialog* d) {
        EXPECT_TRUE(d->optYazici[2]->isChecked()) << "the print choice of the failed printout";
        press(d, KeyF5);
    });
    EXPECT_EQ(out.lastFile(), pdf);
    EXPECT_TRUE(out.lastError().isEmpty()) << out.lastError().toStdString();
    // Printing again goes through an ordinary edit, so the number of documents and of lines stays
    // as it was.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = 3"), 1);
    finder->Unload();
}

// An error after the save completed says first that the document was stored, then what failed.
TEST_F(MalHareketOnayTest, AnErrorAfterTheSaveSaysTheDocumentIsStored)
{
    open("C1");
    type("8690001\r");
    confirm(
        [this](Dialog* d) {
            d->optYazici[2]->setChecked(true);
            // The balance reads the bank movements, which the save does not touch.
            ASSERT_TRUE(db().execute("ALTER TABLE tblBankaHareket RENAME TO tblBankaHareketYok"));
            // By now the table is gone, though the balances needed to open the dialog were read
            // before. The save goes through and the next reading of the balance fails.
            press(d, KeyF5);
        },
        {Answer::OK, Answer::OK}); // the note's balance, then the entry's account panel
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst WHERE HareketID = 3"), 1);
    QStringList failures;
    // Critical boxes alone are gathered. The balance is read for the note and again for the
    // account panel, and each failure has to begin by saying that the document is stored, or the
    // dealer could enter it a second time.
    for (const ui::script::Shown& box : ui::script::log())
        if (box.icon == ui::Icon::Critical)
            failures << box.text;
    ASSERT_FALSE(failures.isEmpty());
    for (const QString& text : failures)
        EXPECT_TRUE(text.startsWith("Belge kaydedildi, ancak ardından şu yapılamadı: ")) << text.toStdString();
    EXPECT_TRUE(failures.first().contains("Teslim fişine yazılacak cari bakiyesi hesaplanamadı. Veritabanı işlemi yapılamadı."))
        << failures.first().toStdString();
    EXPECT_TRUE(failures.first().contains("tblBankaHareket")) << failures.first().toStdString();
}

// --- The finder of stored documents -----------------------------------------------------------------

class MalHareketBulTest : public MalHareketOnayTest {
protected:
    void SetUp() override
    {
        MalHareketOnayTest::SetUp();
        // The finder opens on today's documents, so these have to carry the date of the run; the
        // fixture's own from January stay out.
        today = dao::isoDate(QDate::currentDate());
        sale = addDocument(db(), "C1", true, {{"8690001", 2, "B", nullptr, nullptr, "01.06.2027", 11.8}}, today);
        purchase = addDocument(db(), "C2", false, {{"8690001", 1, "B", nullptr, nullptr, "01.06.2028", 11.8}}, today);
        // Two VAT rates in one document: two rows.
        mixed = addDocument(db(), "C1", true, {{"8690004", 1, "B"}, {"8690001", 1, "B"}}, today);
        // The GÜBRE line becomes 10,00 plus 8 % VAT, 10,80 in all, beside ZEHİR's 10,00 with VAT
        // included, and the finder shows one row for each rate. With the sale and the purchase
        // that makes four rows.
        exec("UPDATE tblMalHareketAlt SET Kdv = 8, KDVDahil = 0 WHERE HareketID = ? AND StokID = '8690004'", {mixed});
        exec("UPDATE tblMalHareketUst SET FaturaNo = '55' WHERE HareketID = ?", {purchase});
        b = Screens::get<frmMalHareketBul>();
        b->Show();
    }
    void exec(const QString& sql, const dao::Params& params)
    {
        ASSERT_TRUE(db().execute(sql, params)) << db().lastError().toStdString();
    }
    QStringList column(int c) const { return columnTexts(b->grCari, c); }

    QString today;
    int sale = 0, purchase = 0, mixed = 0;
    frmMalHareketBul* b = nullptr;
};

TEST_F(MalHareketBulTest, CriteriaNarrowTheListOfTodaysDocuments)
{
    // The fixture's documents of January are not listed.
    EXPECT_EQ(column(0), (QStringList{"ALİ VELİ", "AYŞE YILMAZ", "ALİ VELİ", "ALİ VELİ"}));
    EXPECT_EQ(column(3), (QStringList{"Ç", "G", "Ç", "Ç"}));
    EXPECT_EQ(column(5).at(0), "20,00"); // 2 x 11,80 less its 18 % VAT
    EXPECT_EQ(column(7).at(0), "23,60");

    b->dbcListe[0]->setEditText("ALİ VELİ");
    EXPECT_EQ(rowCount(b->grCari), 3);
    b->dbcListe[0]->setEditText("KİMSE");
    EXPECT_EQ(rowCount(b->grCari), 0) << "a name that matches nothing";
    b->dbcListe[0]->setEditText("");
    b->txtFields[0]->setText("55");
    EXPECT_EQ(column(0), QStringList{"AYŞE YILMAZ"});
    b->txtFields[0]->clear();
    b->optOptions[1]->click();
    EXPECT_EQ(rowCount(b->grCari), 3);
    b->optOptions[2]->click();
    b->dbcListe[2]->setEditText("GÜBRE");
    EXPECT_EQ(column(0), QStringList{"ALİ VELİ"}) << "only that item's lines";
    // The document also has a ZEHİR line, but with the item chosen the amount is that of the GÜBRE
    // line alone.
    EXPECT_EQ(column(5), QStringList{"10,00"});
    b->dbcListe[2]->setEditText("");
    b->dtTarih[3]->setDate(QDate(2027, 12, 31));
    // The check mark switches the bound on. The sale's line expires on 01.06.2027 and remains; the
    // purchase's, on 01.06.2028, falls out.
    b->dtTarih[3]->checkBox()->click();
    EXPECT_EQ(rowCount(b->grCari), 1) << "the expiry bound applies at once";
}

// F9 prints the list without counting it first: a list of more documents than its first pages
// stays uncounted, and the report runs.
TEST_F(MalHareketBulTest, PrintingALongListDoesNotCountItFirst)
{
    const QDir reports(programFolder() + "/Reports");
    ASSERT_TRUE(reports.mkpath("."));
    // The report is read from the Reports folder of the program, which the test has to fill with
    // the file first.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/assets/Reports/rptEskiCariHareketlerRaporu.rpt"),
                            reports.filePath("rptEskiCariHareketlerRaporu.rpt")));
    for (int i = 0; i < 140; ++i)
        addDocument(db(), "C1", true, {{"8690001", 1, "B"}}, today);
    // After 140 more documents the list is longer than what has been read so far, so its length is
    // unknown. The next line makes sure of that, since otherwise the check after F9 would prove
    // nothing.
    b->dbcListe[0]->setEditText("ALİ VELİ"); // the list read again
    ASSERT_FALSE(b->datHareketUst->recordset().countKnown());
    b->SendKey(KeyF9);
    EXPECT_FALSE(b->datHareketUst->recordset().countKnown()) << "F9 counted the list";
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_TRUE(RptGenel().reportFileName().endsWith("rptEskiCariHareketlerRaporu.rpt"));
    if (RptGenel().lastPreview())
        RptGenel().lastPreview()->close();
}

// The search is this screen's own: typing a date writes no stored query, and F9 prints the list
// the keys gave, whatever another screen left in Genel.
TEST_F(MalHareketBulTest, TypingADateWritesNoStoredQueryAndThePrintoutIsTheList)
{
    const QDir reports(programFolder() + "/Reports");
    ASSERT_TRUE(reports.mkpath("."));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/assets/Reports/rptEskiCariHareketlerRaporu.rpt"),
                            reports.filePath("rptEskiCariHareketlerRaporu.rpt")));
    const int today = rowCount(b->grCari);
    const QString other = "SELECT * FROM tblMalHareketUst WHERE 0";
    // This stored query returns no rows. If F9 printed from Genel, the report would come out empty
    // and AYŞE YILMAZ would be missing from it.
    ASSERT_TRUE(db().queryDef("Genel").setSql(other));
    QDateEdit* first = b->dtTarih[0]->dateEdit();
    first->setFocus();
    // With the day selected, the eight digits run on through day, month and year, as when a date
    // is typed in one go.
    first->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(first, "01012026");
    ASSERT_TRUE(waitForWorkEnd());
    ASSERT_EQ(b->dtTarih[0]->date(), QDate(2026, 1, 1));
    EXPECT_GT(rowCount(b->grCari), today) << "the fixture's documents of January listed";
    EXPECT_EQ(db().queryDef("Genel").sql(), other);
    ASSERT_TRUE(db().queryDef("Genel").setSql(other)); // another screen's, written since
    b->SendKey(KeyF9);
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(RptGenel().lastResult().code, report::ReportResult::Ok) << RptGenel().lastResult().message.toStdString();
    EXPECT_TRUE(report::reportText(RptGenel().lastDocument()).contains("AYŞE YILMAZ"));
    if (RptGenel().lastPreview())
        RptGenel().lastPreview()->close();
}

// Digits typed into a date box read the list once the date is whole, not at each part of it; Esc
// on a long read puts the criteria back to those of the list on the screen.
TEST_F(MalHareketBulTest, ADateIsReadWholeAndEscOnItsLongReadKeepsTheListsCriteria)
{
    const int today = rowCount(b->grCari);
    QDateEdit* first = b->dtTarih[0]->dateEdit();
    first->setFocus();
    first->setSelectedSection(QDateTimeEdit::DaySection);
    // Day and month are typed, the year is not, so the box already shows a January date while the
    // list must still be the old one.
    QTest::keyClicks(first, "0101");
    ASSERT_EQ(b->dtTarih[0]->date().month(), 1);
    EXPECT_EQ(rowCount(b->grCari), today) << "no list of an in-between date";

    ASSERT_TRUE(testing_engine::slowReads(db(), "tblMalHareketUst"));
    const ReadMoment late(0);
    // The last digits complete the date and start the reading, which slowReads makes long enough
    // for Esc to meet it under way.
    QTest::keyClicks(first, QString::number(QDate::currentDate().year() - 1));
    ASSERT_TRUE(b->datHareketUst->reading());
    QTest::keyClick(b->grCari, Qt::Key_Escape);
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_FALSE(b->datHareketUst->reading());
    EXPECT_EQ(Screens::find<frmMalHareketBul>(), b) << "Esc stopped the read, not the screen";
    // Esc must undo the criterion along with the reading; otherwise the box would show a January
    // date above a list of today.
    EXPECT_EQ(b->dtTarih[0]->date(), QDate::currentDate()) << "the list's own first date";
    EXPECT_EQ(rowCount(b->grCari), today);

    // A date typed in part is read as the box is left.
    first->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(first, "0101");
    EXPECT_FALSE(b->datHareketUst->reading());
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b->datHareketUst->reading() && rowCount(b->grCari) > today; }, 20000));
}

// By date the list reads its groups in the order the indexes give, with no sort before its first
// row; by any other column it is sorted once, and lists the same rows.
TEST_F(MalHareketBulTest, TheListByDateIsReadInOneSortedPass)
{
    // Asks SQLite for its plan of the list's current query. Column 3 is the text of a step, and
    // TEMP B-TREE in it means that rows are gathered and sorted before they can be returned. The
    // last error is checked so that a failed query does not pass for a plan without sorts.
    const auto sorts = [this] {
        QStringList found;
        dao::Query plan = db().query("EXPLAIN QUERY PLAN " + b->datHareketUst->recordset().sql());
        while (plan.next())
            if (const QString step = plan.value(3).asString(); step.contains("TEMP B-TREE"))
                found << step;
        EXPECT_TRUE(plan.lastError().isEmpty()) << plan.lastError().toStdString();
        return found;
    };
    EXPECT_EQ(sorts(), QStringList{});
    QStringList byDate = column(7);
    // Both amount lists are sorted before they are compared, so the comparison is about which rows
    // are there and not about their order.
    byDate.sort();
    int byAmount = -1;
    for (int c = 0; c < b->grCari->model()->columnCount(); ++c) {
        SCOPED_TRACE(b->grCari->columnField(c).toStdString());
        emit b->grCari->HeadClick(c);
        QStringList amounts = column(7);
        amounts.sort();
        EXPECT_EQ(amounts, byDate);
        EXPECT_LE(sorts().size(), 1) << sorts().join("; ").toStdString();
        if (b->grCari->columnField(c) == "Tutar")
            byAmount = c;
    }
    ASSERT_GE(byAmount, 0);
    // The loop may have gone on to further columns, so the list is sorted by amount once more.
    // 10,00 and 10,80 are the two rows of the mixed document, 11,80 is the purchase and 23,60 the
    // sale.
    emit b->grCari->HeadClick(byAmount);
    EXPECT_EQ(column(7), (QStringList{"10,00", "10,80", "11,80", "23,60"}));
}

// A dealer finds an old document by its account's name: at 1024 × 768, beside a long note and
// reference, the name shows whole.
TEST_F(MalHareketBulTest, TheAccountNameGivesWayLast)
{
    const QString name = QStringLiteral("ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT NAKLİYAT TİC. LTD. ŞTİ.");
    exec("UPDATE tblCari SET Adi = ? WHERE CariID = 'C1'", {name});
    exec("UPDATE tblMalHareketUst SET Aciklama = 'MAYIS SONUNA KADAR VADELİ, KALANI HASATTAN SONRA ELDEN ÖDENECEK', "
         "Referans = 'KÜÇÜKÇEKMECE ŞUBE SİPARİŞİ 2026/117' WHERE HareketID = ?", {sale});
    b->dbcListe[0]->setEditText(name);
    b->window()->resize(1024, 768);
    const int row = int(column(0).indexOf(name));
    ASSERT_GE(row, 0);
    const QModelIndex cell = b->grCari->model()->index(row, 0);
    // Column widths may settle a little after the resize, so the check is repeated for up to three
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::ColumnFit::isShownWhole(b->grCari, cell); }, 3000))
        << b->grCari->columnWidth(0) << " px in " << b->grCari->viewport()->width();
}

// The finder opens without reading its criteria lists (the pests and batches are the distinct values
// of every line); a box reads its list when it first gets the focus.
TEST_F(MalHareketBulTest, TheCriteriaListsAreReadAtTheirFirstUse)
{
    for (data::DataCombo* box : b->dbcListe)
        EXPECT_EQ(box->count(), 0) << box->objectName().toStdString();
    // The event is sent straight to the box, so the test does not depend on the window really
    // having the focus. Box 5 then holds the two batches found in the stored lines, while box 4,
    // not yet entered, stays empty.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(b->dbcListe[5], &in);
    QStringList batches;
    for (int i = 0; i < b->dbcListe[5]->count(); ++i)
        batches << b->dbcListe[5]->itemText(i);
    EXPECT_EQ(batches, (QStringList{"A", "B"}));
    EXPECT_EQ(b->dbcListe[4]->count(), 0);
}

TEST_F(MalHareketBulTest, DeleteRemovesTheWholeDocumentAndReopenEditsIt)
{
    pressKey(b->grCari, KeyF4, ShiftMask);
    EXPECT_EQ(rowCount(b->grCari), 4) << "F4 with Shift does nothing";
    b->grCari->setFocus();
    // Enter takes the preset button, so this shows that a dealer who just hits Enter keeps the
    // document.
    queueEnter(); // Hayır by default
    pressKey(b->grCari, KeyF4);
    EXPECT_EQ(ui::script::log().last().answer, Answer::No);
    EXPECT_EQ(rowCount(b->grCari), 4);
    queueAnswer(Answer::Yes);
    pressKey(b->grCari, KeyF4);
    EXPECT_EQ(lastShownText(), "Bu kaydı silmek istediğinize emin misiniz?");
    EXPECT_EQ(rowCount(b->grCari), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst WHERE HareketID = ?", {sale}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = ?", {sale}), 0);

    b->datHareketUst->moveFirst();
    pressKey(b->grCari, KeyF5);
    f = Screens::find<frmMalHareket>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->blnEditMode);
    EXPECT_EQ(f->lngRecordNumber, purchase);
    EXPECT_EQ(f->txtFields_0->text(), "C2");
    EXPECT_EQ(lines(), QStringList{"8690001 x 1,00"});
}

// In the main window: the finder's list is reached by Tab from its criteria, and a document
// reopened from it comes with the entry's toolbar and its keys in the main status bar.
TEST_F(MalHareketOnayTest, AReopenedDocumentHasItsToolbarAndTheFindersListIsReachedByTab)
{
    const QString today = dao::isoDate(QDate::currentDate());
    addDocument(db(), "C1", true, {{"8690001", 2, "B"}}, today);
    const int second = addDocument(db(), "C2", true, {{"8690004", 1, "B"}}, today);
    FrmAnaMenu* main = FrmAnaMenu::instance();
    main->show();
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    auto finder = Screens::get<frmMalHareketBul>();
    finder->Show();
    ASSERT_EQ(rowCount(finder->grCari), 2);
    finder->dbcListe[0]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finder->dbcListe[0]->hasFocus() || finder->dbcListe[0]->isAncestorOf(QApplication::focusWidget()); }));
    // Stops after 40 tabs, so a screen that does not let the focus into the list fails instead of
    // looping for good.
    for (int i = 0; i < 40 && QApplication::focusWidget() != finder->grCari; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), finder->grCari) << "Tab reaches the list";
    // Moves to the second row; the number checked after Enter shows that the current row is opened
    // and not the first.
    QTest::keyClick(finder->grCari, Qt::Key_Down);
    pressKey(finder->grCari, KeyEnter);
    f = Screens::find<frmMalHareket>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lngRecordNumber, second);
    // The entry sits in an MDI subwindow, and its activation may come a moment after Enter has
    // returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Screens::mdiArea()->activeSubWindow() == qobject_cast<QMdiSubWindow*>(f->parentWidget()); }));
    QStringList captions;
    for (const QAction* a : f->ToolBar->actions())
        if (!a->isSeparator())
            captions << a->text();
    const QStringList keys{"CARİ BUL-F1", "STOK BUL-F2", "KAYDET-F5", "SERİ NO-F7", "DETAY-F12", "KAPAT-ESC"};
    EXPECT_EQ(captions, keys);
    // The main window's status bar must show the same captions as the entry's toolbar, which means
    // it follows the document just opened and not the finder.
    EXPECT_EQ(PanelTexts(main->Bar), keys);
    f->Unload();
    finder->Unload();
    FrmAnaMenu::destroy();
}

} // namespace
