/*
 * Drives the entry screen for goods without stock records and its header dialog by simulated keys
 * inside the test process, then checks what reached the database, the ini file, the recorded
 * printout and the screen. The fixture seeds two accounts and one purchase, opens the screen and
 * keeps it in a pointer that its typing and reading helpers share. A test types lines, and F5
 * brings up the dialog, whose part is queued beforehand as a callback. Afterwards, stored
 * documents and down payments are read back as one-line strings and compared with the expected
 * text. Some tests rename tables or put views in their place to make a read fail.
 */
#include "tests/accounts/AccountData.h"
#include "tests/printing/PrintFixture.h"

#include "accounts/frmCariBul.h"
#include "accounts/mdlCalculatings.h"
#include "goods/LineGrid.h"
#include "goods/frmStoksuzCariHareket.h"
#include "goods/frmStoksuzCariHareketUst.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/PanelBar.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace testing_ui;
using dao::Currency;

namespace {

namespace SP = FirmaIni::SellPrintings;

// Lets tests write amounts as plain doubles; the comparison itself is between Currency values.
Currency tl(double amount)
{
    return Currency::fromDouble(amount);
}

// Every test starts from the same seed, and its first own document gets number 2 because the seed
// purchase took 1. The helpers type(), go(), cell() and f5() work on the screen held in f, so
// open() has to run before them.
class StoksuzTest : public testing_print::PrintTest {
protected:
    // Seeds the data after the base fixture is up, since each later step writes through db().
    void SetUp() override
    {
        PrintTest::SetUp();
        account_test::addAccount(db(), QStringLiteral("C1"), QStringLiteral("ALİ VELİ"));
        account_test::addAccount(db(), QStringLiteral("C2"), QStringLiteral("AYŞE YILMAZ"));
        // Only C1 gets contact data, so a test can switch to C2 and see the contact fields empty
        // out. No due date is set here; the dialog then proposes today.
        ASSERT_TRUE(db().execute(QStringLiteral("UPDATE tblCari SET Yetkili = 'ALİ', Semt = 'SEYHAN', Telefon = '0322 333 44 55',"
                                                " Donem = '2026', Adres = 'ÇARŞI CD.' WHERE CariID = 'C1'")));
        // An earlier purchase of seed, whose price the next line of the same name proposes.
        StoksuzBelge earlier;
        // The purchase belongs to C2 so that C1 starts with no documents and a zero balance, while
        // its price is still proposed on C1's lines.
        earlier.CariID = QStringLiteral("C2");
        earlier.Tarih = QDate(2026, 1, 5);
        earlier.Cikis = false;
        // The total agrees with the line below, 10 x 12,50 = 125, and is what C2 later shows as
        // "125,00 (A)".
        earlier.Tutar = tl(125);
        earlier.lines = {{QStringLiteral("TOHUM"), 10, tl(12.5)}};
        ASSERT_TRUE(SaveStoksuzHareket(db(), earlier).ok());
    }

    // Brings up the screen, waits until it has finished initialising and only then types the
    // account code with Enter, which loads the account. An empty code skips the typing and leaves
    // the screen without an account.
    frmStoksuzCariHareket* open(const QString& account = QStringLiteral("C1"))
    {
        f = Screens::get<frmStoksuzCariHareket>();
        f->Show();
        // Qt delivers focus events only inside the active window, and the tests move between
        // fields and cell editors by focus.
        QApplication::setActiveWindow(f->window());
        EXPECT_TRUE(QTest::qWaitFor([&] { return f->initialised(); }, 5000));
        if (!account.isEmpty()) {
            f->txtFields_0->setFocus();
            type(account + QStringLiteral("\r"));
        }
        return f;
    }

    // Keys one after another into whatever has the focus on the entry or on a window ("\r" is Enter).
    void type(const QString& keys) { typeIn(f, keys); }
    // Static and given its window, so that the same typing serves the entry and the header dialog.
    // A missing focus widget ends this function only; the calling test runs on with the failure
    // recorded.
    static void typeIn(QWidget* window, const QString& keys)
    {
        for (QChar c : keys) {
            // Asked again for each character because a key can move the focus: the first letter
            // typed on the grid opens a cell editor, and the rest must go into that editor.
            QWidget* target = window->focusWidget();
            ASSERT_NE(target, nullptr);
            if (c == u'\r')
                pressKey(target, KeyEnter);
            else
                typeText(target, QString(c));
        }
    }

    // Rows and columns count from 1, as in cell(); column 1 is the name, 2 the quantity, 3 the
    // price and 4 the amount.
    void go(int row, int col)
    {
        f->Grid->setFocus();
        f->Grid->setCell(row, col);
    }

    // Reads the text the grid holds for a cell, not the item the table widget paints; one test
    // compares the two.
    QString cell(int row, int col) const { return f->Grid->TextMatrix(row, col); }
    QStringList line(int row) const { return {cell(row, 1), cell(row, 2), cell(row, 3), cell(row, 4)}; }
    QString panel(int i) const { return f->Bar->panelText(i); }

    int count(const QString& sql)
    {
        return int(db().scalar(sql).asLong());
    }

