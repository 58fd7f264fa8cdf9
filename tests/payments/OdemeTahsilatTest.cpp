/*
 * Drives the payment screen from typed keys to stored rows and checks what the user sees, what the
 * tables hold and what was printed. A save starts with F5 and a question; cash ends there, while a
 * cheque, bond or card goes on through the document dialog, which the tests fill in from a queued
 * action. Answers and actions are queued before the key that needs them, because the key call runs
 * the whole exchange. Corrections load a stored row with LoadPayment() and then save through the
 * same path. A positive balance means that the account owes money.
 */
#include "tests/payments/OdemeFixture.h"

#include "tests/accounts/AccountData.h"

#include "accounts/frmCariHesapDefteriGenel.h"
#include "accounts/frmCariTanitimi.h"
#include "goods/frmMalHareket.h"
#include "goods/frmStoksuzCariHareket.h"
#include "payments/frmOdemeTahsilatBelgeKayit.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

using namespace payments_test;
using namespace testing_ui;
using dao::Currency;

namespace {

const QString kSure = "Bu bilgileri kaydetmek istediğinize emin misiniz?";

// Lets expected amounts be compared as Currency, not as doubles. In SQL text the same amounts
// appear with four decimals as a whole number, so 350 reads 3500000.
Currency tl(double amount)
{
    return Currency::fromDouble(amount);
}

// Adds the two-step save of cheques, bonds and cards to the fixture, along with a short way to
// read the status bar.
class OdemeTahsilatTest : public OdemeTest {
protected:
    // Answers the question, then runs action in the document dialog while it is shown.
    void confirmWithDialog(const std::function<void(frmOdemeTahsilatBelgeKayit*)>& action)
    {
        // Both entries have to wait in the queue before F5 is pressed: the question takes the Yes,
        // then the dialog takes the action. The action must close the dialog itself, with F5 to
        // accept or Escape to give up.
        queueAnswer(Answer::Yes);
        queueModal([action](QWidget* w) {
            auto dialog = qobject_cast<frmOdemeTahsilatBelgeKayit*>(w);
            // A failed assertion leaves only this lambda, not the test, so the action is not run
            // on a null dialog.
            ASSERT_NE(dialog, nullptr);
            action(dialog);
        });
        pressKey(f, KeyF5);
    }
    QString bar(int panel) const { return f->Bar->panelText(panel); }
};

// Follows one cash entry through all its effects. The account starts with 250 given to it;
// collecting 100 with a discount of 5 leaves 250 - 100 - 5 = 145.
TEST_F(OdemeTahsilatTest, CashCollectionFromKeysToRowBalanceAndReceipt)
{
    // Kind 0 is cash and true marks money given out, so C2 starts as a debtor.
    account_test::addMoney(db(), "C2", QDate(2026, 1, 2), 0, true, 250);
    open("C2");
    EXPECT_EQ(f->dbcListe[1]->currentText(), "AYŞE YILMAZ");
    EXPECT_EQ(f->lblAdres->text(), "Köy yolu 3");
    EXPECT_EQ(f->lblBakiye->text(), "250,00");
    EXPECT_EQ(f->lblBakiyeBaslik->text(), "BAKİYE (BORÇLU)");
    EXPECT_EQ(bar(1), "ÖDEME : 250,00");
    // After Enter in the code box the focus is already on the direction choice, so the entry can
    // go on from the keyboard.
    EXPECT_TRUE(f->optCikis[0]->hasFocus());
    EXPECT_EQ(f->dbcKasa->currentText(), "MERKEZ KASA");
    EXPECT_EQ(f->mskTarih->text(), dao::formatDate(QDate::currentDate()));

    // The Tab at the end of fill() is what turns the typed 100 into 100,00.
    fill(f->txtFields[1], "100");
    EXPECT_EQ(f->txtFields[1]->text(), "100,00");
    fill(f->txtFields[2], "5");
    f->chkYazici->setChecked(true);
    queueAnswer(Answer::Yes);
    pressKey(f, KeyF5);

    EXPECT_EQ(lastShownText(), kSure);
    // Cikis = 0 picks the collection and skips the 250 seeded above, which was stored as given
    // money.
    dao::Query q = db().query("SELECT CariID, Miktar, Iskonto, Tipi, Cikis, TahsilatTarihi, Durumu, KasaID FROM tblCariHareket "
                              "WHERE CariID = 'C2' AND Cikis = 0");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).asCurrency(), tl(100));
    EXPECT_EQ(q.value(2).asCurrency(), tl(5));
    EXPECT_EQ(q.value(3).asInt(), 0);
    EXPECT_EQ(q.value(5).asDate(), QDate::currentDate());
    // Cash has no document status, so the column stays null rather than holding an empty text.
    EXPECT_TRUE(q.value(6).isNull());
    EXPECT_EQ(q.value(7).asInt(), 1);
    EXPECT_EQ(balance("C2"), tl(145));

    const QStringList page = printed();
    // printed() trims each item, so the title can be matched whole. The note and the amount may
    // sit inside longer items and are searched for in the joined text.
    EXPECT_TRUE(page.contains("TAHSİLAT MAKBUZU")) << page.join('|').toStdString();
    EXPECT_TRUE(page.join(' ').contains("iyi müşteri"));
    EXPECT_TRUE(page.join(' ').contains("100,00"));

    // Reset for the next entry, with the account kept.
    EXPECT_EQ(f->txtFields[1]->text(), "0");
    EXPECT_EQ(f->txtFields[0]->text(), "C2");
    EXPECT_TRUE(f->txtFields[0]->hasFocus());
}

