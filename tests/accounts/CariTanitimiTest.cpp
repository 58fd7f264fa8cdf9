/*
 * Drives the account card and its personnel dialog by keys, typed text and clicks, then compares
 * what the boxes show with what stands in tblCari and tblPersonel. Questions and dialogs are
 * answered from a queue, so an answer or action is queued before the key or click that raises it,
 * and two messages in a row need two answers in that order. Staff details go from the dialog into
 * the global udtPersonel and reach the database when the card is saved. The card works in one of
 * two modes, a pending new account or correction of stored ones, and the mode is set before the
 * card is shown.
 */
#include "tests/accounts/AccountData.h"
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/CompanyFixture.h"

#include "accounts/frmCariTanitimi.h"
#include "accounts/frmPersonelTanitimi.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/PanelBar.h"
#include "shell/Globals.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace account_test;
using namespace testing_ui;

namespace {

// These texts are compared letter for letter with the messages shown, so a wording changed in the
// forms has to be changed here as well.
const QString kNoName = "Şu an ki bilgileri kaydetmek istiyorsanız, Cari Hesap Adını belirleyiniz. Aksi taktirde bu kaydı yapamazsınız.";
const QString kNoType = "Şu an ki bilgileri kaydetmek istiyorsanız, Cari Hesap Tipini belirleyiniz. Aksi taktirde bu kaydı yapamazsınız.";
const QString kSaveQuestion = "Bu bilgileri kaydetmek istediğinize emin misiniz?";
const QString kExisting = "Bu kodla daha önceden tanıtılmış cari hesap bulunmaktadır. Lütfen başka bir kod giriniz.";
const QString kDeleteQuestion = "Bu Cari Hesap Kaydını Silmek İstediğinize Emin misiniz ?";
const QString kNoSalary = "Şu an ki bilgileri kaydetmek istiyorsanız, Personel Maaşını belirleyiniz. Aksi taktirde bu kaydı yapamazsınız.";
const QString kNoEntryDate =
    "Şu an ki bilgileri kaydetmek istiyorsanız, Personel Giriş Tarihini belirleyiniz. Aksi taktirde bu kaydı yapamazsınız.";

class CariTanitimiTest : public CompanyTest {
protected:
    // The mode is set before Show because the card acts on it while it comes up. A new account
    // becomes pending a little later, from the event loop, so add mode waits for adding().
    // Correction mode returns without waiting.
    frmCariTanitimi* open(bool addNew)
    {
        auto card = Screens::get<frmCariTanitimi>();
        card->blnAddNewMode = addNew;
        card->Show();
        QApplication::setActiveWindow(card);
        if (addNew) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return card->adding(); }));
        }
        return card;
    }
    // Replaces the content as a user would. Taking the focus first makes the box left behind run
    // its own checks before this one is cleared, so a value refused there would pull the focus
    // back.
    void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->clear();
        typeText(box, text);
    }
    // The column name is put into the SQL text because a placeholder can stand for a value but not
    // for a name; the account code is bound.
    QString field(const QString& code, const QString& column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM tblCari WHERE CariID = ?").arg(column), {code}).asString();
    }
    int accounts() { return db().scalar("SELECT COUNT(*) FROM tblCari").asInt(); }
    // Gives the object names in toolbar order, so a comparison checks both which commands are open
    // and how they are arranged.
    QStringList enabledKeys(frmCariTanitimi* card)
    {
        QStringList out;
        for (const QAction* a : card->ToolBar->actions())
            if (!a->isSeparator() && a->isEnabled())
                out << a->objectName();
        return out;
    }
    // Saves with Yes to the question.
    void save(frmCariTanitimi* card)
    {
        // The answer has to be waiting before F5, since the question comes up while the key press
        // is still being handled.
        queueAnswer(Answer::Yes);
        pressKey(card, KeyF5);
    }
};