    // The stored documents of an account as "number kind payment total down-payment: lines".
    QStringList documents(const QString& cariId = QStringLiteral("C1"))
    {
        // Each document goes through ReadStoksuzBelge, so a match covers the reading as well as
        // the saving. A result looks like "2 SATIŞ AÇIK HESAP 52,50 20,00: TOHUM x 3 @ 12,50,
        // NAYLON x 2 @ 7,50", with quantities plain and money in the display format.
        QStringList out;
        dao::Query q = db().query(QStringLiteral("SELECT HareketID FROM tblStoksuzHareketUst WHERE CariID = ? ORDER BY HareketID"),
                                  {cariId});
        while (q.next()) {
            const StoredStoksuzBelge d = ReadStoksuzBelge(db(), q.value(0).asInt()).value();
            QStringList lines;
            for (const StoksuzAltKaydi& l : d.belge.lines)
                lines << QStringLiteral("%1 x %2 @ %3").arg(l.Adi, dao::plainNumber(l.Adet), dao::formatAmount(l.Fiyat, strTutarFormat));
            // The number fills %1 first; the second arg() call then fills the remaining five
            // places in one pass, so a percent sign in a typed name is not taken for a
            // placeholder.
            out << QStringLiteral("%1 %2 %3 %4 %5: %6")
                       .arg(d.HareketID)
                       .arg(d.belge.Cikis ? QStringLiteral("SATIŞ") : QStringLiteral("ALIŞ"), d.belge.OdemeTipi,
                            dao::formatAmount(d.belge.Tutar, strTutarFormat), dao::formatAmount(d.belge.Pesinat, strTutarFormat),
                            lines.join(QStringLiteral(", ")));
        }
        return out;
    }