// Saves one after another: the screen keeps the size it opened with, its balance and boxes on it.
TEST_F(OdemeTahsilatTest, TheScreenKeepsItsSizeThroughSaves)
{
    // Name, contact and address are far longer than the labels are likely to hold, so a label that
    // grows with its text would push the window wider.
    ASSERT_TRUE(db().execute("UPDATE tblCari SET Adi = 'KARADENİZLİOĞLU TARIM ÜRÜNLERİ İLAÇ VE GÜBRE TİCARET LİMİTED ŞİRKETİ', "
                             "Yetkili = 'MEHMET ALİ KARADENİZLİOĞLU VE ORTAKLARI', Adres = 'KÜÇÜKÇEKMECE MAHALLESİ ATATÜRK "
                             "BULVARI NO 123 DAİRE 4 KÜÇÜKÇEKMECE İSTANBUL' WHERE CariID = 'C2'"));
    open(QString());
    // The size is taken before an account is loaded, so growth caused by the loading itself is
    // caught as well as growth caused by a save.
    const QSize size = f->window()->size();
    f->txtFields[0]->setFocus();
    type(f, "C2\r");
    // Proves that the long address really reached the label; without it the size checks would pass
    // for an empty screen.
    ASSERT_EQ(f->lblAdres->text().left(13), "KÜÇÜKÇEKMECE ");
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        // The amounts are 1234567, 2469134 and 3703701, so the balance text also gets longer from
        // round to round.
        fill(f->txtFields[1], QString::number(i * 1234567));
        queueAnswer(Answer::Yes);
        pressKey(f, KeyF5);
        ASSERT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE CariID = 'C2'"), i);
        // The question's box gone, the screen is active again.
        QWidget box;
        // A throwaway window takes the activation and hands it back, and both changes are waited
        // for because the window system may deliver them late.
        box.show();
        QApplication::setActiveWindow(&box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }, 3000));
        box.hide();
        QApplication::setActiveWindow(f->window());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == f->window(); }, 3000));
        // Layout work still waiting in the event queue has to run before the size is measured.
        testing_ui::runEventLoopOnce();
        EXPECT_EQ(f->window()->size(), size);
        // geometry() is given in the parent's coordinates, so it can be compared directly with the
        // parent's contents rectangle.
        EXPECT_LE(f->lblBakiye->geometry().right(), f->lblBakiye->parentWidget()->contentsRect().right());
    }
}

TEST_F(OdemeTahsilatTest, TheMainMenusKeysWorkOverThePaymentScreen)
{
    FrmAnaMenu* main = FrmAnaMenu::instance();
    main->show();
    // The company menus are enabled by hand here, as the test doesn't open a company through the
    // main window.
    main->SetCompanyMenusEnabled(true);
    open("C2");
    // The key goes to a box on the payment screen, not to the main window, so the shortcut has to
    // work from there.
    pressQtKey(f->txtFields[0], Qt::Key_H, Qt::ControlModifier);
    EXPECT_NE(Screens::find<frmMalHareket>(), nullptr) << "Ctrl+H opens the goods entry";
    // The main window is a single shared instance and is removed here so that it doesn't remain
    // for the next test.
    FrmAnaMenu::destroy();
}

TEST_F(OdemeTahsilatTest, APaymentPrintsDashesForAnAccountWithoutAddress)
{
    open("C1");
    f->optCikis[1]->setChecked(true);
    // A minus sign is allowed in the amount. The row keeps -40 as given money, and given money is
    // added to the balance, so the balance becomes -40 too.
    fill(f->txtFields[1], "-40");
    f->chkYazici->setChecked(true);
    queueAnswer(Answer::Yes);
    pressKey(f, KeyF5);
    EXPECT_EQ(db().scalar("SELECT Miktar FROM tblCariHareket WHERE Cikis = 1").asCurrency(), tl(-40)) << "stored as typed";
    EXPECT_EQ(balance(), tl(-40));
    const QStringList page = printed();
    EXPECT_TRUE(page.contains("TEDİYE MAKBUZU"));
    // The labels are padded to a common width, so the expected text has to keep its spaces
    // exactly.
    EXPECT_TRUE(page.contains("Adresi         : -")) << page.join('|').toStdString();
    EXPECT_TRUE(page.contains("Telefon        : -"));
}