TEST_F(CariTanitimiTest, AddModeStoresAccountsOneAfterAnother)
{
    for (const char* code : {"7", "12A", "ABC"})
        addAccount(db(), code, QStringLiteral("ESKİ ") + code);
    auto card = open(true);
    // The proposal is one above the highest number that leads a stored code: "12A" counts as 12
    // and gives 13, "7" is lower, and "ABC" has no leading number.
    EXPECT_EQ(card->txtFields[0]->text(), "13");
    EXPECT_EQ(card->cmbHesapTipi->currentText(), "MÜŞTERİ");
    EXPECT_EQ(card->cmbFiyatGrubu->currentText(), "1");
    EXPECT_EQ(card->dtTarih->value(), QDate::currentDate());
    // A pending account has no place among the records, so the position is 0 while the total still
    // counts the three stored ones.
    EXPECT_EQ(card->lblRecords->text(), "KAYIT : 0 / 3");
    EXPECT_EQ(enabledKeys(card), QStringList({"Kaydet", "Kapat"}));

    type(card->txtFields[9], "ÇİFTÇİ İSMAİL");
    typeText(card->dbcListe[0], "ÇARŞI");
    card->txtAdres->setFocus();
    pressKey(card, KeyEnter); // Enter moves on and types no line break
    EXPECT_TRUE(card->txtAdres->toPlainText().isEmpty());
    save(card);
    EXPECT_EQ(shownTexts(), QStringList{kSaveQuestion});
    EXPECT_EQ(field("13", "Adi"), "ÇİFTÇİ İSMAİL");
    EXPECT_EQ(field("13", "Semt"), "ÇARŞI");
    EXPECT_EQ(field("13", "Tipi"), "MÜŞTERİ");
    EXPECT_EQ(field("13", "FiyatGrubu"), "1");
    EXPECT_EQ(field("13", "Silindi"), "0");
    // No date was typed; the stored Vade comes from what the card had preset.
    EXPECT_EQ(dao::dateFromStored(field("13", "Vade")), QDate::currentDate());

    // The next account is pending at once with a fresh proposal; commands on stored accounts do nothing.
    EXPECT_TRUE(card->adding());
    EXPECT_EQ(card->txtFields[0]->text(), "14");
    EXPECT_TRUE(card->txtFields[9]->text().isEmpty());
    EXPECT_TRUE(card->txtFields[0]->hasFocus());
    // The district typed for the account just saved is now offered as a choice, so the list is
    // read again after a save.
    EXPECT_NE(card->dbcListe[0]->findText("ÇARŞI"), -1);
    for (int key : {KeyF1, KeyF4, KeyF9, KeyF12, KeyPageUp, KeyPageDown})
        pressKey(card, key);
    EXPECT_TRUE(card->adding());

    type(card->txtFields[9], "BAYİ AHMET");
    card->cmbHesapTipi->setEditText("BAYİ");
    save(card);
    // Three accounts from the start plus 13 and 14. The ignored keys above added and removed
    // nothing.
    EXPECT_EQ(accounts(), 5);
    EXPECT_EQ(field("14", "Tipi"), "BAYİ");
}

TEST_F(CariTanitimiTest, EmptyTableProposesOneAndCorrectionModeDoesNothing)
{
    auto card = open(true);
    EXPECT_EQ(card->txtFields[0]->text(), "1");
    // The card is unloaded so that the next open() brings it up afresh in correction mode instead
    // of reusing the pending account.
    card->Unload();

    card = open(false);
    // Waiting for the start timer matters here: checked earlier, adding() could be false just
    // because the timer had not fired yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card->tmrInitalize->isActive(); }));
    EXPECT_FALSE(card->adding());
    for (int key : {KeyF4, KeyF9, KeyF12, KeyPageUp, KeyPageDown})
        pressKey(card, key);
    queueAnswer(Answer::OK);
    // With no record to correct, F5 still runs the checks and stops at the empty name, so no row
    // is written.
    pressKey(card, KeyF5);
    EXPECT_EQ(shownTexts(), QStringList{kNoName});
    EXPECT_EQ(accounts(), 0);
}

