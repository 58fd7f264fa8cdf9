#pragma once

#include "tests/goods/GoodsData.h"
#include "tests/support/CompanyFixture.h"

#include "goods/frmMalHareket.h"

#include <QString>

namespace goods_test {

// A company with stock cards, accounts and purchases, and the goods entry open on it.
class MalHareketTest : public testing_ui::CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the screen and, when given, types the account code into its box followed by Enter.
    frmMalHareket* open(const QString& account = QStringLiteral("C1"));

    // Types keys one after another into whatever has the focus on the screen ("\r" is Enter).
    void type(const QString& keys);
    // Keys as a barcode scanner sends them: all queued at once, each going to whatever has the
    // focus when it arrives, so they arrive while the earlier ones are still being handled.
    void scan(const QString& keys);
    // Makes a cell current as a click on it does.
    void go(int row, int col);

    QString cell(int row, int col) const;
    GridTexts line(int row) const;
    // The line's batch, as the program sets it.
    void setBatch(int row, const QString& batch);
    QString panel(int i) const;
    // The rows that hold a code, as "code x quantity".
    QStringList lines() const;

    frmMalHareket* f = nullptr;
};

} // namespace goods_test