TEST_F(OdemeTahsilatTest, AnUnknownCodeClearsTheAccount)
{
    open("C2");
    f->txtFields[0]->setFocus();
    f->txtFields[0]->selectAll();
    // The message box appears during the Enter inside type(), so its answer is queued before the
    // typing.
    queueAnswer(Answer::OK);
    type(f, "YOK\r");
    EXPECT_EQ(lastShownText(), "Bu hesap koduna uygun bir kayıt bulunamadı");
    EXPECT_EQ(f->txtFields[0]->text(), "");
    EXPECT_EQ(f->lblBakiye->text(), "0,00");
    // Zero takes the creditor caption; the debtor caption needs a balance above zero.
    EXPECT_EQ(f->lblBakiyeBaslik->text(), "BAKİYE (ALACAKLI)");
    EXPECT_TRUE(f->txtFields[0]->hasFocus());

    // F5 now needs an account: nothing is asked and nothing stored.
    fill(f->txtFields[1], "10");
    queueAnswer(Answer::OK);
    pressKey(f, KeyF5);
    EXPECT_EQ(lastShownText(), "Önce işlem yapılacak cari hesabı yükleyiniz.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 0);
}

TEST_F(OdemeTahsilatTest, TheStoredAccountIsTheLoadedOneAndAZeroAmountIsRefused)
{
    open("C1");
    // One OK is enough: the refusal comes before the save question, and the focus then moves to
    // the amount box.
    queueAnswer(Answer::OK);
    pressKey(f, KeyF5);
    EXPECT_EQ(lastShownText(), "İşlem tutarını girmek zorunludur");
    EXPECT_TRUE(f->txtFields[1]->hasFocus());

    fill(f->txtFields[1], "20");
    // setText() sends no Enter, so C1 remains the loaded account although the box reads C2. The
    // save has to follow the loaded one.
    f->txtFields[0]->setText("C2"); // typed over, not loaded
    queueAnswer(Answer::Yes);
    pressKey(f, KeyF5);
    EXPECT_EQ(db().scalar("SELECT CariID FROM tblCariHareket").asString(), "C1");
}

// The discount carries no sign: a negative one is refused where it is typed, by leaving the box or
// by the save key, and nothing is asked or stored.
TEST_F(OdemeTahsilatTest, ANegativeDiscountIsRefusedWhereItIsTyped)
{
    open("C1");
    fill(f->txtFields[1], "20");
    QLineEdit* discount = f->txtFields[2];
    // Tab leaves the box and F5 tries to save from inside it. Both must run the same check,
    // otherwise the save key would get round it.
    for (int key : {int(KeyTab), int(KeyF5)}) {
        SCOPED_TRACE(key);
        discount->setFocus();
        discount->selectAll();
        // Typed directly rather than with fill(), whose own Tab would trigger the refusal before
        // an answer is queued.
        QTest::keyClicks(discount, "-5");
        queueAnswer(Answer::OK);
        pressKey(discount, key);
        EXPECT_EQ(lastShownText(), "\"-5\" eksi işaretli: bu alana eksi bir değer girilemez, değeri işaretsiz giriniz.");
        // The focus stays on the refused value, which also lets the second round select and
        // overtype it.
        EXPECT_TRUE(discount->hasFocus());
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblCariHareket").asInt(), 0);
}

TEST_F(OdemeTahsilatTest, TotalsLeaveBouncedDocumentsOutAndTheBalanceSignSetsItsCaption)
{
    // Of the two cheques only the 300 counts; the bounced 999 is left out of both totals and
    // balance. With 50 given, the balance is 50 - 300 = -250, shown as 250,00 without a sign, so
    // the caption has to tell who owes.
    account_test::addMoney(db(), "C1", QDate(2026, 1, 2), 1, false, 300, 0.0, "VADEDE");
    account_test::addMoney(db(), "C1", QDate(2026, 1, 2), 1, false, 999, 0.0, "KARŞILIKSIZ EVRAK");
    account_test::addMoney(db(), "C1", QDate(2026, 1, 2), 0, true, 50);
    open("C1");
    EXPECT_EQ(bar(1), "ÖDEME : 50,00");
    EXPECT_EQ(bar(2), "TAHSİLAT : 300,00");
    EXPECT_EQ(bar(3), "FARK : 250,00");
    EXPECT_EQ(f->lblBakiye->text(), "250,00");
    EXPECT_EQ(f->lblBakiyeBaslik->text(), "BAKİYE (ALACAKLI)");
}

TEST_F(OdemeTahsilatTest, CashLessTickWritesAndEmptiesTheNote)
{
    open("C1");
    // The user's own note is overwritten by the tick and isn't brought back when the tick is
    // removed: the box ends up empty.
    f->txtNot->setPlainText("kendi notum");
    f->chkKasasiz->click();
    EXPECT_EQ(f->txtNot->toPlainText(), "KASASIZ İŞLEM");
    f->chkKasasiz->click();
    EXPECT_EQ(f->txtNot->toPlainText(), "");
    f->chkKasasiz->click();
    // The note is emptied while the tick is still set. Leaving another box then writes the text
    // again, so a cashless entry doesn't keep an empty note.
    f->txtNot->clear();
    fill(f->txtFields[3], "R1");
    EXPECT_EQ(f->txtNot->toPlainText(), "KASASIZ İŞLEM") << "leaving a box with the note empty";
}

TEST_F(OdemeTahsilatTest, AChequeTakesItsDetailsFromTheDialog)
{
    open("C1");
    fill(f->txtFields[1], "500");
    // The kind list is in the order of the stored Tipi values: 0 cash, 1 cheque, 2 bond, 3 card.
    f->cmbTipi->setCurrentIndex(1);
    // This note is only here to be replaced: the dialog's note wins, even when it is empty.
    f->txtNot->setPlainText("ekrandaki not");
    confirmWithDialog([](frmOdemeTahsilatBelgeKayit* d) {
        // Frame 0 holds the cheque and bond boxes, frame 1 the card boxes. isVisibleTo() asks
        // about the frame relative to the dialog, whatever the state of the dialog itself.
        EXPECT_TRUE(d->fraBelge[0]->isVisibleTo(d));
        EXPECT_FALSE(d->fraBelge[1]->isVisibleTo(d));
        EXPECT_EQ(d->dbcBanka->currentText(), "İŞ BANKASI");
        EXPECT_EQ(d->cmbDurum->currentText(), "VADEDE");
        EXPECT_EQ(d->mskText[0]->text(), dao::formatDate(QDate::currentDate()));
        d->txtBelgeNo->setText("CK-77");
        d->mskText[0]->setText("15.03.2027");
        // Entry 1 of the status list is BANKAYA VERİLDİ, as the stored row shows below.
        d->cmbDurum->setCurrentIndex(1);
        d->txtBelgeNot->setPlainText("");
        d->SendKey(KeyF5);
    });
    dao::Query q = db().query("SELECT Tipi, Durumu, BankalarID, BelgeNo, Vade, Aciklama, TahsilatTarihi, Miktar FROM tblCariHareket");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).asInt(), 1);
    EXPECT_EQ(q.value(1).asString(), "BANKAYA VERİLDİ");
    // A collected cheque refers to the general bank list, so the expected id is looked up by name
    // in tblBankalar.
    EXPECT_EQ(q.value(2).asLong(), db().scalar("SELECT BankalarID FROM tblBankalar WHERE Adi = 'İŞ BANKASI'").asLong());
    EXPECT_EQ(q.value(3).asString(), "CK-77");
    EXPECT_EQ(q.value(4).asDate(), QDate(2027, 3, 15));
    EXPECT_TRUE(q.value(5).isNull()) << "the dialog's empty note replaces the screen's";
    EXPECT_TRUE(q.value(6).isNull());
    EXPECT_EQ(q.value(7).asCurrency(), tl(500));
    // The dialog's approval flag has to be down again after the save, or a later entry could pass
    // as approved without its dialog.
    EXPECT_FALSE(blnBelgeOnaylandi);
    // A collected cheque lowers the balance at once, before its due date: 0 - 500 = -500.
    EXPECT_EQ(balance(), tl(-500));
}