TEST_F(CariTanitimiTest, ChecksComeInOrderBeforeTheQuestion)
{
    auto card = open(true);
    // Code and name are both empty now, and the complaint is about the name: an empty code is no
    // error of its own.
    card->txtFields[0]->clear();
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5);
    EXPECT_EQ(lastShownText(), kNoName);
    EXPECT_TRUE(card->txtFields[9]->hasFocus());

    type(card->txtFields[9], "ALİ");
    // This differs from the type PERSONEL in its letter case alone and is still refused, so types
    // have to match exactly. The price level 5 set next raises no message; it is quietly put back
    // to 1.
    card->cmbHesapTipi->setEditText("Personel");
    card->cmbFiyatGrubu->setEditText("5");
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5);
    EXPECT_EQ(lastShownText(), kNoType);
    EXPECT_TRUE(card->cmbHesapTipi->hasFocus());
    EXPECT_EQ(card->txtFields[0]->text(), "ALİ"); // the empty code took the name

    // No to the question stores nothing; the corrected price level stays in its box.
    card->cmbHesapTipi->setEditText("KOMİSYONCU");
    queueAnswer(Answer::No);
    pressKey(card, KeyF5);
    EXPECT_EQ(lastShownText(), kSaveQuestion);
    EXPECT_EQ(card->cmbFiyatGrubu->currentText(), "1");
    EXPECT_EQ(accounts(), 0);

    // The No above left the boxes as they were, so the same entry can be saved at once, under the
    // code taken from the name.
    save(card);
    EXPECT_EQ(field("ALİ", "FiyatGrubu"), "1");
    EXPECT_EQ(field("ALİ", "Tipi"), "KOMİSYONCU");
}

TEST_F(CariTanitimiTest, DuplicateCodeKeepsWhatWasTypedAndReturnsToTheCode)
{
    addAccount(db(), "B2", "VAR OLAN");
    auto card = open(true);
    type(card->txtFields[0], "B2");
    type(card->txtFields[9], "YENİ HESAP");
    type(card->txtFields[5], "0246 111");
    // Two answers in order: Yes for the save question, OK for the message about the taken code.
    // The duplicate is thus reported after the user has agreed to save.
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5);
    EXPECT_EQ(shownTexts(), (QStringList{kSaveQuestion, kExisting}));
    EXPECT_EQ(field("B2", "Adi"), "VAR OLAN");
    EXPECT_TRUE(card->adding());
    EXPECT_EQ(card->txtFields[9]->text(), "YENİ HESAP");
    EXPECT_EQ(card->txtFields[5]->text(), "0246 111");
    EXPECT_TRUE(card->txtFields[0]->hasFocus());

    // Changing the code is enough for the second attempt; the phone number stored below is the one
    // typed before the refusal.
    type(card->txtFields[0], "B3");
    save(card);
    EXPECT_EQ(field("B3", "Telefon"), "0246 111");
}