    // Down payments as "amount status direction".
    QStringList downPayments()
    {
        // Rows are not filtered by account, so an expected list of one entry also shows that no
        // other account got a payment. Type and both dates follow the direction, as in "20,00
        // TAHSİL EDİLDİ GİRİŞ 0" and then the date twice.
        QStringList out;
        dao::Query q = db().query(QStringLiteral("SELECT Miktar, Durumu, Cikis, Tipi, Tarih, TahsilatTarihi FROM tblCariHareket ORDER BY HareketID"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(dao::formatAmount(q.value(0).asCurrency(), strTutarFormat), q.value(1).asString(),
                            q.value(2).asBool() ? QStringLiteral("ÇIKIŞ") : QStringLiteral("GİRİŞ"), q.value(3).asString(),
                            q.value(4).asString(), q.value(5).asString());
        return out;
    }

    // Takes the balance from the calculation itself, independent of the text on the screen. A
    // positive result means the account owes: 32,5 here is "32,50 (B)" in txtBakiye.
    Currency engineBalance(const QString& cariId = QStringLiteral("C1"))
    {
        const failure::Result<CariBakiyeSonucu> r = CalcCariBalance(db(), cariId, kAcikBaslangic, kAcikBitis, false, false);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.value().Bakiye;
    }

    // Counts how often the title occurs in the recorded print output, which serves as the number
    // of copies because each copy carries the title once.
    int notesPrinted(const QString& title)
    {
        return int(testing_print::listing(recorded()).count(title));
    }

    // Presses F5 on the entry and runs the header dialog's part while it is shown.
    void f5(std::function<void(frmStoksuzCariHareketUst*)> inDialog)
    {
        // Queued before the key is pressed, because the dialog runs modally inside pressKey and
        // the test gets control back only after it closes. The callback therefore has to end the
        // dialog itself, with F5 or Esc.
        queueModal([inDialog](QWidget* w) {
            QApplication::setActiveWindow(w);
            // The cast is unchecked, so f5() is for cases where the header dialog is the window
            // that opens; tests expecting a message or nothing press F5 on the grid directly.
            inDialog(static_cast<frmStoksuzCariHareketUst*>(w));
        });
        pressKey(f->Grid, KeyF5);
        // The dialog took the activation; without handing it back, keys typed after f5() would
        // meet an inactive entry window.
        if (f)
            QApplication::setActiveWindow(f->window());
    }

    // Set by open() and not owned here. It does not turn null when the screen is destroyed, which
    // is why tests that close the screen watch it through a QPointer.
    frmStoksuzCariHareket* f = nullptr;
};

// Follows one sale all the way: 3 x 12,50 + 2 x 7,50 = 52,50, less 20,00 down, leaves 32,50. That
// figure has to agree in the balance calculation, on the printed note and on the screen.
TEST_F(StoksuzTest, SaleFromKeysToStoredRowsPrintedNoteAndBalance)
{
    open();
    EXPECT_EQ(f->Label31->text(), "STOKSUZ CARİ HAREKET");
    EXPECT_EQ(strToolBarKeys, (QStringList{"separator", "Cari Bul", "separator", "Kaydet", "separator", "Kapat", "separator"}));
    EXPECT_EQ(f->txtYetkili->text(), "ALİ");
    EXPECT_EQ(f->txtSemt->text(), "SEYHAN");
    EXPECT_EQ(f->dbcListe_0->currentText(), "ALİ VELİ");
    EXPECT_EQ(f->txtBakiye->text(), "0,00");
    EXPECT_EQ(ReadFirmaIni(QStringLiteral("frmStoksuzCariHareket"), QStringLiteral("tsTabs")), "1");

    // A name stored before proposes quantity 1 and its last price; the quantity typed over it
    // carries the amount along.
    type("TOHUM\r");
    EXPECT_EQ(line(1), (QStringList{"TOHUM", "1", "12,50", "12,50"}));
    EXPECT_EQ(panel(2), "1 ADET");
    EXPECT_EQ(panel(3), "BRÜT TOPLAM : 12,50");
    // Enter after a name moves to the quantity, so the next digits typed overwrite the proposed 1.
    EXPECT_EQ(f->Grid->Col(), 2);
    type("3\r\r\r");
    EXPECT_EQ(line(1), (QStringList{"TOHUM", "3", "12,50", "37,50"}));
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(2, 1));
    // A new name stays as typed and waits for its quantity and price.
    type("NAYLON\r");
    EXPECT_EQ(line(2), (QStringList{"NAYLON", "", "", ""}));
    type("2\r7,5\r");
    EXPECT_EQ(line(2), (QStringList{"NAYLON", "2", "7,50", "15,00"}));
    // The panel adds up quantities, 3 + 2, and does not count lines.
    EXPECT_EQ(panel(2), "5 ADET");
    EXPECT_EQ(panel(3), "BRÜT TOPLAM : 52,50");

    // Checks the proposals for a new document before anything is changed: sale, open account, no
    // down payment, both dates today and no printing. The copy count stays locked while nothing is
    // to be printed.
    f5([this](frmStoksuzCariHareketUst* d) {
        EXPECT_EQ(d->lblLabel_5->text(), "52,50");
        EXPECT_EQ(d->cmbText[0]->currentText(), "SATIŞ");
        EXPECT_EQ(d->cmbText[1]->currentText(), "AÇIK HESAP");
        EXPECT_EQ(d->txtFields_6->text(), "0");
        EXPECT_TRUE(d->txtFields_6->isEnabled());
        EXPECT_EQ(d->dbcText_0->currentText(), "MERKEZ KASA");
        EXPECT_EQ(d->mskText[0]->text(), dao::formatDate(QDate::currentDate()));
        EXPECT_EQ(d->mskText[2]->text(), dao::formatDate(QDate::currentDate())) << "the account has no due date";
        EXPECT_TRUE(d->optYazici[0]->isChecked());
        EXPECT_FALSE(d->txtFields_9->isEnabled());
        d->txtFields_6->setFocus();
        // Enter rewrites the typed 20 in the amount format.
        typeIn(d, "20\r");
        EXPECT_EQ(d->txtFields_6->text(), "20,00");
        // The third choice prints the delivery note and unlocks the copy count.
        d->optYazici[2]->click();
        EXPECT_TRUE(d->txtFields_9->isEnabled());
        d->txtFields_9->setText(QStringLiteral("2"));
        pressKey(d->txtFields_9, KeyF5);
    });

    const QString today = dao::isoDate(QDate::currentDate());
    EXPECT_EQ(documents(), (QStringList{"2 SATIŞ AÇIK HESAP 52,50 20,00: TOHUM x 3 @ 12,50, NAYLON x 2 @ 7,50"}));
    // On a sale the down payment is money coming in, so the row is a collection with direction
    // GİRİŞ; the purchase test expects the opposite pair.
    EXPECT_EQ(downPayments(), (QStringList{"20,00 TAHSİL EDİLDİ GİRİŞ 0 " + today + " " + today}));
    EXPECT_EQ(engineBalance(), tl(32.5));
    // Two copies of the delivery note, with the balance after the sale.
    EXPECT_EQ(notesPrinted(QStringLiteral("MAL TESLİM FİŞİ")), 2);
    const QString listing = testing_print::listing(recorded());
    EXPECT_TRUE(listing.contains("Bakiye (BORÇLU) :")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("32,50")) << listing.toStdString();
    // What was chosen in the dialog is written to the ini file for next time; the kind is the
    // index of the chosen option button.
    EXPECT_EQ(ReadFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintKind)), "2");
    EXPECT_EQ(ReadFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintCount)), "2");
    EXPECT_EQ(ReadFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::WithoutNumeric)), "0");

    // The entry keeps the account, shows its new balance and movements, and waits for the next document.
    EXPECT_EQ(f->txtFields_0->text(), "C1");
    EXPECT_EQ(f->txtBakiye->text(), "32,50 (B)");
    EXPECT_GT(rowCount(f->dbDefter), 0);
    EXPECT_EQ(line(1), (QStringList{"", "", "", ""}));
    EXPECT_EQ(panel(2), "0 ADET");
    EXPECT_EQ(panel(3), "BRÜT TOPLAM : 0,00");
    // With edit mode left on, the next F5 would replace the sale just stored instead of adding a
    // document.
    EXPECT_FALSE(f->blnEditMode);
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(1, 1));
}