TEST_F(OdemeTahsilatTest, AGivenBondStoresTheDealersBankAndEscStoresNothing)
{
    open("C1");
    f->optCikis[1]->setChecked(true);
    fill(f->txtFields[1], "80");
    f->cmbTipi->setCurrentIndex(2);
    confirmWithDialog([](frmOdemeTahsilatBelgeKayit* d) {
        EXPECT_EQ(d->dbcBanka->currentText(), "") << "a bond starts without a bank";
        d->txtBelgeNo->setText("S-1");
        // Escape comes after the question was answered Yes, so that answer alone must not store
        // anything.
        d->SendKey(KeyEscape);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 0);
    EXPECT_EQ(f->txtFields[1]->text(), "80,00") << "the input stays";

    // The same entry is saved again without retyping, which works because the cancelled attempt
    // left the screen as it was.
    confirmWithDialog([](frmOdemeTahsilatBelgeKayit* d) {
        d->dbcBanka->addItem("HALK BANKASI");
        d->dbcBanka->setCurrentIndex(d->dbcBanka->count() - 1);
        d->SendKey(KeyF5);
    });
    // Reads as kind 2, given out, bank 8. For a given document the id comes from the dealer's own
    // accounts in tblBanka, where the fixture stored HALK BANKASI as 8.
    EXPECT_EQ(db().scalar("SELECT Tipi || ' ' || Cikis || ' ' || BankalarID FROM tblCariHareket").asString(), "2 1 8");
}

TEST_F(OdemeTahsilatTest, ACardVoucherWithCommissionAndInstalments)
{
    open("C1");
    // The fourth kind is offered because the fixture has a bank account marked as POS.
    ASSERT_EQ(f->cmbTipi->count(), 4);
    EXPECT_EQ(f->cmbTipi->itemText(3), "POS CİHAZI");
    fill(f->txtFields[1], "1000");
    fill(f->txtFields[2], "10");
    f->cmbTipi->setCurrentIndex(3);
    f->chkYazici->setChecked(true);
    confirmWithDialog([](frmOdemeTahsilatBelgeKayit* d) {
        EXPECT_TRUE(d->fraBelge[1]->isVisibleTo(d));
        EXPECT_EQ(d->dbcPosBanka->currentText(), "ZİRAAT POS");
        // The proposals come from the POS account: today plus its 3 days, and 2 percent of 1000 =
        // 20,00. The discount of 10 isn't taken off first, which would give 19,80.
        EXPECT_EQ(d->mskText[1]->text(), dao::formatDate(QDate::currentDate().addDays(3)));
        EXPECT_EQ(d->txtKesinti->text(), "20,00");
        EXPECT_FALSE(d->txtTaksit->isEnabled());
        d->chkTaksit->setChecked(true);
        EXPECT_TRUE(d->txtTaksit->isEnabled());
        d->txtTaksit->setText("3");
        d->txtKartNo->setText("4543");
        // The last day of January shows how months are added: February 2028 has 29 days, so the
        // second instalment falls on the 29th. The third is back on 31 March, so it is counted
        // from the first date and not from the shortened one.
        d->mskText[1]->setText("31.01.2028");
        d->SendKey(KeyF5);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE Tipi = 3 AND BelgeNo = '4543'"), 3);
    EXPECT_EQ(db().scalar("SELECT group_concat(Vade, ' ') FROM (SELECT Vade FROM tblCariHareket ORDER BY HareketID)").asString(),
              "2028-01-31 2028-02-29 2028-03-31");
    // 1000 doesn't divide evenly by three, so the rounding remainder must land in one of the rows
    // for the sum to be exact. The same goes for the discount of 10.
    EXPECT_EQ(db().scalar("SELECT SUM(Miktar) FROM tblCariHareket").asCurrency(), tl(1000));
    EXPECT_EQ(db().scalar("SELECT SUM(Iskonto) FROM tblCariHareket").asCurrency(), tl(10));
    EXPECT_EQ(db().scalar("SELECT Tutar FROM tblPos").asCurrency(), tl(1000));
    EXPECT_EQ(lngPosID, db().scalar("SELECT PosID FROM tblPos").asLong());
    // The commission is booked as a withdrawal from the POS bank account and leaves the customer's
    // balance alone.
    EXPECT_EQ(db().scalar("SELECT Cekilen FROM tblBankaHareket WHERE BankaID = 7").asCurrency(), tl(20));
    EXPECT_EQ(balance(), -tl(1010)) << "the instalments are collected with their discount";
    // The instalment count is shared state and must return to 1, so that the next entry isn't
    // split.
    EXPECT_EQ(intTaksitSayisi, 1);
    // Three rows are stored, but the customer gets a single receipt that carries the undivided
    // 1.000,00.
    EXPECT_EQ(printed().count("TAHSİLAT MAKBUZU"), 1) << "one receipt for the voucher";
    EXPECT_TRUE(printed().join(' ').contains("1.000,00")) << "with the whole amount";
}

TEST_F(OdemeTahsilatTest, TheMenuOpensANewEntry)
{
    // Runs the command from the menu table itself, so the test covers the link between the menu
    // name and the screen.
    for (const MenuEntry& e : MainMenuTable())
        if (QString::fromLatin1(e.name) == QLatin1String("mnuYeniOdemeTahsilat"))
            e.command();
    // find() only looks for an open screen, whereas get() could supply one and hide a command that
    // did nothing.
    f = Screens::find<frmOdemeTahsilatKayit>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->blnEditMode);
    EXPECT_EQ(f->Label31->text(), "ÖDEME / TAHSİLAT KAYDI EKRANI");
    EXPECT_EQ(f->Bar->panelText(3), "FARK : 0,00");
}

TEST_F(OdemeTahsilatTest, WithoutAPosAccountTheKindListHasThree)
{
    // The mark is removed before the screen opens, so the kind list is built with no POS account
    // to offer.
    ASSERT_TRUE(db().execute("UPDATE tblBanka SET Pos = 0"));
    open("");
    EXPECT_EQ(f->cmbTipi->count(), 3);
}

TEST_F(OdemeTahsilatTest, CorrectingAChequeKeepsItsStatusAndThenLeavesEditMode)
{
    // An endorsed cheque is used because its status differs from VADEDE, the one a new cheque
    // starts with; a correction that fell back to the default would show.
    account_test::addMoney(db(), "C1", QDate(2026, 2, 1), 1, false, 300, 0.0, "CİRO EDİLDİ");
    const qint32 id = qint32(db().scalar("SELECT HareketID FROM tblCariHareket").asLong());
    // There is no WHERE because the row just added is the only one in the table.
    ASSERT_TRUE(db().execute("UPDATE tblCariHareket SET Vade = '2026-05-05', BelgeNo = 'OLD', BankalarID = 3"));
    f = Screens::get<frmOdemeTahsilatKayit>();
    // Loading puts the screen in edit mode for this row, so the following save updates it instead
    // of adding one.
    f->LoadPayment(id, {});
    f->Show();
    EXPECT_EQ(f->txtFields[0]->text(), "C1");
    EXPECT_EQ(f->txtFields[1]->text(), "300,00");
    EXPECT_EQ(f->cmbTipi->currentText(), "ÇEK");
    EXPECT_EQ(f->txtFields[3]->text(), "OLD");

    fill(f->txtFields[1], "350");
    confirmWithDialog([](frmOdemeTahsilatBelgeKayit* d) {
        EXPECT_EQ(d->txtBelgeNo->text(), "OLD");
        EXPECT_EQ(d->mskText[0]->text(), "05.05.2026");
        EXPECT_EQ(d->cmbDurum->currentText(), "CİRO EDİLDİ");
        d->SendKey(KeyF5);
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 1);
    // 3500000 is 350 with four decimals. The status and bank 3 were not touched in the dialog and
    // must come through the save unchanged.
    EXPECT_EQ(db().scalar("SELECT Durumu || ' ' || Miktar || ' ' || BankalarID FROM tblCariHareket WHERE HareketID = ?", {id})
                  .asString(),
              "CİRO EDİLDİ 3500000 3");
    EXPECT_FALSE(f->blnEditMode);

    // The next entry is a new row, not another correction.
    fill(f->txtFields[1], "10");
    // Only the question is answered and no dialog is queued, so the kind is expected to be back at
    // cash after the correction.
    queueAnswer(Answer::Yes);
    pressKey(f, KeyF5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 2);
}

TEST_F(OdemeTahsilatTest, CorrectingACardInstalmentShowsTheVoucherAndReplacesIt)
{
    // The voucher is stored through SaveOdeme() directly, so the test begins with known ids: 900
    // in three instalments, discount 9, commission 18 on bank account 7.
    OdemeGirdisi g;
    g.CariID = "C1";
    g.Tarih = QDate(2026, 1, 10);
    g.Miktar = tl(900);
    g.Iskonto = tl(9);
    g.KasaAdi = "MERKEZ KASA";
    g.Tipi = HareketPos;
    g.Pos = {"1111", QDate(2026, 1, 15), 7, tl(18), 3, "kart"};
    const OdemeSonucu first = SaveOdeme(db(), g);
    ASSERT_TRUE(first.ok());

    f = Screens::get<frmOdemeTahsilatKayit>();
    // The third instalment is opened, not the first: any row of a voucher must lead to the whole
    // voucher, so the amount reads 900,00 and not 300,00.
    f->LoadPayment(first.HareketIDs[2], {});
    f->Show();
    EXPECT_EQ(f->txtFields[1]->text(), "900,00");
    EXPECT_EQ(f->txtFields[2]->text(), "9,00") << "the voucher's whole discount";
    confirmWithDialog([](frmOdemeTahsilatBelgeKayit* d) {
        EXPECT_EQ(d->txtKartNo->text(), "1111");
        EXPECT_EQ(d->mskText[1]->text(), "15.01.2026");
        EXPECT_EQ(d->txtKesinti->text(), "18,00");
        EXPECT_TRUE(d->chkTaksit->isChecked());
        EXPECT_EQ(d->txtTaksit->text(), "3");
        d->txtTaksit->setText("2");
        d->txtKesinti->setText("12");
        d->SendKey(KeyF5);
    });
    // The voucher keeps its PosID while its rows go from three to two. The count over the whole
    // table then shows that no old instalment was left behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE PosID = " + QString::number(first.PosID)), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblPos"), 1);
    // 120000 is 12 with four decimals. group_concat would list a second row after a comma, so this
    // also proves that the old commission of 18 was replaced.
    EXPECT_EQ(db().scalar("SELECT group_concat(Cekilen) FROM tblBankaHareket").asString(), "120000");
    EXPECT_EQ(db().scalar("SELECT SUM(Iskonto) FROM tblCariHareket").asCurrency(), tl(9));
}

TEST_F(OdemeTahsilatTest, ASavedPaymentShowsTheNewBalanceOnEveryOpenScreenOfTheAccount)
{
    account_test::addMoney(db(), "C1", QDate(2026, 1, 2), 0, true, 250);
    // Four other screens are loaded with the same account before the payment. Each writes the
    // balance in its own form, so the texts are checked one by one before and after the save.
    auto goods = Screens::get<frmMalHareket>();
    goods->LoadAccount("C1");
    auto stockless = Screens::get<frmStoksuzCariHareket>();
    stockless->LoadAccount("C1");
    auto ledger = Screens::get<frmCariHesapDefteriGenel>();
    ledger->LoadAccount("C1");
    auto card = Screens::get<frmCariTanitimi>();
    card->Show();
    card->FindPerson("C1");
    ASSERT_EQ(goods->LblBakiye->text(), "250,00");
    ASSERT_EQ(stockless->txtBakiye->text(), "250,00 (B)");
    ASSERT_EQ(ledger->stbBar->panelText(3), "NET BAKİYE : 250,00");
    ASSERT_EQ(card->stbBar->panelText(3), "NET BAKİYE (B) : 250,00");

    open("C1");
    ASSERT_EQ(f->lblBakiye->text(), "250,00");
    fill(f->txtFields[1], "100");
    queueAnswer(Answer::Yes);
    pressKey(f, KeyF5);
    // Fixes the stored result first, 250 - 100 = 150, so a later mismatch points to a screen that
    // wasn't refreshed.
    ASSERT_EQ(balance(), tl(150));
    EXPECT_EQ(f->lblBakiye->text(), "150,00");
    EXPECT_EQ(bar(2), "TAHSİLAT : 100,00");
    EXPECT_EQ(goods->LblBakiye->text(), "150,00");
    EXPECT_EQ(stockless->txtBakiye->text(), "150,00 (B)");
    EXPECT_EQ(ledger->stbBar->panelText(3), "NET BAKİYE : 150,00");
    EXPECT_EQ(card->stbBar->panelText(3), "NET BAKİYE (B) : 150,00");

    // Another account's save leaves them as they are.
    goods->LblBakiye->setText("-");
    f->txtFields[0]->setFocus();
    // type() adds to what is in the box, so the old code has to be removed first.
    f->txtFields[0]->clear();
    type(f, "C2\r");
    fill(f->txtFields[1], "5");
    queueAnswer(Answer::Yes);
    pressKey(f, KeyF5);
    EXPECT_EQ(goods->LblBakiye->text(), "-");
}

// Every row of the money tables, one a line, each column shown with a mark for null.
std::string storedRows(dao::Database& db)
{
    QStringList rows;
    for (const char* table : {"tblCariHareket", "tblPos", "tblBankaHareket"}) {
        // Sorting by the first column gives a fixed row order, so two snapshots can be compared as
        // plain text.
        dao::Query q = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromLatin1(table)));
        EXPECT_TRUE(q.isValid()) << db.lastError().toStdString();
        while (q.next()) {
            QStringList row{QString::fromLatin1(table)};
            for (int i = 0; i < q.columnCount(); ++i)
                row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).variant().toString());
            rows << row.join(u'|');
        }
    }
    return rows.join(u'\n').toStdString();
}