TEST_F(CariTanitimiTest, CorrectionBrowsingAndBoxRules)
{
    addAccount(db(), "1", "AHMET");
    addAccount(db(), "2", "BEKİR");
    auto card = open(false);
    EXPECT_EQ(card->txtFields[9]->text(), "AHMET");
    EXPECT_EQ(card->lblRecords->text(), "KAYIT : 1 / 2");
    EXPECT_TRUE(card->txtFields[0]->isReadOnly()); // a stored account keeps its code
    // Paging stops at both ends without wrapping: Page Up on the first record stays there, and of
    // the two Page Downs below the second has no effect.
    pressKey(card, KeyPageUp);
    EXPECT_EQ(card->txtFields[9]->text(), "AHMET");
    pressKey(card, KeyPageDown);
    pressKey(card, KeyPageDown);
    EXPECT_EQ(card->lblRecords->text(), "KAYIT : 2 / 2");
    // Searching for an unknown account leaves the card on the record it was showing.
    card->FindPerson("YOK");
    EXPECT_EQ(card->txtFields[9]->text(), "BEKİR");

    // Letters in a rate are refused and keep the focus; an impossible date becomes today when the
    // box is left.
    type(card->txtFields[4], "ÜÇ");
    queueAnswer(Answer::OK);
    card->txtFields[9]->setFocus();
    EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage("ÜÇ"));
    EXPECT_TRUE(card->txtFields[4]->hasFocus());
    // A readable number has to be put back, because the box keeps the focus while its content is
    // refused and the steps below need to leave it.
    type(card->txtFields[4], "0");
    // A balance limit and the interest rates take no sign.
    for (int i : {12, 4, 11}) {
        // The earlier content is restored at the end of the turn; with "-1" still in the box the
        // focus could not move on, and the next turn would fail for the wrong reason.
        const QString before = card->txtFields[i]->text();
        type(card->txtFields[i], "-1");
        queueAnswer(Answer::OK);
        card->txtFields[9]->setFocus();
        EXPECT_EQ(lastShownText(), ui::negativeNumberMessage("-1")) << i;
        EXPECT_TRUE(card->txtFields[i]->hasFocus()) << i;
        type(card->txtFields[i], before);
    }
    // February has no 31st. Unlike a bad number this raises no message, and the focus is allowed
    // to leave.
    type(card->txtFields[10], "31.02.2025");
    card->txtFields[9]->setFocus();
    EXPECT_EQ(card->txtFields[4]->text(), "0");
    EXPECT_EQ(card->txtFields[10]->text(), dao::formatDate(QDate::currentDate()));
    // The comma is the decimal sign on the card, while the stored value reads 0.5.
    type(card->txtFields[12], "0,5");
    type(card->txtFields[9], "BEKİR USTA");
    save(card);
    EXPECT_EQ(field("2", "Adi"), "BEKİR USTA");
    EXPECT_EQ(field("2", "AylikFaiz"), "0");
    EXPECT_EQ(field("2", "GunlukFaiz"), "0.5");
    EXPECT_EQ(card->txtFields[9]->text(), "BEKİR USTA");

    // Unsaved changes are dropped when moving on.
    type(card->txtFields[9], "KAYDEDİLMEDİ");
    pressKey(card, KeyPageUp);
    pressKey(card, KeyPageDown);
    EXPECT_EQ(card->txtFields[9]->text(), "BEKİR USTA");
}

TEST_F(CariTanitimiTest, DeleteAsksAndLeavesMovementsAndDetails)
{
    // The first account gets a personnel row and a money movement, so that the counts at the end
    // show whether a delete reaches beyond tblCari.
    addAccount(db(), "1", "AHMET", "PERSONEL");
    addPersonel(db(), "1", 1000, QDate(2024, 1, 1));
    addMoney(db(), "1", QDate(2025, 1, 1), 0, false, 10);
    addAccount(db(), "2", "BEKİR");
    auto card = open(false);
    // F4 deletes when pressed alone. With Shift or Ctrl held not even the question appears.
    pressKey(card, KeyF4, ShiftMask);
    pressKey(card, KeyF4, CtrlMask);
    EXPECT_TRUE(shownTexts().isEmpty());
    queueEnter(); // Hayır by default
    pressKey(card, KeyF4);
    EXPECT_EQ(lastShownText(), kDeleteQuestion);
    EXPECT_EQ(accounts(), 2);
    queueAnswer(Answer::Yes);
    pressKey(card, KeyF4);
    EXPECT_EQ(accounts(), 1);
    // After the delete the card moves to the account that remains and the record counter follows.
    EXPECT_EQ(card->txtFields[9]->text(), "BEKİR");
    EXPECT_EQ(card->lblRecords->text(), "KAYIT : 1 / 1");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblPersonel").asInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblCariHareket").asInt(), 1);
}