TEST_F(StoksuzTest, F1FindsTheAccountAndChoosingANameLoadsIt)
{
    open({});
    // The finder is modal too, so its part has to be waiting before F1 is pressed.
    queueModal([](QWidget* w) {
        auto finder = static_cast<frmCariBul*>(w);
        // The finder fills its list from a start-up timer; looking for a row while that is still
        // pending could miss the account.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finder->tmrFormInitalize->isActive(); }));
        const int row = columnTexts(finder->grCari, 0).indexOf("C1");
        ASSERT_GE(row, 0);
        finder->grCari->setCurrentIndex(finder->grCari->model()->index(row, 0));
        pressKey(finder->grCari, KeyEnter);
    });
    pressKey(f->Grid, KeyF1);
    EXPECT_EQ(strKaynakForm, "frmStoksuzCariHareket");
    // Polled, not read at once, so the test holds whether the code arrives directly or through the
    // event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->txtFields_0->text() == "C1"; }, 5000));
    EXPECT_EQ(f->txtYetkili->text(), "ALİ");
    EXPECT_EQ(f->dbcListe_0->currentText(), "ALİ VELİ");

    // A name chosen in the list loads its account; the contact of the one before does not stay.
    f->dbcListe_0->setEditText(QStringLiteral("AYŞE YILMAZ"));
    // setEditText only changes the text, so the handler for a click in the list area is called
    // directly.
    f->dbcListe_Click(0, data::DataCombo::AreaList);
    EXPECT_EQ(f->txtFields_0->text(), "C2");
    EXPECT_EQ(f->txtYetkili->text(), "");
    EXPECT_EQ(f->txtBakiye->text(), "125,00 (A)");
    // A name that matches no account must empty the code and the balance; otherwise the lines
    // typed next would seem to belong to C2.
    f->dbcListe_0->setEditText(QStringLiteral("KİMSE"));
    f->dbcListe_Click(0, data::DataCombo::AreaList);
    EXPECT_EQ(f->txtFields_0->text(), "");
    EXPECT_EQ(f->txtBakiye->text(), "0,00");
    EXPECT_EQ(f->lblNetBakiye->text(), "NET BAKİYE");
}

// Walks through the dialog's rules for the down payment, stores a cash purchase, and then leaves a
// second dialog by Esc.
TEST_F(StoksuzTest, CashPurchaseAndTheDownPaymentRules)
{
    open();
    type("ÇUVAL\r4\r2,5\r");
    EXPECT_EQ(line(1), (QStringList{"ÇUVAL", "4", "2,50", "10,00"}));
    type("\rİP\r1\r1234,5\r");
    EXPECT_EQ(panel(3), "BRÜT TOPLAM : 1.244,50");

    f5([this](frmStoksuzCariHareketUst* d) {
        // A down payment typed under open account goes when sale or purchase is chosen again.
        d->txtFields_6->setFocus();
        typeIn(d, "100\r");
        d->cmbText[0]->setFocus();
        // Moving from sale to purchase reverses the direction of the payment, so the 100 typed
        // before is dropped, not carried over.
        pressQtKey(d->cmbText[0], Qt::Key_Down);
        EXPECT_EQ(d->cmbText[0]->currentText(), "ALIŞ");
        EXPECT_EQ(d->txtFields_6->text(), "0");
        // Cash pays the whole total at once.
        d->cmbText[1]->setFocus();
        // Under cash the down payment is by definition the total, so the field is filled and
        // locked.
        pressQtKey(d->cmbText[1], Qt::Key_Down);
        EXPECT_EQ(d->cmbText[1]->currentText(), "NAKİT");
        EXPECT_EQ(d->txtFields_6->text(), "1.244,50");
        EXPECT_FALSE(d->txtFields_6->isEnabled());
        // Going back to open account must clear the field as well as unlock it, or the full total
        // would stay as a down payment.
        pressQtKey(d->cmbText[1], Qt::Key_Up);
        EXPECT_EQ(d->txtFields_6->text(), "0");
        EXPECT_TRUE(d->txtFields_6->isEnabled());
        pressQtKey(d->cmbText[1], Qt::Key_Down);
        // Letters in the date give today; Enter moves on and stores nothing.
        d->mskText[0]->setFocus();
        // 31 February has the shape of a date but is no day in the calendar; Enter puts today in
        // its place.
        d->mskText[0]->setText(QStringLiteral("31.02.2024"));
        pressKey(d->mskText[0], KeyEnter);
        EXPECT_EQ(d->mskText[0]->text(), dao::formatDate(QDate::currentDate()));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tblStoksuzHareketUst WHERE CariID = 'C1'")), 0);
        // F5 is pressed in a combo box here and in text fields elsewhere; it stores from either.
        pressKey(d->cmbText[1], KeyF5);
    });

    const QString today = dao::isoDate(QDate::currentDate());
    EXPECT_EQ(documents(), (QStringList{"2 ALIŞ NAKİT 1.244,50 1.244,50: ÇUVAL x 4 @ 2,50, İP x 1 @ 1.234,50"}));
    EXPECT_EQ(downPayments(), (QStringList{"1.244,50 ÖDEME YAPILDI ÇIKIŞ 0 " + today + " " + today}));
    // The down payment equals the total, so a cash purchase leaves the account at zero.
    EXPECT_EQ(engineBalance(), Currency());
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(ReadFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintKind)), "0");
    EXPECT_EQ(f->txtBakiye->text(), "0,00");

    // Esc after changes stores nothing and leaves the lines.
    type("TOHUM\r");
    f5([](frmStoksuzCariHareketUst* d) {
        // The 5 is typed without Enter, so Esc has a pending edit to throw away as well.
        d->txtFields_6->setFocus();
        typeIn(d, "5");
        pressKey(d->txtFields_6, KeyEscape);
    });
    // The one document is still the cash purchase; the cancelled one added nothing.
    EXPECT_EQ(documents().size(), 1);
    EXPECT_EQ(line(1), (QStringList{"TOHUM", "1", "12,50", "12,50"}));
}