// Loads and saves each kind of row without touching it, then compares full snapshots of the money
// tables. Since every column is included, a changed id or a row stored anew under another number
// fails as well.
TEST_F(OdemeTahsilatTest, ACorrectionWithoutChangeKeepsEveryStoredValue)
{
    // Returns the new row's id at once, because the next insert would change lastInsertId().
    const auto add = [this](const QString& sql, const dao::Params& p) {
        EXPECT_TRUE(db().execute(sql, p)) << db().lastError().toStdString();
        return qint32(db().lastInsertId());
    };
    // Fourteen values are bound in column order; the account C1 and cash desk 1 are fixed in the
    // text.
    const QString columns = "INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Iskonto, Vade, Durumu, TahsilatTarihi, Aciklama, "
                            "BelgeNo, BankalarID, KasaID, Cikis, Tipi, Kasasiz, VadeFarki, Maas) "
                            "VALUES (?, 'C1', ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?)";
    // Wraps the amount as Currency so that it is bound with its four decimals and not as a double.
    const auto money = [](double v) { return QVariant::fromValue(tl(v)); };
    const qint32 akbank = qint32(db().scalar("SELECT BankalarID FROM tblBankalar WHERE Adi = 'AKBANK'").asLong());
    struct Case {
        const char* what;
        qint32 id;
        QString bank; // as the document dialog shows it
    };
    // The rows are inserted while this array is being built. The first amount, 123.4567, is shown
    // with two decimals, so a save that read it back from the box would store 123.46. Its note
    // also has a line break of two characters that must survive the text box.
    const Case cases[] = {
        {"a sale's down payment: its status, an amount finer than shown, a note of two lines",
         add(columns, {"2026-02-01", money(123.4567), money(0), QVariant(), "TAHSİL EDİLDİ", "2026-02-01", "peşinat\r\nikinci satır",
                       QVariant(), 0, false, 0, true, false, false}),
         ""},
        {"a collected cheque without a bank: its collection date, no bank",
         add(columns, {"2026-02-03", money(500), money(5), "2026-03-01", "TAHSİL EDİLDİ", "2026-03-02", "tahsil", "CK-1", 0, false, 1,
                       false, true, false}),
         ""},
        {"a given bond on the dealer's account",
         add(columns, {"2026-02-04", money(80), money(0), "2026-04-01", "BANKAYA VERİLDİ", QVariant(), "senet", "S-1", 8, true, 2,
                       false, false, true}),
         "HALK BANKASI"},
        {"an endorsed copy: a given cheque with the bank list's name",
         add(columns, {"2026-02-05", money(300), money(0), "2026-05-01", "VADEDE", "2026-02-06",
                       "AYŞE YILMAZ HESABINDAN CİRO EDİLEREK VERİLMİŞ EVRAK", "CK-2", akbank, true, 1, false, false, false}),
         "AKBANK"},
    };
    // An invoice paid by card in three instalments, with a commission.
    const FaturaOdemeGirdisi card{.TypeOfDocument = 4, .Tarih = QDate(2026, 2, 6), .CariID = "C1", .KasaAdi = "MERKEZ KASA",
                                  .Toplam = tl(1000.01), .KartNo = "4543", .HesapTarihi = QDate(2026, 2, 28), .TaksitAdedi = 3,
                                  .PosBankaAdi = "ZİRAAT POS", .Kesinti = tl(20), .Aciklama = "fatura kartı"};
    // The voucher comes from the invoice path rather than from this screen, and 1000.01 doesn't
    // split evenly into three, so the correction has to reproduce the same uneven instalments.
    const OdemeSonucu voucher = SaveFaturaOdeme(db(), card);
    ASSERT_TRUE(voucher.ok()) << voucher.message.toStdString();

    // Taken after all inserts, as each comparison below covers the tables as a whole.
    const std::string before = storedRows(db());
    // One screen serves all the cases in turn, so a value left over from the previous row would
    // show up in the next snapshot.
    f = Screens::get<frmOdemeTahsilatKayit>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(f->LoadPayment(c.id, {}));
        f->Show();
        // Cash ends with the question. The other kinds also open the dialog, where the bank name
        // is checked before saving: given documents may refer to either bank list, and the screen
        // has to show the right name.
        if (f->cmbTipi->currentIndex() == HareketNakit) {
            queueAnswer(Answer::Yes);
            pressKey(f, KeyF5);
        } else {
            confirmWithDialog([&c](frmOdemeTahsilatBelgeKayit* d) {
                EXPECT_EQ(d->dbcBanka->currentText(), c.bank);
                d->SendKey(KeyF5);
            });
        }
        EXPECT_FALSE(f->blnEditMode) << "saved";
        EXPECT_EQ(storedRows(db()), before);
    }
    // A card instalment: the voucher, all its instalments and its commission.
    ASSERT_TRUE(f->LoadPayment(voucher.HareketIDs[1], {}));
    confirmWithDialog([](frmOdemeTahsilatBelgeKayit* d) { d->SendKey(KeyF5); });
    EXPECT_FALSE(f->blnEditMode) << "saved";
    EXPECT_EQ(storedRows(db()), before);
}

TEST_F(OdemeTahsilatTest, AnInstalmentCountOutOfRangeKeepsTheDialogOpen)
{
    open("C1");
    fill(f->txtFields[1], "100");
    f->cmbTipi->setCurrentIndex(3);
    confirmWithDialog([](frmOdemeTahsilatBelgeKayit* d) {
        d->chkTaksit->setChecked(true);
        // 300 lies above the limit of 255. The OK for the refusal is queued inside the action,
        // because the message appears while the dialog is still open.
        d->txtTaksit->setText("300");
        queueAnswer(Answer::OK);
        d->SendKey(KeyF5);
        EXPECT_EQ(lastShownText(), "Taksit adedi 1 ile 255 arasında olmalıdır.");
        EXPECT_TRUE(d->isVisible());
        // The refusal leaves the dialog running, so it has to be closed here or the F5 call
        // outside would not return.
        d->SendKey(KeyEscape);
    });
    // The two counts are added, so zero means that neither a voucher nor an instalment was stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblPos") + count("SELECT COUNT(*) FROM tblCariHareket"), 0);
}

} // namespace