TEST_F(CariTanitimiTest, StatusBarShowsTheBalanceWithInterest)
{
    const QDate today = QDate::currentDate();
    // The rate is 0.5 % a day. The goods fell due ten days ago and were paid today, so 100 x 0.005
    // x 10 gives 5,00 of interest; 100 - 100 + 5 leaves 5,00 on the debit side. The two totals on
    // the bar leave the interest out.
    addAccount(db(), "1", "AHMET", "MÜŞTERİ", 0.5);
    addGoods(db(), "1", today.addDays(-10), today.addDays(-10), true, 0, {{1, 100, 0, false}});
    addMoney(db(), "1", today, 0, false, 100);
    addAccount(db(), "2", "BEKİR");
    auto card = open(false);
    EXPECT_EQ(card->stbBar->panelText(1), "BORÇ TOPLAMI : 100,00");
    EXPECT_EQ(card->stbBar->panelText(2), "ALACAK TOPLAMI : 100,00");
    EXPECT_EQ(card->stbBar->panelText(3), "NET BAKİYE (B) : 5,00");
    // The interest is also left in the global curVadeFarki, apart from the net figure on the bar.
    EXPECT_EQ(curVadeFarki, dao::Currency::fromUnits(5));
    pressKey(card, KeyPageDown);
    // A balance of exactly zero is shown with (A) here, so the letter alone does not prove a
    // credit.
    EXPECT_EQ(card->stbBar->panelText(3), "NET BAKİYE (A) : 0,00");

    // A new account being typed has no totals: none of the account shown before.
    pressKey(card, KeyPageUp);
    // Switches the open card to a new account without showing it again. ApplyMode takes effect at
    // once, so no wait is needed. Paging back first puts a balance other than zero on the bar,
    // which makes the emptied panels meaningful.
    card->blnAddNewMode = true;
    card->ApplyMode();
    ASSERT_TRUE(card->adding());
    for (int panel = 1; panel <= 3; ++panel)
        EXPECT_EQ(card->stbBar->panelText(panel), "") << panel;
}

TEST_F(CariTanitimiTest, StaffDetailsAreStoredWithTheNewAccount)
{
    addAccount(db(), "1", "AHMET");
    auto card = open(true);
    EXPECT_FALSE(card->pcbPersonel->isVisible());
    card->cmbHesapTipi->setEditText("PERSONEL");
    // Choosing PERSONEL starts a timer, and the button appears when it has run. Choosing another
    // type hides the button and stops the timer at once, so a late tick cannot bring it back.
    EXPECT_TRUE(card->tmrPersonel->isActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->pcbPersonel->isVisible(); }, 3000));
    card->cmbHesapTipi->setEditText("MÜŞTERİ");
    EXPECT_FALSE(card->pcbPersonel->isVisible());
    EXPECT_FALSE(card->tmrPersonel->isActive());
    card->cmbHesapTipi->setEditText("PERSONEL");

    type(card->txtFields[9], "USTA");
    queueModal([](QWidget* w) {
        auto dialog = static_cast<frmPersonelTanitimi*>(w);
        dialog->dbcListe[0]->setEditText("TEZGAHTAR");
        // The dot groups thousands, so this is 3500 and not three and a half.
        dialog->txtFields[5]->setText("3.500");
        dialog->mskFields[0]->setText("01.02.2024");
        dialog->cmdTamam->click();
    });
    card->pcbPersonel->click();
    // OK in the dialog fills udtPersonel; the row in tblPersonel is written by the save below,
    // under the new account's code 2.
    EXPECT_EQ(udtPersonel.Maasi, dao::Currency::fromUnits(3500));
    save(card);
    EXPECT_EQ(db().scalar("SELECT Maasi FROM tblPersonel WHERE CariID = '2'").asCurrency(), dao::Currency::fromUnits(3500));
    // The note was left empty in the dialog and is stored as "-".
    EXPECT_EQ(db().scalar("SELECT Gorevi || '/' || Aciklama FROM tblPersonel WHERE CariID = '2'").asString(), "TEZGAHTAR/-");
    // The next new account starts without details.
    EXPECT_TRUE(udtPersonel.Gorevi.isEmpty());
}

using CariMenuTest = mainwindow_test::LoggedInTest;

TEST_F(CariMenuTest, MenuOpensTheCardInEitherMode)
{
    addAccount(db(), "1", "AHMET");
    main->menuItem("mnuCariHesapTanitimi")->trigger();
    auto card = Screens::find<frmCariTanitimi>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->adding(); }));
    EXPECT_EQ(main->windowTitle(), "Velmora - [CARİ HESAP TANITIMI]");
    EXPECT_EQ(card->txtFields[0]->text(), "2");

    // Correction mode on the open card drops the pending account; new-card mode starts one again.
    main->menuItem("mnuCariHesapDuzeltme")->trigger();
    EXPECT_FALSE(card->adding());
    EXPECT_EQ(card->txtFields[9]->text(), "AHMET");
    main->menuItem("mnuCariHesapTanitimi")->trigger();
    EXPECT_TRUE(card->adding());
    // Both menu entries work on the same card; switching the mode opens no second one.
    EXPECT_EQ(Screens::all().size(), 1);
}