// Runs through the entry rules on one screen, so each step builds on the lines left by the one
// before.
TEST_F(StoksuzTest, GridRulesWithAndWithoutAnAccount)
{
    open({});
    go(1, 1);
    type("abc\r");
    EXPECT_EQ(line(1), (QStringList{"", "", "", ""})) << "no typing without an account";
    pressKey(f->Grid, KeyF5);
    EXPECT_TRUE(shownTexts().isEmpty());

    f->txtFields_0->setFocus();
    // A code that no account has is cleared by Enter, so the screen stays without an account.
    type("YOK\r");
    EXPECT_EQ(f->txtFields_0->text(), "");
    EXPECT_EQ(f->txtBakiye->text(), "0,00");

    f->txtFields_0->setFocus();
    type("C1\r");
    go(1, 1);
    // The letter that opens the name editor must also be its first character; "azma" typed below
    // completes it to "kazma".
    type("k");
    ASSERT_TRUE(f->dbcCell->isVisible());
    EXPECT_EQ(f->dbcCell->currentText(), "k");
    // A quantity or price that reads no one way stays in its editor until a number replaces it.
    queueAnswer(Answer::OK);
    type("azma\r5\rabc\r");
    EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage("abc"));
    // Zero is a readable number and is accepted as a price, giving 5 x 0,00 = 0,00.
    type("0\r");
    EXPECT_EQ(line(1), (QStringList{"kazma", "5", "0,00", "0,00"}));
    go(1, 2);
    queueAnswer(Answer::OK);
    type("abc\r");
    EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage("abc"));
    queueAnswer(Answer::OK);
    type("-5\r"); // a line has no sign
    EXPECT_EQ(lastShownText(), ui::negativeNumberMessage("-5"));
    // The price is cut to two decimals before it is multiplied: 1,2345 becomes 1,23 and the amount
    // is 1 x 1,23.
    type("1\r1,2345\r");
    EXPECT_EQ(line(1), (QStringList{"kazma", "1", "1,23", "1,23"}));
    go(2, 1);
    type("TOHUM\r\r\r\r");
    go(3, 1);
    type("İP\r2\r3\r");
    // 1,23 + 12,50 + 6,00 = 19,73; taking out the TOHUM line below leaves 7,23.
    EXPECT_EQ(panel(3), "BRÜT TOPLAM : 19,73");
    // "." removes the line; the lines below move up.
    go(2, 3);
    type(".");
    EXPECT_EQ(line(2), (QStringList{"İP", "2", "3,00", "6,00"}));
    EXPECT_EQ(line(3), (QStringList{"", "", "", ""}));
    EXPECT_EQ(panel(3), "BRÜT TOPLAM : 7,23");
    // In the amount column nothing opens and nothing goes.
    go(2, 4);
    type("9.");
    EXPECT_FALSE(f->txtCell->isVisible());
    EXPECT_EQ(line(2), (QStringList{"İP", "2", "3,00", "6,00"}));

    // F5 with a named line still incomplete goes to its empty cell instead of the dialog.
    go(4, 1);
    type("SAP\r");
    pressKey(f->Grid, KeyF5);
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(3, 2)) << "the lines closed up";
    EXPECT_EQ(documents().size(), 0);
    // Esc in an open editor drops that edit; Esc in the grid closes the screen.
    const QString before = cell(3, 2);
    type("2");
    ASSERT_TRUE(f->txtCell->isVisible());
    // Closing may destroy the screen, and only a QPointer can tell that safely; the checks below
    // accept either a hidden or a deleted screen.
    QPointer<frmStoksuzCariHareket> screen(f);
    pressKey(f->txtCell, KeyEscape);
    ASSERT_TRUE(screen && screen->isVisible());
    EXPECT_FALSE(f->txtCell->isVisible());
    EXPECT_EQ(cell(3, 2), before);
    pressKey(f->Grid, KeyEscape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen || !screen->isVisible(); }, 5000));
}

// The grid shows what its lines hold: the name on the left, the figures on the right.
TEST_F(StoksuzTest, TheGridShowsTheLinesItHolds)
{
    open();
    go(1, 1);
    type("kazma\r5\r2\r");
    go(2, 1);
    type("İP\r2\r3\r");
    go(1, 2);
    type(".");
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= kStoksuzColumns; ++c) {
            const QTableWidgetItem* it = f->Grid->item(r - 1, c - 1);
            EXPECT_EQ(it ? it->text() : QString(), cell(r, c)) << "row " << r << " column " << c;
        }
    ASSERT_EQ(line(1), (QStringList{"İP", "2", "3,00", "6,00"}));
    for (int c = 1; c <= kStoksuzColumns; ++c)
        EXPECT_EQ(f->Grid->item(0, c - 1)->textAlignment() & Qt::AlignHorizontal_Mask,
                  int(c == colStkAdi ? Qt::AlignLeft : Qt::AlignRight)) << "column " << c;
}

