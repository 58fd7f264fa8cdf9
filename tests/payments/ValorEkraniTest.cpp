/*
 * Drives the screen that lists documents by date and amount and shows their average day, weighted
 * by amount, with the date it falls on. The fixture opens the screen through its main menu entry,
 * and the tests fill the two boxes and click the buttons: index 0 adds a row, 1 removes the
 * current one, 2 empties the list. Dates are counted from the real current day, so expected
 * results are too.
 */
#include "tests/support/CompanyFixture.h"

#include "payments/frmEvrakAmortisman.h"
#include "payments/mdlValor.h"
#include "platform/ui/KeyCodes.h"
#include "shell/Globals.h"
#include "shell/mdlMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace testing_ui;

namespace {

class ValorEkraniTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        strTutarFormat = QStringLiteral("##,##0.00");
        for (const MenuEntry& e : MainMenuTable())
            if (QString::fromLatin1(e.name) == QLatin1String("mnuValor"))
                e.command();
        s = Screens::find<frmEvrakAmortisman>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(s, nullptr);
    }
    // Negative days give a past date. Nothing here checks that the row was taken; callers look at
    // the row count or the result.
    void add(int days, const QString& amount)
    {
        s->mskTarih->setText(QDate::currentDate().addDays(days).toString("dd.MM.yyyy"));
        s->txtMiktar->setText(amount);
        s->btnButtons[0]->click();
    }
    frmEvrakAmortisman* s = nullptr;
};

TEST_F(ValorEkraniTest, AddingDocumentsShowsTheAverageDaysAndItsDate)
{
    // (30 x 1000 + 10 x 3000) / 4000 = 15 days. The amount is read with or without its thousands
    // point.
    add(30, "1.000");
    add(10, "3000");
    ASSERT_EQ(s->Grid->rowCount(), 2);
    EXPECT_EQ(cellText(s->Grid, 1, 0), "2");
    EXPECT_EQ(cellText(s->Grid, 0, 2), "1.000,00");
    EXPECT_EQ(s->lblGun->text(), "Ortalama Gün : 15");
    EXPECT_EQ(s->lblTarih->text(), "Hesaplanan Tarih : " + UzunTarih(QDate::currentDate().addDays(15)));
    EXPECT_EQ(s->txtMiktar->text(), "0,00");
    EXPECT_EQ(s->mskTarih->text(), "..");

    // The first row goes, so the remaining one is renumbered from 2 to 1 and its own 10 days
    // become the average.
    s->Grid->setCurrentCell(0, 1);
    s->btnButtons[1]->click();
    EXPECT_EQ(s->Grid->rowCount(), 1);
    EXPECT_EQ(cellText(s->Grid, 0, 0), "1");
    EXPECT_EQ(s->lblGun->text(), "Ortalama Gün : 10");

    add(-20, "-3000"); // sums to zero: no result
    EXPECT_EQ(s->lblGun->text(), "Ortalama Gün : ");
    EXPECT_EQ(s->lblTarih->text(), "Hesaplanan Tarih : ");

    s->btnButtons[2]->click();
    EXPECT_EQ(s->Grid->rowCount(), 0);
    EXPECT_EQ(s->lblGun->text(), "Ortalama Gün : ");
}

TEST_F(ValorEkraniTest, EscCloses)
{
    add(10, "100");
    pressKey(s->txtMiktar, KeyEscape);
    EXPECT_EQ(Screens::find<frmEvrakAmortisman>(), nullptr);
}

TEST_F(ValorEkraniTest, AddNeedsADateAndAnAmount)
{
    s->txtMiktar->setText("100");
    // The answer must be queued before the click, because the message box opens inside it.
    queueAnswer(Answer::OK);
    s->btnButtons[0]->click();
    EXPECT_EQ(lastShownText(), "Evrak tarihi girilmemiş");
    s->mskTarih->setText("01.01.2027");
    s->txtMiktar->setText("abc");
    queueAnswer(Answer::OK);
    s->btnButtons[0]->click();
    EXPECT_EQ(lastShownText(), "Evrak tutarı girilmemiş");
    EXPECT_EQ(s->Grid->rowCount(), 0);

}

TEST_F(ValorEkraniTest, ADateBoxThatHoldsNoDateGoesBackToToday)
{
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    // Focus moves only in an active window; without this the hasFocus check below could not hold.
    QApplication::setActiveWindow(s->window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(s->window()));
    // A day February lacks, a date broken off after its day, and a day 0 in month 13.
    for (const char* typed : {"31022026", "12", "00.13.2026"}) {
        s->mskTarih->setFocus();
        // From the second round on the box holds today's date, which the typing must replace.
        s->mskTarih->selectAll();
        typeText(s->mskTarih, typed);
        pressKey(s->mskTarih, KeyEnter);
        EXPECT_EQ(s->mskTarih->text(), today) << typed << ": left by Enter";
        EXPECT_TRUE(s->txtMiktar->hasFocus());
    }

    // Added at once, without leaving the box, it is listed as today too, with its result.
    s->btnButtons[2]->click();
    s->mskTarih->setText("31.02.2026");
    s->txtMiktar->setText("5");
    s->btnButtons[0]->click();
    ASSERT_EQ(s->Grid->rowCount(), 1);
    EXPECT_EQ(cellText(s->Grid, 0, 1), today);
    EXPECT_EQ(s->lblGun->text(), "Ortalama Gün : 0");
}

} // namespace