class PersonelTanitimiTest : public CariTanitimiTest {
protected:
    frmPersonelTanitimi* dialog = nullptr;

    // The card on a staff account; the dialog loaded as the personnel button opens it.
    void SetUp() override
    {
        // The base set-up comes first because the rows below need its database. Account 1 has a
        // personnel row with a leaving date; account 2 is staff too but has none, which gives the
        // empty dialog.
        CariTanitimiTest::SetUp();
        addAccount(db(), "1", "AHMET", "PERSONEL");
        addPersonel(db(), "1", 3000, QDate(2024, 1, 1), "2025-01-31");
        addAccount(db(), "2", "BEKİR", "PERSONEL");
        open(false);
    }
    // Runs the action while the dialog is open and returns after it has closed, so udtPersonel can
    // be checked right after the call. The action itself has to close the dialog, by OK, Unload or
    // Esc.
    void withDialog(const std::function<void(frmPersonelTanitimi*)>& action)
    {
        queueModal([action](QWidget* w) { action(static_cast<frmPersonelTanitimi*>(w)); });
        Screens::get<frmCariTanitimi>()->pcbPersonel->click();
    }
};

TEST_F(PersonelTanitimiTest, RequiredFieldsInOrder)
{
    pressKey(Screens::get<frmCariTanitimi>(), KeyPageDown); // no details stored
    withDialog([](frmPersonelTanitimi* d) {
        EXPECT_TRUE(d->txtFields[5]->text().isEmpty());
        queueAnswer(Answer::OK);
        // The salary is checked before the entry date. The empty duty raises no message: it is
        // filled with "-" even though OK is refused.
        d->cmdTamam->click();
        EXPECT_EQ(lastShownText(), kNoSalary);
        EXPECT_EQ(d->dbcListe[0]->currentText(), "-");
        d->txtFields[5]->setText("1000");
        d->mskFields[0]->setText("31.02.2024");
        queueAnswer(Answer::OK);
        d->cmdTamam->click();
        EXPECT_EQ(lastShownText(), kNoEntryDate);
        EXPECT_TRUE(d->isVisible());
        // Closes without OK, so neither the salary typed nor the "-" filled in reaches
        // udtPersonel.
        d->Unload();
    });
    EXPECT_TRUE(udtPersonel.Gorevi.isEmpty()); // nothing changed
}

TEST_F(PersonelTanitimiTest, SalaryGroupsAsTypedAndLeavingDateStays)
{
    withDialog([](frmPersonelTanitimi* d) {
        // A stored salary is loaded without grouping; the dot comes in as digits are typed, here
        // with the fourth one, when 150 becomes 1.500.
        EXPECT_EQ(d->txtFields[5]->text(), "3000");
        EXPECT_EQ(d->mskFields[1]->text(), "31.01.2025");
        d->txtFields[5]->setFocus();
        d->txtFields[5]->clear();
        QStringList shown;
        for (const char* digit : {"1", "5", "0", "0"}) {
            typeText(d->txtFields[5], digit);
            shown << d->txtFields[5]->text();
        }
        EXPECT_EQ(shown, (QStringList{"1", "15", "150", "1.500"}));
        d->mskFields[1]->clear(); // an emptied leaving date keeps the one held
        d->cmdTamam->click();
    });
    EXPECT_EQ(udtPersonel.Maasi, dao::Currency::fromUnits(1500));
    EXPECT_EQ(udtPersonel.CikisTarihi, QDate(2025, 1, 31));
    EXPECT_EQ(udtPersonel.Aciklama, "-");

    // Esc leaves the details as they were.
    withDialog([](frmPersonelTanitimi* d) {
        d->txtFields[5]->setText("9");
        pressKey(d, KeyEscape);
    });
    EXPECT_EQ(udtPersonel.Maasi, dao::Currency::fromUnits(1500));
}

} // namespace