// Separates a proposed price, which follows the name, from a price typed by hand, which does not.
TEST_F(StoksuzTest, ANameTypedOverALineProposesTheNewNamesPrice)
{
    StoksuzBelge earlier;
    earlier.CariID = QStringLiteral("C2");
    earlier.Tarih = QDate(2026, 1, 6);
    // The direction is left at its default, a sale, whereas the seed is a purchase; both kinds
    // supply price proposals.
    earlier.Tutar = tl(30);
    earlier.lines = {{QStringLiteral("İLAÇ"), 1, tl(30)}};
    ASSERT_TRUE(SaveStoksuzHareket(db(), earlier).ok());
    open();
    go(1, 1);
    type("TOHUM\r");
    go(1, 2);
    type("4\r");
    EXPECT_EQ(line(1), (QStringList{"TOHUM", "4", "12,50", "50,00"}));
    go(1, 1);
    type("İLAÇ\r");
    // 12,50 was itself a proposal, so the new name's 30,00 replaces it: 4 x 30,00 = 120,00.
    EXPECT_EQ(line(1), (QStringList{"İLAÇ", "4", "30,00", "120,00"})) << "the quantity stays";
    // A name with no price of its own leaves the price to be typed; a price typed by hand stays.
    go(1, 1);
    type("SAP\r");
    // The old proposal must go even when there is none to follow it, or SAP would be sold at the
    // price of İLAÇ.
    EXPECT_EQ(line(1), (QStringList{"SAP", "4", "", ""}));
    go(2, 1);
    type("TOHUM\r");
    go(2, 3);
    type("15\r");
    go(2, 1);
    type("İLAÇ\r");
    // The hand-typed 15,00 outlives the change of name although İLAÇ would propose 30,00.
    EXPECT_EQ(line(2), (QStringList{"İLAÇ", "1", "15,00", "15,00"}));
}

// Loads a stored document over unsaved lines, removes one line, raises the down payment and stores
// it under the same number.
TEST_F(StoksuzTest, LedgerOpensAStoredDocumentAndTheEditReplacesLinesAndDownPayment)
{
    StoksuzBelge stored;
    stored.CariID = QStringLiteral("C1");
    stored.Tarih = QDate(2026, 3, 10);
    stored.Vade = QDate(2026, 4, 10);
    stored.KasaID = 1;
    stored.Referans = QStringLiteral("R-7");
    // 2 x 10 + 1 x 15 + 5 x 5 = 60; with 10 paid, the account owes 50, the balance shown after
    // loading.
    stored.Tutar = tl(60);
    stored.Pesinat = tl(10);
    stored.lines = {{QStringLiteral("A"), 2, tl(10)}, {QStringLiteral("B"), 1, tl(15)}, {QStringLiteral("C"), 5, tl(5)}};
    const qint32 id = SaveStoksuzHareket(db(), stored).value();

    // The screen is open on another account's lines when the ledger asks for the document.
    open(QStringLiteral("C2"));
    type("YABANCI\r1\r1\r");
    f->EditDocument(id);
    EXPECT_EQ(f->txtFields_0->text(), "C1");
    // Quantities loaded from the database show two decimals, unlike typed ones, which stay as
    // entered.
    EXPECT_EQ(line(1), (QStringList{"A", "2,00", "10,00", "20,00"}));
    EXPECT_EQ(line(3), (QStringList{"C", "5,00", "5,00", "25,00"}));
    EXPECT_EQ(line(4), (QStringList{"", "", "", ""}));
    EXPECT_EQ(panel(3), "BRÜT TOPLAM : 60,00");
    EXPECT_EQ(f->txtBakiye->text(), "50,00 (B)");

    go(2, 1);
    // Takes out line B, so the dialog must show 60 - 15 = 45.
    type(".");
    f5([id](frmStoksuzCariHareketUst* d) {
        // The entry hands over both the mode and the number; F5 in the dialog needs them to
        // replace the document and not add one.
        EXPECT_TRUE(d->blnEditMode);
        EXPECT_EQ(d->lngRecordNumber, id);
        EXPECT_EQ(d->lblLabel_5->text(), "45,00");
        EXPECT_EQ(d->txtFields_6->text(), "10,00");
        EXPECT_EQ(d->mskText[0]->text(), "10.03.2026");
        EXPECT_EQ(d->mskText[2]->text(), "10.04.2026");
        EXPECT_EQ(d->txtFields_2->text(), "R-7");
        d->txtFields_6->setFocus();
        typeIn(d, "15\r");
        pressKey(d->txtFields_6, KeyF5);
    });
    EXPECT_EQ(documents(), (QStringList{QStringLiteral("%1 SATIŞ AÇIK HESAP 45,00 15,00: A x 2 @ 10,00, C x 5 @ 5,00").arg(id)}));
    // One row only: the payment of 10 was replaced, not joined by a second. Its date is that of
    // the document, not today.
    EXPECT_EQ(downPayments(), (QStringList{"15,00 TAHSİL EDİLDİ GİRİŞ 0 2026-03-10 2026-03-10"}));
    EXPECT_EQ(engineBalance(), tl(30));
    EXPECT_EQ(documents(QStringLiteral("C2")).size(), 1) << "nothing stored for the lines that were dropped";
    EXPECT_FALSE(f->blnEditMode);
}

