/*
 * Drives the invoice layout screen as a user would, with keys, boxes and the toolbar, and checks
 * the outcome in the form, in tblFaturaAyar and in the recorded printout. Stored values are read
 * by direct query, so a save is proved by the table and not by what the form still shows. The
 * tests count on the template row's values, such as firm row 8 and column 5.
 */
#include "tests/printing/PrintFixture.h"

#include "platform/ui/KeyCodes.h"
#include "printing/MdlPrintings.h"
#include "printing/frmFaturaAyar.h"
#include "shell/Globals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace testing_print;
using namespace testing_ui;

namespace {

class FaturaAyarTest : public PrintTest {
protected:
    frmFaturaAyar* open()
    {
        auto f = Screens::get<frmFaturaAyar>();
        f->Show();
        return f;
    }
    // The column name is put into the SQL text because a bound parameter can stand for a value but
    // not for a name.
    dao::Value stored(const char* field)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM tblFaturaAyar").arg(QLatin1String(field)));
    }
};

// Open, change, save, close, open again, print: the layout comes back as saved and the invoice
// follows it.
TEST_F(FaturaAyarTest, RoundTrip)
{
    auto f = open();
    EXPECT_EQ(f->Label31->text(), "Satış Faturası Ayarı");
    EXPECT_EQ(f->Combo1->currentText(), "Tam Kağıt");
    EXPECT_EQ(f->Text[2]->text(), "8");   // firmasat
    EXPECT_EQ(f->Text[3]->text(), "5");   // firmasut
    EXPECT_EQ(f->Text[14]->text(), "19"); // CinsiSat
    EXPECT_EQ(f->Text[28]->text(), "47"); // BrutSat
    EXPECT_TRUE(f->Check[14]->isChecked());
    EXPECT_EQ(f->Text[13]->text(), "10");
    EXPECT_FALSE(f->Text[13]->isEnabled()) << "the legend is not editable";
    f->LocalToolBar();
    EXPECT_EQ(strToolBarKeys, QStringList({"separator", "Kaydet", "separator", "Kapat"}));

    // The half sheet has rows 0 to 29: the A4 totals are refused, and the focus goes to the first of them.
    f->Combo1->setCurrentText("Yarım Kağıt");
    // The answer has to be queued before F5 brings up the message. BrutSat is still at the
    // template's row 47, past the half sheet's last row 29.
    queueAnswer(Answer::OK);
    pressKey(f, KeyF5);
    EXPECT_EQ(lastShownText(),
              "BRÜT TUTAR satır yeri kağıdın dışında kalıyor. Yarım Kağıt için satır 0 ile 29 arasında olmalıdır.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f->Text[28]; }, 2000));
    EXPECT_EQ(stored("Kagit").asString(), "Tam Kağıt") << "nothing stored";

    // With these rows below 30, the save that was refused above goes through. Boxes 14 and 2 are
    // CinsiSat and firmasat, so the printout further down must use rows 12 and 4.
    const std::pair<int, const char*> rows[] = {{14, "12"}, {28, "20"}, {33, "21"}, {24, "22"},
                                                {35, "23"}, {37, "25"}, {1, "27"},  {2, "4"}};
    for (const auto& [box, text] : rows)
        f->Text[std::size_t(box)]->setText(text);
    f->Text[3]->setText("9");
    f->Check[14]->setChecked(false);
    clickToolbarButton(f, "Kaydet"); // the button does what F5 does
    // The one text is the earlier refusal; a save that succeeds shows no message.
    EXPECT_TRUE(shownTexts().size() == 1) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(stored("Kagit").asString(), "Yarım Kağıt");
    EXPECT_EQ(stored("firmasat").asInt(), 4);
    EXPECT_EQ(stored("firmasut").asInt(), 9);
    EXPECT_EQ(stored("CinsiSat").asInt(), 12);
    EXPECT_FALSE(stored("IrsaliyeSaatV").asBool());

    pressKey(f, KeyEscape);
    EXPECT_EQ(Screens::find<frmFaturaAyar>(), nullptr);
    // Esc has removed the form, so this one has to fill its boxes from the table.
    f = open();
    EXPECT_EQ(f->Combo1->currentText(), "Yarım Kağıt");
    EXPECT_EQ(f->Text[2]->text(), "4");
    EXPECT_EQ(f->Text[3]->text(), "9");
    EXPECT_EQ(f->Text[37]->text(), "25");
    EXPECT_FALSE(f->Check[14]->isChecked());
    pressKey(f, KeyEscape);

    FaturaBilgisi fatura;
    fatura.rstSatirlar = {{"ALFA 250 EC", 1, dao::Currency::fromUnits(5), dao::Currency::fromUnits(5)}};
    fatura.strFirma = "YILMAZ TARIM";
    fatura.strTarih = "15.03.2026";
    PrintFatura(fatura);
    // Without this flag the loop would also pass if the firm's name were not printed at all.
    bool firmPrinted = false;
    for (const printer::PrintedItem& it : recorded()) {
        if (it.text == "YILMAZ TARIM") {
            firmPrinted = true;
            EXPECT_EQ(it.row, 4);
            EXPECT_EQ(it.column, 9);
        }
        EXPECT_LT(it.row, 30);
    }
    EXPECT_TRUE(firmPrinted);
    // Comparing the whole list also proves that the line is printed once.
    EXPECT_EQ(rowsOf(recorded(), "ALFA 250 EC"), QList<double>{12});
    EXPECT_EQ(printer().orientation(), QPageLayout::Landscape) << "the half sheet";
}

TEST_F(FaturaAyarTest, EscDropsEditsAndAFailedSaveSaysWhy)
{
    auto f = open();
    // Row 30 fits the A4 sheet, so it is Esc and not a refusal that keeps it out of the table.
    f->Text[2]->setText("30");
    pressKey(f, KeyEscape);
    EXPECT_EQ(stored("firmasat").asInt(), 8);

    ASSERT_TRUE(db().execute(
        "CREATE TRIGGER layout_locked BEFORE UPDATE ON tblFaturaAyar BEGIN SELECT RAISE(ABORT, 'kayıt kilitli'); END"));
    f = open();
    EXPECT_EQ(f->Text[2]->text(), "8");
    f->Text[2]->setText("9");
    queueAnswer(Answer::OK);
    pressKey(f, KeyF5);
    EXPECT_TRUE(lastShownText().contains("kayıt kilitli")) << lastShownText().toStdString();
    EXPECT_EQ(ui::script::log().last().icon, ui::Icon::Critical);
    EXPECT_EQ(stored("firmasat").asInt(), 8);

    ASSERT_TRUE(db().execute("DROP TRIGGER layout_locked"));
    // The open form has already read the row, so it must be closed and opened again to meet the
    // empty table.
    ASSERT_TRUE(db().execute("DELETE FROM tblFaturaAyar"));
    pressKey(f, KeyEscape);
    f = open();
    EXPECT_TRUE(f->Text[2]->text().isEmpty()) << "no row: the boxes stay empty";
}

TEST_F(FaturaAyarTest, EnterMovesToTheNextBox)
{
    auto f = open();
    f->Text[2]->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f->Text[2]; }, 2000));
    pressKey(f->Text[2], KeyEnter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f->Text[3]; }, 2000));
    EXPECT_EQ(f->Text[2]->text(), "8") << "the Enter character reaches no box";
}

} // namespace
