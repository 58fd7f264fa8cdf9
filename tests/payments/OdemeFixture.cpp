/*
 * Prepares a company database, program settings and a recording printer for the payment tests,
 * then drives the screen with key events as a user would. open() brings up the screen and fills f,
 * so it comes before the typing helpers. Results are read back from the database, the balance
 * calculation and the recorded print.
 */
#include "tests/payments/OdemeFixture.h"

#include "tests/accounts/AccountData.h"

#include "accounts/mdlCalculatings.h"
#include "platform/printer/CharPrinter.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace payments_test {

void OdemeTest::SetUp()
{
    // The base goes first because the statements below already need db().
    CompanyTest::SetUp();
    strTutarFormat = QStringLiteral("##,##0.00");
    strKaynakForm.clear();
    blnBelgeOnaylandi = false;
    intTaksitSayisi = 1;
    account_test::addAccount(db(), "C1", "ALİ ÇİFTÇİ");
    account_test::addAccount(db(), "C2", "AYŞE YILMAZ");
    // C1 stays without address and phone; the test for dashes on the receipt relies on that.
    ASSERT_TRUE(db().execute("UPDATE tblCari SET Adres = 'Köy yolu 3', Telefon = '0322 000', Aciklama = 'iyi müşteri' "
                             "WHERE CariID = 'C2'"));
    // Commission 2 and 3 days give a 1000 voucher 20,00 commission and an account date three days
    // ahead.
    ASSERT_TRUE(db().execute("INSERT INTO tblBanka (BankaID, Adi, Pos, KesintiOrani, Gun, DefaultPos) "
                             "VALUES (7, 'ZİRAAT POS', 1, 2, 3, 1)"));
    ASSERT_TRUE(db().execute("INSERT INTO tblBanka (BankaID, Adi, Pos) VALUES (8, 'HALK BANKASI', 0)"));
    printer::CharPrinter& p = printer::defaultPrinter();
    p.setOutput(printer::CharPrinter::Output::Recording);
    p.clearRecording();
    p.setPaper(QPageSize(QPageSize::A4));
}

void OdemeTest::TearDown()
{
    printer::defaultPrinter().clearRecording();
    CompanyTest::TearDown();
}

frmOdemeTahsilatKayit* OdemeTest::open(const QString& account)
{
    f = Screens::get<frmOdemeTahsilatKayit>();
    f->Show();
    QApplication::setActiveWindow(f->window());
    if (!account.isEmpty()) {
        f->txtFields[0]->setFocus();
        type(f, account + QStringLiteral("\r"));
    }
    return f;
}

void OdemeTest::type(QWidget* screen, const QString& keys)
{
    for (QChar c : keys) {
        // The target is looked up again for each character, because Enter or Tab may have moved
        // the focus.
        QWidget* target = screen->focusWidget() ? screen->focusWidget() : screen;
        if (c == u'\r')
            QTest::keyClick(target, Qt::Key_Return);
        else if (c == u'\t')
            QTest::keyClick(target, Qt::Key_Tab);
        else
            QTest::keyClicks(target, QString(c));
    }
}

void OdemeTest::fill(QWidget* box, const QString& text)
{
    box->setFocus();
    // Selecting first makes the typed text replace the old value instead of joining it.
    if (auto line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

qint64 OdemeTest::count(const QString& sql)
{
    return db().scalar(sql).asLong();
}

dao::Currency OdemeTest::balance(const QString& account)
{
    // Given money counts positive, collected money and its discount negative.
    return CalcCariBalance(db(), account, kAcikBaslangic, kAcikBitis, false, false).value().Bakiye;
}

QStringList OdemeTest::printed() const
{
    QStringList out;
    for (const printer::PrintedItem& item : printer::defaultPrinter().recorded())
        out << item.text.trimmed();
    return out;
}

} // namespace payments_test
