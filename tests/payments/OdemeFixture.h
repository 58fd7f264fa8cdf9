#pragma once

#include "tests/support/CompanyFixture.h"

#include "payments/frmOdemeTahsilatKayit.h"

#include <QString>

namespace payments_test {

// A company with two accounts, a POS bank account (ZİRAAT POS: 3 days, 2 %) and one of the dealer's
// bank accounts, the program's printer recording, and the payment screen helpers.
class OdemeTest : public testing_ui::CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the payment screen; with an account code, types it and Enter into the code box.
    frmOdemeTahsilatKayit* open(const QString& account = QStringLiteral("C1"));
    // Types into whatever has the focus on the screen ("\r" is Enter, "\t" Tab).
    void type(QWidget* screen, const QString& keys);
    // Puts the focus into a box and types there, then leaves it with Tab.
    void fill(QWidget* box, const QString& text);

    qint64 count(const QString& sql);
    dao::Currency balance(const QString& account = QStringLiteral("C1"));
    // The texts printed since the test began.
    QStringList printed() const;

    frmOdemeTahsilatKayit* f = nullptr;
};

} // namespace payments_test
