/*
 * Drives the invoice payment dialog with simulated input and checks what ends up in the database.
 * A test builds the invoice data, hands run() a script for the open dialog, and then reads the
 * stored rows with SQL. Confirming leaves the result in SonOdeme, and run() passes that to
 * SaveFaturaOdeme, so the rows checked come from the dialog and the engine together.
 */
#include "tests/payments/OdemeFixture.h"

#include "payments/frmCariHareketOdemeKayit.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/ui/KeyCodes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

using namespace payments_test;
using namespace testing_ui;
using dao::Currency;

namespace {

// The invoice payment dialog on its own, as the goods confirmation opens it.
class FaturaOdemeTest : public OdemeTest {
protected:
    FaturaOdemeBilgisi sale(double total)
    {
        return {QDate(2026, 4, 30), "C1", true, "MERKEZ KASA", Currency::fromDouble(total)};
    }
    // The script is queued before Ac opens the dialog, because Ac returns only once the dialog has
    // closed. The script therefore has to end with a key that closes it, F5 or Esc here.
    bool run(quint8 type, const FaturaOdemeBilgisi& fatura, const std::function<void(frmCariHareketOdemeKayit*)>& action)
    {
        queueModal([action](QWidget* w) {
            auto dialog = qobject_cast<frmCariHareketOdemeKayit*>(w);
            ASSERT_NE(dialog, nullptr);
            action(dialog);
        });
        // The dialog writes nothing; what it confirmed is written as the goods save writes it.
        const bool confirmed = frmCariHareketOdemeKayit::Ac(type, fatura);
        // This needs empty tables on entry, so a test can confirm at most one payment through
        // run().
        EXPECT_EQ(rows(), 0);
        if (confirmed) {
            EXPECT_TRUE(frmCariHareketOdemeKayit::SonOdeme.has_value());
            const OdemeSonucu written = SaveFaturaOdeme(db(), *frmCariHareketOdemeKayit::SonOdeme);
            EXPECT_TRUE(written.ok()) << written.message.toStdString();
        }
        return confirmed;
    }
    qint64 rows() { return count("SELECT COUNT(*) FROM tblCariHareket") + count("SELECT COUNT(*) FROM tblPos"); }
};

TEST_F(FaturaOdemeTest, ACardSaleRecordsVoucherInstalmentsAndCommissionOnTheDiscountedTotal)
{
    // 1.250,00 before the confirmation's discount, 1.200,00 after it: the dialog is given the latter.
    const bool recorded = run(4, sale(1200), [](frmCariHareketOdemeKayit* d) {
        // 1200 * 2 / 100 = 24, filled in before the script types anything.
        EXPECT_EQ(d->txtKesinti->text(), "24,00") << "2 % of the discounted total";
        EXPECT_EQ(d->mskText[1]->text(), dao::formatDate(QDate::currentDate().addDays(3)));
        d->chkTaksit->setChecked(true);
        d->txtTaksit->setText("3");
        d->mskText[1]->setText("15.05.2026");
        d->txtKartNo->setText("9999");
        d->SendKey(KeyF5);
    });
    EXPECT_TRUE(recorded);
    EXPECT_EQ(db().scalar("SELECT Tutar FROM tblPos").asCurrency(), Currency::fromUnits(1200));
    // Money is stored as whole ten-thousandths: 1200 / 3 = 400, which reads back as 4000000.
    EXPECT_EQ(db().scalar("SELECT group_concat(Miktar, ' ') FROM tblCariHareket").asString(), "4000000 4000000 4000000");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE Cikis = 0 AND Tipi = 3"), 3);
    // The commission is withdrawn on the day after the invoice date, 30 April, whatever the
    // instalment dates are.
    EXPECT_EQ(db().scalar("SELECT Tarih || ' ' || Cekilen FROM tblBankaHareket").asString(), "2026-05-01 240000");
}

TEST_F(FaturaOdemeTest, EscRecordsNothingAndTheCallerStoresNoInvoice)
{
    const bool recorded = run(2, sale(500), [](frmCariHareketOdemeKayit* d) {
        EXPECT_EQ(d->dbcBanka->currentText(), "İŞ BANKASI");
        EXPECT_EQ(d->cmbDurum->currentText(), "VADEDE");
        // Typed so that Esc has entered data to discard.
        d->txtBelgeNo->setText("X");
        d->SendKey(KeyEscape);
    });
    EXPECT_FALSE(recorded);
    EXPECT_EQ(rows(), 0);
}

TEST_F(FaturaOdemeTest, APurchasePaidByChequeGivesTheDealersBank)
{
    FaturaOdemeBilgisi purchase = sale(640);
    purchase.Satis = false;
    const bool recorded = run(2, purchase, [](frmCariHareketOdemeKayit* d) {
        d->dbcBanka->addItem("HALK BANKASI");
        d->dbcBanka->setCurrentIndex(d->dbcBanka->count() - 1);
        d->txtBelgeNo->setText("P-1");
        d->SendKey(KeyF5);
    });
    EXPECT_TRUE(recorded);
    // Stored Tipi is one below the dialog's type: cheque 2 becomes 1, bond 3 becomes 2, card 4
    // becomes 3.
    EXPECT_EQ(db().scalar("SELECT Tipi || ' ' || Cikis || ' ' || BankalarID || ' ' || BelgeNo || ' ' || Miktar FROM tblCariHareket")
                  .asString(),
              "1 1 8 P-1 6400000");
}

TEST_F(FaturaOdemeTest, ABondStartsWithoutABank)
{
    EXPECT_TRUE(run(3, sale(10), [](frmCariHareketOdemeKayit* d) {
        EXPECT_EQ(d->dbcBanka->currentText(), "");
        d->SendKey(KeyF5);
    }));
    // A missing bank is stored as 0; a NULL would turn the whole concatenated text into NULL.
    EXPECT_EQ(db().scalar("SELECT Tipi || ' ' || BankalarID FROM tblCariHareket").asString(), "2 0");
}

} // namespace