// Stored, but its lines cannot be read back: the failure is shown, and F5 again replaces the document.
TEST_F(StoksuzTest, AReadBackThatFailsNeverStoresTheDocumentTwice)
{
    open();
    type("TOHUM\r");
    f5([&](frmStoksuzCariHareketUst* d) {
        // The lines are written through a view whose price cannot be read.
        ASSERT_TRUE(db().execute("ALTER TABLE tblStoksuzHareketAlt RENAME TO tblStoksuzSatir"));
        // The smallest 64-bit integer has no positive counterpart, so abs() fails with "integer
        // overflow" whenever the price is read. It is written as a subtraction because the literal
        // without its sign would not fit an integer.
        ASSERT_TRUE(db().execute("CREATE TEMP VIEW tblStoksuzHareketAlt AS SELECT HareketID, Adi, Adet,"
                                 " abs(-9223372036854775807 - 1) AS Fiyat FROM main.tblStoksuzSatir"))
            << db().lastError().toStdString();
        // A view takes no inserts by itself. The trigger passes them to the real table, so the
        // saving succeeds and only the reading back fails.
        ASSERT_TRUE(db().execute("CREATE TEMP TRIGGER passLines INSTEAD OF INSERT ON tblStoksuzHareketAlt BEGIN"
                                 " INSERT INTO tblStoksuzSatir (HareketID, Adi, Adet, Fiyat)"
                                 " VALUES (NEW.HareketID, NEW.Adi, NEW.Adet, NEW.Fiyat); END"))
            << db().lastError().toStdString();
        queueAnswer(Answer::OK);
        pressKey(d->txtFields_9, KeyF5);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(lastShownText().contains("integer overflow")) << lastShownText().toStdString();
        EXPECT_EQ(documents().size(), 1);
        // The view has to go before the second F5, because it would keep hiding the restored
        // table.
        ASSERT_TRUE(db().execute("DROP VIEW temp.tblStoksuzHareketAlt"));
        ASSERT_TRUE(db().execute("ALTER TABLE tblStoksuzSatir RENAME TO tblStoksuzHareketAlt"));
        // The dialog must have kept the number from the first F5, otherwise this one would store a
        // second document.
        pressKey(d->txtFields_9, KeyF5);
    });
    ASSERT_EQ(documents().size(), 1);
    EXPECT_TRUE(documents().first().endsWith(": TOHUM x 1 @ 12,50")) << documents().first().toStdString();
}

// A cash box that cannot be read is a failure shown, never "no cash box": neither a new document
// (its default cash box) nor a stored one (its own) opens the dialog, and nothing is stored.
TEST_F(StoksuzTest, ACashBoxThatCannotBeReadIsShownAndTheDialogStaysShut)
{
    StoksuzBelge stored;
    stored.CariID = QStringLiteral("C1");
    stored.Tarih = QDate(2026, 3, 10);
    stored.KasaID = 1;
    stored.Tutar = tl(10);
    stored.lines = {{QStringLiteral("A"), 1, tl(10)}};
    const qint32 id = SaveStoksuzHareket(db(), stored).value();
    const QStringList before = documents();
    // Each case breaks only the column its path depends on: the default flag for a new document,
    // the cash box number for a stored one. The other columns stay readable.
    const struct {
        const char* name;
        const char* columns; // the view's columns, the one that fails to read among them
    } cases[] = {
        {"new document", "KasaID, Adi, abs(-9223372036854775807 - 1) AS DefaultKasa"},
        {"stored document", "abs(-9223372036854775807 - 1) AS KasaID, Adi, DefaultKasa"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored case comes second, and EditDocument replaces the TOHUM line left by the
        // first.
        if (qstrcmp(c.name, "stored document") == 0)
            f->EditDocument(id);
        else
            type("TOHUM\r");
        ASSERT_TRUE(db().execute("ALTER TABLE tblKasa RENAME TO tblKasaAsil"));
        ASSERT_TRUE(db().execute(QStringLiteral("CREATE TEMP VIEW tblKasa AS SELECT %1 FROM main.tblKasaAsil")
                                     .arg(QLatin1String(c.columns))))
            << db().lastError().toStdString();
        // No modal part is queued, so a dialog that did open would raise this count. It is
        // compared with its earlier value, not with zero.
        const qsizetype unexpected = ui::script::unexpected().size();
        queueAnswer(Answer::OK);
        pressKey(f->Grid, KeyF5);
        EXPECT_TRUE(lastShownText().contains("integer overflow")) << lastShownText().toStdString();
        EXPECT_EQ(ui::script::unexpected().size(), unexpected) << "the dialog opened";
        // Nothing left pending means the queued OK was used up by the error message.
        EXPECT_EQ(ui::script::pending(), 0);
        // Restored within the loop because the next case renames the same table again.
        ASSERT_TRUE(db().execute("DROP VIEW temp.tblKasa"));
        ASSERT_TRUE(db().execute("ALTER TABLE tblKasaAsil RENAME TO tblKasa"));
        EXPECT_EQ(documents(), before);
    }
}

// Presses F5 through three failures, an invalid count and two balance errors, then corrects the
// document from the entry; one document and one down payment must remain.
TEST_F(StoksuzTest, AStoppedPrintoutNeverStoresTheDocumentTwice)
{
    open();
    type("TOHUM\r");
    // The balance engine cannot read the bank movements while they are renamed.
    const QString stopBalance = QStringLiteral("ALTER TABLE tblBankaHareket RENAME TO tblBankaHareketYok");

    f5([&](frmStoksuzCariHareketUst* d) {
        d->optYazici[2]->click();
        // A count that is no number stops F5 before anything is stored.
        d->txtFields_9->setText(QStringLiteral("X"));
        queueAnswer(Answer::OK);
        pressKey(d->txtFields_9, KeyF5);
        EXPECT_EQ(lastShownText(), "Kopya sayısı 0 ile 255 arasında bir sayı olmalıdır.");
        EXPECT_EQ(documents().size(), 0);

        // The balance for the note cannot be computed: the document is stored, the dialog stays.
        d->txtFields_9->setText(QStringLiteral("1"));
        d->txtFields_6->setText(QStringLiteral("5"));
        // Breaks a step that comes after the storing: the note needs the new balance, so the
        // document is already in the database when the error shows.
        ASSERT_TRUE(db().execute(stopBalance)) << db().lastError().toStdString();
        queueAnswer(Answer::OK);
        pressKey(d->txtFields_9, KeyF5);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(documents().size(), 1);
        EXPECT_TRUE(recorded().empty());

        // F5 again stores it in its own place.
        queueAnswer(Answer::OK);
        pressKey(d->txtFields_9, KeyF5);
        EXPECT_EQ(documents().size(), 1);
        pressKey(d->txtFields_9, KeyEscape);
    });
    EXPECT_EQ(documents().size(), 1);
    // The lines stay in the entry because the dialog ended by Esc, so they can be sent again.
    EXPECT_EQ(line(1), (QStringList{"TOHUM", "1", "12,50", "12,50"}));

    // After Esc the entry's F5 corrects the stored document.
    ASSERT_TRUE(db().execute(QStringLiteral("ALTER TABLE tblBankaHareketYok RENAME TO tblBankaHareket")));
    f5([](frmStoksuzCariHareketUst* d) {
        // Though the dialog was cancelled, the document had been stored, so the entry has to
        // continue in edit mode.
        EXPECT_TRUE(d->blnEditMode);
        EXPECT_EQ(d->txtFields_6->text(), "5,00");
        EXPECT_TRUE(d->optYazici[0]->isChecked()) << "the print choice was not remembered";
        d->optYazici[2]->click();
        pressKey(d->txtFields_9, KeyF5);
    });
    EXPECT_EQ(documents(), (QStringList{"2 SATIŞ AÇIK HESAP 12,50 5,00: TOHUM x 1 @ 12,50"}));
    EXPECT_EQ(downPayments().size(), 1);
    EXPECT_EQ(notesPrinted(QStringLiteral("MAL TESLİM FİŞİ")), 1);
    // 12,50 less the 5,00 paid; a document stored twice would show a higher debt.
    EXPECT_EQ(f->txtBakiye->text(), "7,50 (B)");
}

// Opens the dialog three times on the same line with different ini values; Esc in the first two
// keeps the line for the third.
TEST_F(StoksuzTest, RememberedPrintChoiceAndTheAccountsDueDate)
{
    WriteFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintKind), QStringLiteral("2"));
    WriteFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintCount), QStringLiteral("3"));
    WriteFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::WithoutNumeric), QStringLiteral("1"));
    ASSERT_TRUE(db().execute(QStringLiteral("UPDATE tblCari SET Vade = '2026-06-30' WHERE CariID = 'C1'")));
    open();
    type("TOHUM\r");
    f5([](frmStoksuzCariHareketUst* d) {
        EXPECT_TRUE(d->optYazici[2]->isChecked());
        EXPECT_EQ(d->txtFields_9->text(), "3");
        EXPECT_TRUE(d->chkFiyatsiz->isChecked());
        EXPECT_TRUE(d->chkFiyatsiz->isEnabled());
        EXPECT_EQ(d->mskText[2]->text(), "30.06.2026");
        pressKey(d->txtFields_6, KeyEscape);
    });

    // Kind 1 is not taken over: the dialog falls back to no printing. The stored count of 3 and
    // the no-price flag are still in the ini file, yet are ignored with it.
    WriteFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintKind), QStringLiteral("1"));
    f5([](frmStoksuzCariHareketUst* d) {
        EXPECT_TRUE(d->optYazici[0]->isChecked());
        EXPECT_EQ(d->txtFields_9->text(), "1");
        EXPECT_FALSE(d->chkFiyatsiz->isChecked());
        EXPECT_FALSE(d->chkFiyatsiz->isEnabled());
        pressKey(d->txtFields_6, KeyEscape);
    });

    // A count left empty reads as one copy: the note is stored and printed once, and one is remembered.
    WriteFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintKind), QStringLiteral("2"));
    WriteFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintCount), QString());
    f5([](frmStoksuzCariHareketUst* d) {
        EXPECT_EQ(d->txtFields_9->text(), "1");
        pressKey(d->txtFields_6, KeyF5);
    });
    EXPECT_EQ(documents().size(), 1);
    EXPECT_EQ(notesPrinted(QStringLiteral("MAL TESLİM FİŞİ")), 1);
    EXPECT_EQ(ReadFirmaIni(QString::fromLatin1(SP::Section), QString::fromLatin1(SP::PrintCount)), "1");
}

// The screen refuses to stay open when no cash box exists: it shows one message and closes itself.
TEST_F(StoksuzTest, ACompanyWithoutCashBoxCannotOpenTheScreen)
{
    ASSERT_TRUE(db().execute(QStringLiteral("DELETE FROM tblKasa")));
    queueAnswer(Answer::OK);
    // open() is not used, since it would wait for the initialisation and type into a screen that
    // is closing. The QPointer copes with the screen being deleted.
    QPointer<frmStoksuzCariHareket> screen = Screens::get<frmStoksuzCariHareket>();
    screen->Show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen || !screen->isVisible(); }, 5000));
    EXPECT_EQ(lastShownText(), "Tanımlı kasa yok!");
}

} // namespace
