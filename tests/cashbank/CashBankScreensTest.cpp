/*
 * Drives the cash and bank screens with scripted keys, clicks and edits against a test company's
 * database, then compares stored rows, message texts, grid columns, totals and report formulas
 * with exact values. A test seeds rows first, opens a screen through the fixture, queues the
 * answers its message boxes will need, and only then sends the key that raises them. The database,
 * the screen registry, the message log and the single report object are shared by the steps of a
 * test, so a later check often rests on what an earlier step left there. Totals and printouts are
 * finished after the key returns, so reading them goes through helpers that wait.
 */
#include "tests/cashbank/CashBankData.h"
#include "tests/support/CompanyFixture.h"

#include "cashbank/FrmKasaIslemListesi.h"
#include "cashbank/KasaDispatch.h"
#include "cashbank/frmBankaDefteri.h"
#include "cashbank/frmBankaTanitimi.h"
#include "cashbank/frmBankaYeniHareket.h"
#include "cashbank/frmGelirGiderKaydi.h"
#include "cashbank/frmGunlukKasaRaporu.h"
#include "cashbank/frmKasaIslemleri.h"
#include "cashbank/frmKasaTanitimi.h"
#include "cashbank/mdlBanka.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/ui/ColumnFit.h"
#include "platform/data/RecordSource.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/LayoutCheck.h"
#include "shell/mdlGenel.h"
#include "tests/support/UiHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <limits>

using namespace cashbank_test;
using namespace testing_ui;
using dao::Currency;

namespace {

// Compared as a whole string with the message a locked card shows, so a change of wording on the
// cards has to be made here too.
const QString kLocked = "Bu işlemi yapabilmeniz için önce kayıt kilidini açmanız gerekmektedir.";
// A fixed day keeps dates inside expected texts, such as 10.06.2025 in the report criteria, the
// same on every run.
const QDate kGun(2025, 6, 10);

// Gives the tests the company database with the report files in place, and clears the state that
// lives outside a screen when a test ends: running work, the report preview and the registered
// payment opener.
class CashBankScreensTest : public CompanyTest {
protected:
    // The base goes first, because the lines below already use its program folder and database. A
    // failed ASSERT in here keeps the test body from running.
    void SetUp() override
    {
        CompanyTest::SetUp();
        const QDir reports(programFolder() + "/Reports");
        // mkpath also succeeds when the folder is already there, so this fails only if it cannot
        // be made.
        ASSERT_TRUE(reports.mkpath("."));
        // QFile::copy does not overwrite, so the folder must not hold these reports yet. A new
        // report that a test prints has to be added to this list.
        for (const char* name : {"rptBankaGenel.rpt", "rptkasadefteri.rpt", "rptBankaDefteri.rpt", "rptGunSonuRaporu.rpt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/assets/Reports/") + name, reports.filePath(name)));
        ASSERT_TRUE(db().execute("INSERT INTO tblCari (CariID, Adi) VALUES ('C1', 'ALİ VELİ')"));
    }
    // A total of a ledger, shown once its list is painted.
    static QString figure(const QLabel* label)
    {
        // Runs the event loop until the label has some text. The wait is for any text, not for a
        // changed one, so a label that already shows a figure returns at once. On a timeout the
        // test is marked as failed and the empty text is returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !label->text().isEmpty(); }));
        return label->text();
    }
    void TearDown() override
    {
        // Work started by a printout may still be running when the test body ends; it has to
        // finish before the preview is closed and the base takes the company down.
        EXPECT_TRUE(testing_ui::waitForWorkEnd());
        if (RptGenel().lastPreview())
            RptGenel().lastPreview()->close();
        // The opener a test registers can capture its local variables by reference, as the cash
        // ledger test does. Those are gone once the test returns, so the opener must not outlive
        // it.
        SetPaymentOpener({});
        CompanyTest::TearDown();
    }
    // Fetches the screen from the registry rather than constructing it, so Screens::find sees the
    // same object. After a screen has closed itself, its old pointer must not be used; call this
    // again for a new one.
    template <class T>
    T* open()
    {
        T* s = Screens::get<T>();
        s->Show();
        // Qt gives keyboard focus only to widgets of the active window, so hasFocus and
        // focusWidget checks depend on this call.
        QApplication::setActiveWindow(s);
        return s;
    }
    // Reads the first value of the result as a number, so the statement should yield a single one,
    // such as a COUNT.
    qint64 count(const QString& sql) { return db().scalar(sql).asLong(); }
    // Waits for the printout's work before reading, because F9 returns before the formulas are
    // sure to be set. Slot 0 holds the criteria line; the meaning of the others depends on the
    // report.
    QString formula(int slot)
    {
        EXPECT_TRUE(testing_ui::waitForWorkEnd());
        return RptGenel().formula(slot);
    }
};

// ---------------------------------------------------------------- cards

TEST_F(CashBankScreensTest, BankCardLockDefaultsAndPosFrame)
{
    // ZİRAAT is stored before AKBANK although it sorts after it, so stored order and name order
    // give different lists and the checks can tell them apart.
    addBanka(db(), 1, "ZİRAAT BANKASI", "111");
    addBanka(db(), 2, "AKBANK", "222");
    // In binary floating point 0.1 + 0.2 is 0.30000000000000004, not 0.3. A filter built from a
    // rounded text would find no row, which is what the F7 step further down relies on.
    ASSERT_TRUE(db().execute("UPDATE tblBanka SET Pos = 1, DefaultPos = 1, DefaultBanka = 1, KesintiOrani = 0.1 + 0.2 WHERE BankaID = 2"));
    auto card = open<frmBankaTanitimi>();
    EXPECT_EQ(columnTexts(card->grBanka, 1), (QStringList{"ZİRAAT BANKASI", "AKBANK"})); // as stored
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->lblRecords->text() == "KAYIT : 1 / 2"; }));
    EXPECT_FALSE(card->fraPos->isEnabled());
    card->datBanka->moveTo(1); // a POS account: its frame and default button are open
    EXPECT_TRUE(card->fraPos->isEnabled());
    EXPECT_TRUE(card->chkDefault[0]->isChecked());
    // One answer for each message expected below: three keys and two buttons. The comparison with
    // a list of exactly five texts also fails on a missing or an extra message.
    for (int i = 0; i < 5; ++i)
        queueAnswer(Answer::OK);
    for (int key : {KeyF3, KeyF4, KeyF5})
        pressKey(card, key);
    card->cmdDefault[0]->click();
    card->cmdDefault[1]->click();
    EXPECT_EQ(shownTexts(), QStringList(5, kLocked));

    // F7 on the commission rate binds the stored number, so it matches exactly.
    card->grBanka->setCol(10);
    card->grBanka->setFocus();
    // F7 filters by the value in the grid's current cell, here column 10 of AKBANK, the row the
    // card was moved to. ZİRAAT has another rate and drops out.
    pressKey(card->grBanka, KeyF7);
    EXPECT_EQ(columnTexts(card->grBanka, 1), QStringList{"AKBANK"});
    emit card->grBanka->HeadClick(4);
    pressKey(card, KeyF9);
    // The rate is printed with all 17 significant digits, the form that reads back as the same
    // double. The sort by column 4 appears under its field name.
    EXPECT_EQ(formula(0), "Criteria=\"SÜZME : KesintiOrani=0.30000000000000004 SIRALAMA : HesapNo\"");
    // The report's preview goes: the card takes the keys that follow.
    if (RptGenel().lastPreview())
        RptGenel().lastPreview()->close();
    QApplication::setActiveWindow(card->window());

    // Unlocking lists every account by name, whatever the filter.
    card->optLocking[1]->click();
    EXPECT_EQ(columnTexts(card->grBanka, 1), (QStringList{"AKBANK", "ZİRAAT BANKASI"}));
    // The list is now in name order, so index 1 is ZİRAAT with BankaID 1. The edits that follow go
    // to that account.
    card->datBanka->moveTo(1);
    // The flags take no keys (nor clicks, which go through them): only their buttons set them.
    for (QCheckBox* flag : card->chkDefault) {
        EXPECT_EQ(flag->focusPolicy(), Qt::NoFocus) << flag->objectName().toStdString();
        EXPECT_TRUE(flag->testAttribute(Qt::WA_TransparentForMouseEvents)) << flag->objectName().toStdString();
    }
    card->chkDefault[1]->setChecked(true); // a tick by hand is not stored
    card->txtFields[8]->setText("yüzde");
    // setText does not emit editingFinished, which Qt sends on Enter or when the focus leaves, so
    // the test emits it to run the field's check. Text that is not a number is emptied.
    emit card->txtFields[8]->editingFinished();
    EXPECT_EQ(card->txtFields[8]->text(), "");
    card->txtFields[8]->setText("2,5");
    emit card->txtFields[8]->editingFinished();
    pressKey(card, KeyF5);
    // The single default is still AKBANK's from the seed: saving ZİRAAT with its flag ticked by
    // hand did not add a second one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBanka WHERE DefaultBanka"), 1);
    // The comma is read as the decimal sign, so 2,5 is stored as 2.5.
    EXPECT_EQ(db().scalar("SELECT KesintiOrani FROM tblBanka WHERE BankaID = 1").asDouble(), 2.5);
    card->chkPos->setChecked(true);
    // The frame follows the tick at once, before the account is saved.
    EXPECT_TRUE(card->fraPos->isEnabled());

    card->cmdDefault[1]->click(); // ZİRAAT becomes the only default bank account
    // group_concat lists the ids of the flagged rows, so the text "1" proves both that ZİRAAT got
    // the flag and that AKBANK lost it.
    EXPECT_EQ(db().scalar("SELECT group_concat(BankaID) FROM tblBanka WHERE DefaultBanka").asString(), "1");
    EXPECT_EQ(columnTexts(card->grBanka, 1), QStringList{"AKBANK"}); // the filter stays
    // F10 lifts the F7 filter. Without it the list would hold AKBANK alone and there would be no
    // row at index 1 to move to.
    pressKey(card, KeyF10);
    card->datBanka->moveTo(1);
    card->cmdDefault[0]->click();
    EXPECT_EQ(db().scalar("SELECT group_concat(BankaID) FROM tblBanka WHERE DefaultPos").asString(), "1");

    // Enter on a "..." that Tab brought the focus to presses it, as a click does.
    card->datBanka->moveTo(0);
    const QString current = card->datBanka->value("BankaID").asString();
    // ZİRAAT is already the default bank, so pressing the button on it would change nothing and
    // prove nothing. The account shown has to be the other one.
    ASSERT_NE(current, "1");
    card->cmdDefault[1]->setFocus(Qt::TabFocusReason);
    pressKey(card->cmdDefault[1], KeyEnter);
    EXPECT_EQ(db().scalar("SELECT group_concat(BankaID) FROM tblBanka WHERE DefaultBanka").asString(), current);
    // Enter must press the button without also moving the focus on to the next control.
    EXPECT_EQ(QApplication::focusWidget(), card->cmdDefault[1]);
}

// The list of accounts takes the height the card's boxes leave: several rows in a 1024 x 768 window.
TEST_F(CashBankScreensTest, BankCardShowsItsListOfAccountsOnASmallScreen)
{
    // Rows are needed for the measurement itself: the height of row 0 is the divisor when the
    // visible rows are counted.
    for (int i = 1; i <= 8; ++i)
        addBanka(db(), i, QString("BANKA %1 ÇARŞI ŞUBESİ").arg(i), QString::number(i));
    auto card = open<frmBankaTanitimi>();
    // A window has to be in its normal state to take the size set next.
    card->showNormal();
    card->resize(1016, 600); // what a maximised screen gets under the menu and toolbar of 1024 x 768
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
    const int rowHeight = card->grBanka->rowHeight(0);
    // Integer division counts whole rows: a viewport of 130 px with rows of 24 px gives 5. The
    // layout settles over several events after the resize, hence the wait of up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->grBanka->viewport()->height() / rowHeight >= ui::kLeastGridRows; }, 3000))
        << card->grBanka->viewport()->height() << " px for rows of " << rowHeight;
    EXPECT_LE(card->height(), 600) << "the card fits";
    // Each finding is reported as its own failure with the control's name, so one run shows them
    // together. An empty list passes.
    for (const ui::LayoutFinding& f : ui::LayoutFindings(card))
        ADD_FAILURE() << f.control.toStdString() << ": " << f.what.toStdString();
}

// Long manager and contact names give way, so that the bank's whole name on one line and the
// account number are in view in a 1024 x 768 window with five rows or more, and the list is not
// cut at its right edge.
TEST_F(CashBankScreensTest, BankCardListShowsTheAccountNumberBesideLongNames)
{
    // Both texts are long on purpose, so that the name and account columns compete with the
    // manager and contact columns for the width.
    addBanka(db(), 1, "TÜRKİYE CUMHURİYETİ ZİRAAT BANKASI ÖDEMİŞ ŞUBESİ", "TR98 0001 0098 7654 3210 9876 54");
    ASSERT_TRUE(db().execute("UPDATE tblBanka SET Mudur = 'ABDÜLKADİR MEHMET ALİ KARADENİZLİOĞLU', "
                             "Yetkili = 'ZEYNEP GÜLSÜM ÇAKIROĞLU KARAKAYA', "
                             "Adres = 'CUMHURİYET MAHALLESİ ATATÜRK CADDESİ NO 45 ÖDEMİŞ İZMİR'"));
    auto card = open<frmBankaTanitimi>();
    card->showNormal();
    card->resize(1016, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
    // The checks below address columns by number. If the column order changed, they would measure
    // another field without noticing, so the test stops here instead.
    ASSERT_EQ(card->grBanka->columnField(4), "HesapNo");
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInView(card->grBanka, 4); }, 3000))
        << card->grBanka->horizontalHeader()->sectionPosition(4) << " + " << card->grBanka->columnWidth(4) << " in "
        << card->grBanka->viewport()->width();
    // Being in view is not enough: a column can lie inside the viewport and still be too narrow
    // for its text, so the text is measured against the column width as well.
    EXPECT_FALSE(ui::ColumnFit::isCut(card->grBanka, cellText(card->grBanka, 0, 4), card->grBanka->columnWidth(4)));
    EXPECT_FALSE(ui::ColumnFit::isCut(card->grBanka, cellText(card->grBanka, 0, 1), card->grBanka->columnWidth(1)))
        << card->grBanka->columnWidth(1) << " px";
    EXPECT_TRUE(wholeInView(card->grBanka, 1));
    EXPECT_GE(card->grBanka->viewport()->height() / card->grBanka->rowHeight(0), ui::kLeastGridRows)
        << card->grBanka->viewport()->height() << " px for rows of " << card->grBanka->rowHeight(0);
    for (const ui::LayoutFinding& f : ui::LayoutFindings(card))
        ADD_FAILURE() << f.control.toStdString() << ": " << f.what.toStdString();
}

// F5 refuses in two ways. With no record begun it shows a message and closes the card; with a
// record begun but no bank name it shows another message and leaves the card open, so the entry
// can be completed.
TEST_F(CashBankScreensTest, BankCardSavesOnlyWithABankName)
{
    auto card = open<frmBankaTanitimi>();
    card->optLocking[1]->click();
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5); // empty table, no F3
    EXPECT_TRUE(lastShownText().startsWith("Yeni bir kayıt yapmak için öncek 'YENİ KAYIT (F3)'"));
    // The card has closed itself after the message, so the old pointer is dead and the test opens
    // the card again.
    EXPECT_EQ(Screens::find<frmBankaTanitimi>(), nullptr);

    card = open<frmBankaTanitimi>();
    card->optLocking[1]->click();
    pressKey(card, KeyF3);
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5);
    EXPECT_EQ(lastShownText(), "Şu an ki bilgileri kaydetmek istiyorsanız, Banka Adını belirleyiniz. Aksi taktirde bu kaydı yapamazsınız.");
    // The refused save stored nothing, yet the new record is still being edited: the name and
    // number filled in next are saved without a second F3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBanka"), 0);
    card->dbcListe[0]->setCurrentText("HALK BANKASI");
    card->txtFields[3]->setText("TR01");
    pressKey(card, KeyF5);
    // Joining the fields checks them in one query. In SQL a NULL in either would make the whole
    // text NULL, so an unset field fails too.
    EXPECT_EQ(db().scalar("SELECT Adi || '/' || HesapNo FROM tblBanka").asString(), "HALK BANKASI/TR01");
}

// An account whose bank name is missing from the list of names shows and keeps that name; the
// name is offered only while its account is shown.
TEST_F(CashBankScreensTest, BankCardShowsAStoredNameMissingFromTheList)
{
    addBanka(db(), 1, "HALK BANKASI", "TR01");
    addBanka(db(), 2, "KÖY KOOPERATİFİ BANKASI", "TR02");
    auto card = open<frmBankaTanitimi>();
    card->optLocking[1]->click();
    card->datBanka->moveTo(1);
    EXPECT_EQ(card->dbcListe[0]->currentText(), "KÖY KOOPERATİFİ BANKASI");
    // Changing another field forces a real save of this record, which is where a name unknown to
    // the list could be lost.
    card->txtFields[5]->setText("0 232 111 22 33");
    pressKey(card, KeyF5);
    EXPECT_EQ(db().scalar("SELECT Adi || '/' || Telefon FROM tblBanka WHERE BankaID = 2").asString(),
              "KÖY KOOPERATİFİ BANKASI/0 232 111 22 33");
    card->datBanka->moveTo(0);
    EXPECT_EQ(card->dbcListe[0]->currentText(), "HALK BANKASI");
    // findText gives -1 when the text is absent: the name was offered for its own account and is
    // withdrawn when the row changes.
    EXPECT_EQ(card->dbcListe[0]->findText("KÖY KOOPERATİFİ BANKASI"), -1);
}

// Keys typed into a list-only combo, however slowly, form one search until the row is moved.
class TypeAheadTest : public CashBankScreensTest {
protected:
    void SetUp() override
    {
        CashBankScreensTest::SetUp();
        // The interval belongs to the whole application, so the old value is kept and put back, or
        // later tests would run with this one.
        m_interval = QApplication::keyboardInputInterval();
        // The longest interval, 2147483647 ms or about 24 days, means a pause between keys cannot
        // split the typed text into two searches on a slow machine.
        QApplication::setKeyboardInputInterval(std::numeric_limits<int>::max());
    }
    void TearDown() override
    {
        QApplication::setKeyboardInputInterval(m_interval);
        CashBankScreensTest::TearDown();
    }
    // The application's own key interval in milliseconds, held from SetUp to TearDown.
    int m_interval = 0;
};

TEST_F(TypeAheadTest, BankNameComboFindsTurkishNames)
{
    auto card = open<frmBankaTanitimi>();
    card->optLocking[1]->click();
    // The card must be unlocked before F3, which a locked card refuses; the new record gives the
    // combo something to edit.
    pressKey(card, KeyF3);
    QComboBox* name = card->dbcListe[0];
    name->setFocus();
    struct Case {
        const char* typed;
        const char* found;
    };
    const Case cases[] = {
        {"ZİRAAT BANKASI", "ZİRAAT BANKASI"}, // the blank goes on with the search
        {"iş", "İŞ BANKASI"},                 // the key of İ, not the I of ING BANK
        {"ı", "ING BANK"},
        {"vakıf", "VAKIFBANK"},
        {"türki", "TÜRKİYE FİNANS"},
        {"ş", "ŞEKERBANK"},
        {"aa", "ALBARAKA TÜRK"}, // the same letter again moves on to the next A
        {"x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // With the interval set this long, time does not end a search. Moving the row does, so
        // this separates a case from the letters typed before it.
        name->setCurrentIndex(-1);
        typeText(name, QString::fromUtf8(c.typed));
        EXPECT_EQ(name->currentText(), QString::fromUtf8(c.found));
        EXPECT_FALSE(name->view()->isVisible()); // the blank did not drop the list down
    }
    name->setCurrentIndex(-1);
    typeText(name, "zi");
    name->setCurrentIndex(0); // a row moved otherwise starts a new search
    typeText(name, "d");
    // Had the search gone on, it would have looked for "zid". DENİZBANK shows that the d began a
    // search of its own.
    EXPECT_EQ(name->currentText(), "DENİZBANK");

    // The dropped list searches the same way; Enter takes its row.
    name->showPopup();
    QAbstractItemView* list = name->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    typeText(list, "di");
    EXPECT_EQ(list->currentIndex().data().toString(), "DİĞER");
    pressQtKey(list, Qt::Key_Return);
    EXPECT_EQ(name->currentText(), "DİĞER");
    EXPECT_FALSE(list->isVisible());
}

TEST_F(TypeAheadTest, DataBoundComboCompletesTheTypedBeginningTheTurkishWay)
{
    // The combo offers the kinds already used in stored entries, so these three entries make up
    // its list.
    for (const char* kind : {"IŞIK FATURASI", "İLAÇ", "KİRA"})
        addKasaIslem(db(), kGun, 1, kind, 0, 100);
    auto entry = open<frmGelirGiderKaydi>();
    data::DataCombo* kinds = entry->dbcListe[0];
    kinds->setFocus();
    struct Case {
        const char* typed;
        const char* shown;
        const char* selected; // the completed rest, typed over by the next key
    };
    const Case cases[] = {
        {"ı", "IŞIK FATURASI", "ŞIK FATURASI"}, // ı is the I of IŞIK, not the İ of İLAÇ
        {"ilaç", "İLAÇ", ""},
        {"kıra", "Kıra", ""}, // K completed to KİRA, then no row begins with Kı: stays as typed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        kinds->lineEdit()->clear();
        typeText(kinds, QString::fromUtf8(c.typed));
        // The completion takes over the list's spelling, letter case included. In the last case k
        // becomes the K of KİRA, the next key replaces the selected İRA, and the remaining letters
        // stay in lower case: "Kıra".
        EXPECT_EQ(kinds->currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(kinds->lineEdit()->selectedText(), QString::fromUtf8(c.selected));
    }
    // Erasing the completed rest keeps what was typed; the list still points at the row.
    kinds->lineEdit()->clear();
    typeText(kinds, "ı");
    pressQtKey(kinds, Qt::Key_Backspace);
    EXPECT_EQ(kinds->currentText(), "I");
    EXPECT_EQ(kinds->view()->currentIndex().data().toString(), "IŞIK FATURASI");
}

// BANKA ADI of a new bank movement takes an account by the beginning of its name.
TEST_F(TypeAheadTest, BankMovementTakesTheAccountTypedByItsBeginning)
{
    // AKBANK is the default account and already filled in, so a row stored for BankaID 2 proves
    // that the typed text made the choice.
    addBanka(db(), 1, "AKBANK", "111", true);
    addBanka(db(), 2, "ZİRAAT BANKASI", "TR12 0001");
    auto entry = open<frmBankaYeniHareket>();
    data::DataCombo* bank = entry->dbcListe[1];
    int saved = 0;
    for (const char* typed : {"ZİRAAT", "ziraat bankası"}) {
        SCOPED_TRACE(typed);
        bank->setFocus();
        bank->lineEdit()->clear();
        typeText(bank, QString::fromUtf8(typed));
        // The combo's text is the bank name followed by the account number, so even the full name
        // typed in the second round is only a beginning.
        EXPECT_EQ(bank->currentText(), "ZİRAAT BANKASI TR12 0001");
        entry->txtFields[2]->setText("100");
        queueAnswer(Answer::Yes);
        pressKey(entry, KeyF5);
        // The count rises to 1 and then to 2, so each round must add a row of its own. If the save
        // is refused, the last message is printed to tell why.
        EXPECT_EQ(count("SELECT COUNT(*) FROM tblBankaHareket WHERE BankaID = 2"), ++saved) << lastShownText().toStdString();
    }
}

TEST_F(CashBankScreensTest, CashBoxCardKeepsBoxOneAndOneDefault)
{
    addKasa(db(), 2, "ŞUBE KASA");
    // Ties a movement to box 2, so the deletion at the end of the test meets a box that is in use.
    addMoney(db(), {kGun, 0, false, 10, 0, {}, kGun, 2});
    auto card = open<frmKasaTanitimi>();
    queueAnswer(Answer::OK);
    pressKey(card, KeyF4);
    EXPECT_EQ(shownTexts(), QStringList{kLocked});
    card->optLocking[1]->click();
    EXPECT_EQ(columnTexts(card->grKasa, 1), (QStringList{"MERKEZ KASA", "ŞUBE KASA"}));
    // The list's titles are the fields' captions, the default flag reads yes or no.
    EXPECT_TRUE(QTest::qWaitFor([&] { return card->grKasa->columnHeader(0) == "KASA NO"; }));
    QStringList titles;
    for (int c = 0; c < 6; ++c)
        titles << card->grKasa->columnHeader(c);
    EXPECT_EQ(titles, (QStringList{"KASA NO", "KASA ADI", "YETKİLİ KİŞİ", "AÇIKLAMA", "VARSAYILAN KASA HESABI", "SİLİNDİ"}));
    EXPECT_EQ(columnTexts(card->grKasa, 4), (QStringList{"Evet", "Hayır"}));
    pressKey(card, KeyF4); // cash box 1: nothing at all
    // The one text is still the lock message from the start, so F4 on box 1 raised neither a
    // question nor a refusal.
    EXPECT_EQ(shownTexts().size(), 1);
    card->datKasa->moveTo(1);
    card->cmdDefault->click();
    // The button moves the flag: box 1 had it when the list was first read, and now box 2 alone
    // does.
    EXPECT_EQ(db().scalar("SELECT group_concat(KasaID) FROM tblKasa WHERE DefaultKasa").asString(), "2");
    card->datKasa->moveTo(0); // MERKEZ KASA after the re-read by name
    // The tick is set by hand and then saved together with another field, to show that saving does
    // not take the flag from the check box.
    card->chkDefault->setChecked(true);
    card->txtFields[2]->setText("Hasan");
    pressKey(card, KeyF5);
    EXPECT_EQ(db().scalar("SELECT group_concat(KasaID) FROM tblKasa WHERE DefaultKasa").asString(), "2");
    pressKey(card, KeyF9);
    pressKey(card, KeyF12);
    card->txtFields[0]->clear();
    queueAnswer(Answer::OK);
    pressKey(card, KeyF5);
    EXPECT_EQ(lastShownText(), "Şu an ki bilgileri kaydetmek istiyorsanız, Kasa Adını belirleyiniz. Aksi taktirde bu kaydı yapamazsınız.");
    // Drops the edit that emptied the name. The row should not be left with an unfinished change
    // that has just been refused.
    card->datKasa->cancelUpdate();
    card->datKasa->moveTo(1);
    queueEnter(); // Hayır by default
    pressKey(card, KeyF4);
    // Enter took the default button, which is No, so both boxes are still there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblKasa"), 2);
    queueAnswer(Answer::Yes);
    pressKey(card, KeyF4); // used by a movement, deleted all the same
    EXPECT_EQ(lastShownText(), "Bu Kasa Hesabı Kaydını Silmek İstediğinize Emin misiniz ?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblKasa"), 1);
}

// ---------------------------------------------------------------- income and expense, picker, cash ledger

TEST_F(CashBankScreensTest, IncomeAndExpenseRoundTrip)
{
    addKasaIslem(db(), kGun, 1, "KİRA", 0, 100);
    auto entry = open<frmGelirGiderKaydi>();
    EXPECT_EQ(entry->dbcListe[1]->currentText(), "MERKEZ KASA"); // the default box
    queueAnswer(Answer::OK);
    pressKey(entry, KeyF5);
    EXPECT_EQ(lastShownText(), "Ödeme veya tahsilat belirleyiniz.");
    // The amount is checked before the name, and the refusal puts the focus in the amount field,
    // where the typing below goes.
    EXPECT_TRUE(entry->MskEdit[1]->hasFocus());
    typeText(entry->MskEdit[1], "150");
    entry->txtAciklama->setFocus(); // leaving the amount formats it
    EXPECT_EQ(entry->MskEdit[1]->text(), "150,00");
    queueAnswer(Answer::OK);
    pressKey(entry, KeyF5);
    EXPECT_EQ(lastShownText(), "Kasa İşlemi Adı kısmını boş geçemezsiniz.");
    // A kind that is not in the list is accepted as typed and is offered from then on, as the
    // findText check after the save shows.
    entry->dbcListe[0]->setEditText("ELEKTRİK");
    pressKey(entry, KeyF5);
    // Amounts are stored as whole numbers of ten-thousandths: 150,00 becomes 1500000. An empty
    // description is stored as "-", and box 1 is MERKEZ KASA.
    EXPECT_EQ(db().scalar("SELECT Gider || '/' || Gelir || '/' || Aciklama || '/' || KasaID FROM tblKasaIslem WHERE Islem = 'ELEKTRİK'")
                  .asString(),
              "1500000/0/-/1");
    EXPECT_EQ(entry->dbcListe[0]->currentText(), "");
    EXPECT_EQ(entry->dbcListe[1]->currentText(), "MERKEZ KASA");
    EXPECT_EQ(entry->MskEdit[0]->text(), dao::formatDate(QDate::currentDate()));
    EXPECT_NE(entry->dbcListe[0]->findText("ELEKTRİK"), -1);

    // F1 and a letter search in the picker; Enter hands the name back.
    pressKey(entry, KeyF1);
    auto picker = Screens::find<FrmKasaIslemListesi>();
    ASSERT_NE(picker, nullptr);
    QApplication::setActiveWindow(picker);
    // KİRA from the seed and ELEKTRİK, which was saved a moment ago.
    EXPECT_EQ(picker->View->topLevelItemCount(), 2);
    picker->View->setFocus();
    pressKey(picker->View, 'K');
    EXPECT_TRUE(picker->TxtArama->isVisible());
    EXPECT_EQ(picker->TxtArama->text(), "K");
    pressKey(picker->TxtArama, KeyEscape); // stays in the search
    pressKey(picker->TxtArama, KeyEnter);
    // ELEKTRİK contains a K too but does not begin with one, so a single row shows that the search
    // goes by the beginning of the name. The ASSERT also guards the access to item 0 below.
    ASSERT_EQ(picker->View->topLevelItemCount(), 1);
    EXPECT_EQ(picker->View->topLevelItem(0)->text(0), "KİRA");
    pressKey(picker->View, KeyEnter);
    EXPECT_EQ(Screens::find<FrmKasaIslemListesi>(), nullptr);
    EXPECT_EQ(entry->dbcListe[0]->currentText(), "KİRA");
}

TEST_F(CashBankScreensTest, CashLedgerTotalsDeleteAndOpen)
{
    addKasa(db(), 2, "ŞUBE KASA");
    // The only movement before kGun. It becomes the amount carried forward once the ledger starts
    // at kGun.
    addMoney(db(), {QDate(2025, 6, 1), 0, false, 1000, 0, {}, QDate(2025, 6, 1)});
    const qint64 cash = addMoney(db(), {kGun, 0, false, 200, 0, {}, kGun});
    const qint64 cheque = addMoney(db(), {kGun, 1, false, 300, 0, "TAHSİL EDİLDİ", kGun});
    const qint64 entryId = addKasaIslem(db(), kGun, 1, "KİRA", 0, 120);
    addMoney(db(), {kGun, 0, true, 50, 0, {}, kGun, 2});
    auto ledger = open<frmKasaIslemleri>();
    EXPECT_EQ(rowCount(ledger->grKasa), 5);
    EXPECT_EQ(figure(ledger->lblDevreden), "0,00");
    // Without a start date nothing is carried forward, so the total and the net must agree.
    EXPECT_EQ(figure(ledger->lblToplam), figure(ledger->lblNet));
    // 1000 + 200 + 300 collected, less 120 and 50 paid, over both boxes.
    EXPECT_EQ(figure(ledger->lblNet), "1.330,00");

    ledger->dbcListe[0]->setEditText("MERKEZ KASA");
    ledger->dtTarih[0]->setDate(kGun);
    ledger->dtTarih[0]->setChecked(true);
    // The date and its tick are set before the signal goes out, so the ledger finds both when it
    // handles the click.
    emit ledger->dtTarih[0]->Click();
    EXPECT_EQ(figure(ledger->lblTahsilat), "500,00");
    EXPECT_EQ(figure(ledger->lblOdeme), "120,00");
    EXPECT_EQ(figure(ledger->lblDevreden), "1.000,00");
    // 1.000 carried forward + 500 collected - 120 paid = 1.380. The payment of 50 belongs to box 2
    // and is left out.
    EXPECT_EQ(figure(ledger->lblToplam), "1.380,00");
    ASSERT_TRUE(db().queryDef("Genel").setSql("SELECT 1")); // another screen's
    ledger->optKriter[0]->click();
    EXPECT_EQ(db().queryDef("Genel").sql(), "SELECT 1") << "a criterion writes no stored query";
    EXPECT_EQ(columnTexts(ledger->grKasa, 2), QStringList{"KİRA"});
    EXPECT_EQ(figure(ledger->lblTahsilat), "0,00");
    // The payments-only criterion narrows the lines but not the amount carried forward, which
    // still counts the earlier collection.
    EXPECT_EQ(figure(ledger->lblDevreden), "1.000,00");
    pressKey(ledger, KeyF9);
    EXPECT_EQ(formula(0), "Criteria=\"KASA ADI : MERKEZ KASA ; 10.06.2025 DEN SONRA ; SADECE ÖDEMELER\"");
    EXPECT_EQ(formula(1), "Devreden=\"1.000,00\"");
    // 1.000 carried forward less the 120 of the payments shown gives 880; the collections hidden
    // by the criterion do not count.
    EXPECT_EQ(formula(2), "Toplam=\"880,00\"");
    // Printing, unlike choosing a criterion, does write the stored query, with the box, the date
    // and the payments-only condition in it.
    EXPECT_TRUE(db().queryDef("Genel").sql().endsWith(" Where mKasaID=1 AND mTarih>=dateValue('10.06.2025') AND mOdeme > 0"));

    // The income entry opens in its screen, which takes it even while a new entry is half typed.
    auto entry = open<frmGelirGiderKaydi>();
    entry->dbcListe[0]->setEditText("YARIM");
    QApplication::setActiveWindow(ledger);
    // With payments only in view, the KİRA entry is the single row, so index 0 is sure to be it.
    ledger->datKasa->moveTo(0);
    pressKey(ledger, KeyF12);
    EXPECT_EQ(entry->dbcListe[0]->currentText(), "KİRA");
    entry->MskEdit[1]->setText("130,00");
    pressKey(entry, KeyF5);
    EXPECT_EQ(Screens::find<frmGelirGiderKaydi>(), nullptr); // closes after a correction
    EXPECT_EQ(db().scalar("SELECT Gider FROM tblKasaIslem WHERE KasaIslemID = ?", {entryId}).asCurrency(), Currency::fromUnits(130));
    // One row under the old id means that the correction updated the entry and did not add a
    // second.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblKasaIslem"), 1);
    // The ledger re-reads after a save made in another screen, without any step here asking it to.
    EXPECT_EQ(figure(ledger->lblOdeme), "130,00");

    // A money movement goes to the payment screen that registered itself.
    qint32 opened = 0;
    SetPaymentOpener([&](qint32 id) { opened = id; });
    // Brings collections back into the list. Under payments only, neither the cash nor the cheque
    // collection would be there for findFirst.
    ledger->optKriter[2]->click();
    ASSERT_TRUE(ledger->datKasa->findFirst("mHareketID", cash));
    emit ledger->grKasa->DblClick();
    EXPECT_EQ(opened, cash);

    // F4 on a collected cheque takes back its collection; with a modifier nothing happens.
    ASSERT_TRUE(ledger->datKasa->findFirst("mHareketID", cheque));
    pressKey(ledger, KeyF4, ShiftMask);
    queueEnter(); // Hayır by default
    pressKey(ledger, KeyF4);
    EXPECT_EQ(ui::script::log().last().answer, Answer::No);
    queueAnswer(Answer::Yes);
    pressKey(ledger, KeyF4);
    EXPECT_EQ(lastShownText(), "Aktif kasa işlemini silmek istediğinize emin misiniz?");
    // The movement itself remains and only its state goes back from collected to due.
    EXPECT_EQ(db().scalar("SELECT Durumu FROM tblCariHareket WHERE HareketID = ?", {cheque}).asString(), "VADEDE");
    // 500 less the cheque's 300: a cheque that is no longer collected leaves the ledger's
    // collections.
    EXPECT_EQ(figure(ledger->lblTahsilat), "200,00");
}

// Each total stands under its own column, also after the columns changed width.
// Each figure stands whole under its own column of the ledger's grid, at two widths.
static void expectTotalsUnderTheirColumns(QWidget* ledger, QTableView* grid, const QList<QPair<QLabel*, int>>& figures)
{
    // Positions mean nothing until the window is on screen. A failed ASSERT in here ends this
    // helper, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ledger));
    // The labels must have their figures before they are measured, since an empty label has no
    // text to place under a column.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(figures.cbegin(), figures.cend(), [](const auto& f) { return !f.first->text().isEmpty(); });
    }));
    for (int width : {1000, 1300}) {
        ledger->resize(width, 600);
        for (const auto& [figure, column] : figures)
            EXPECT_TRUE(QTest::qWaitFor([&] { return standsUnderColumn(figure, grid, column); }, 3000))
                << figure->objectName().toStdString() << " at " << width;
    }
}

TEST_F(CashBankScreensTest, CashLedgerTotalsStandUnderTheirColumns)
{
    addKasaIslem(db(), kGun, 1, "KİRA", 0, 120);
    // Three times 900.000,00 and 120,00 make 2.700.120,00, two characters longer than the widest
    // single row. Columns fitted to the rows alone would cut the total.
    for (int i = 0; i < 3; ++i)
        addKasaIslem(db(), kGun, 1, "MAL", 0, 900000); // a total wider than every row's amount
    auto ledger = open<frmKasaIslemleri>();
    ledger->resize(1000, 600);
    // Pairs of a label and its grid column: 4 holds payments and 5 collections. The three balance
    // figures share column 5.
    expectTotalsUnderTheirColumns(ledger, ledger->grKasa,
                                  {{ledger->lblOdeme, 4}, {ledger->lblTahsilat, 5}, {ledger->lblNet, 5},
                                   {ledger->lblDevreden, 5}, {ledger->lblToplam, 5}});
}

TEST_F(CashBankScreensTest, BankLedgerTotalsStandUnderTheirColumns)
{
    // No movement is seeded, so this also requires an empty ledger to show figures; the helper
    // waits until the labels have text.
    auto ledger = open<frmBankaDefteri>();
    ledger->resize(1000, 600);
    expectTotalsUnderTheirColumns(ledger, ledger->grKasa,
                                  {{ledger->lblYatan, 9}, {ledger->lblCekilen, 10}, {ledger->lblToplam, 10}});
}

TEST_F(CashBankScreensTest, CashLedgerSortOutlivesTheScreenAndPickerFilters)
{
    // The dates run SU, ELEKTRİK, KİRA, while the amounts 5, 9 and 1 give KİRA, SU, ELEKTRİK. The
    // order by name differs from both, so the sort cannot pass by chance.
    addKasaIslem(db(), kGun, 1, "SU", 5, 0);
    addKasaIslem(db(), kGun.addDays(1), 1, "ELEKTRİK", 9, 0);
    addKasaIslem(db(), kGun.addDays(2), 1, "KİRA", 1, 0);
    auto ledger = open<frmKasaIslemleri>();
    emit ledger->grKasa->HeadClick(5);
    EXPECT_EQ(columnTexts(ledger->grKasa, 2), (QStringList{"KİRA", "SU", "ELEKTRİK"}));
    // Unload ends this screen, so the order seen in the next one must have been kept outside it.
    ledger->Unload();
    ledger = open<frmKasaIslemleri>();
    EXPECT_EQ(columnTexts(ledger->grKasa, 2), (QStringList{"KİRA", "SU", "ELEKTRİK"}));

    pressKey(ledger, KeyF1);
    auto picker = Screens::find<FrmKasaIslemListesi>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->View->topLevelItemCount() == 3);
    // value(0) gives a null item when nothing matches, instead of reading past the end of the
    // list.
    picker->View->setCurrentItem(picker->View->findItems("SU", Qt::MatchExactly).value(0));
    pressKey(picker->View, KeyEnter);
    // The same picker that fills in a kind on the entry screen acts as a filter when the ledger
    // opened it.
    EXPECT_EQ(columnTexts(ledger->grKasa, 2), QStringList{"SU"});
}

// ---------------------------------------------------------------- bank movements and bank ledger

TEST_F(CashBankScreensTest, BankMovementEntryFollowsTheKind)
{
    addBanka(db(), 1, "AKBANK", "111", true);
    addBanka(db(), 2, "İŞ BANKASI", "222");
    auto entry = open<frmBankaYeniHareket>();
    EXPECT_EQ(entry->dbcListe[1]->currentText(), "AKBANK 111");
    EXPECT_EQ(entry->dbcListe[0]->currentText(), "MERKEZ KASA");
    EXPECT_FALSE(entry->dbcListe[0]->isEnabled());
    EXPECT_EQ(entry->txtFields[2]->text(), "0,00");
    // Filled while the kind still allows it. The transfer chosen next disables this field, and the
    // row saved below shows no trace of the 30 in either amount.
    entry->txtFields[3]->setText("30,00");
    entry->cmbListe[1]->setCurrentIndex(BankaHesaptan);
    // isHidden tells whether the control itself was hidden, whatever the state of the windows
    // around it, which isVisible would mix in.
    EXPECT_TRUE(entry->dbcListe[0]->isHidden());
    EXPECT_FALSE(entry->dbcListe[3]->isHidden());
    EXPECT_FALSE(entry->txtFields[3]->isEnabled());
    EXPECT_EQ(entry->lblKasa->text(), "KAYNAK BANKA HESABI");
    EXPECT_EQ(entry->lblBanka->text(), "HEDEF BANKA HESABI");
    queueAnswer(Answer::OK);
    pressKey(entry, KeyF5);
    EXPECT_EQ(lastShownText(), "İşlem miktarını belirlemeden işleminizi kaydedemezsiniz.");
    EXPECT_TRUE(entry->txtFields[2]->hasFocus());
    entry->txtFields[2]->setText("500");
    entry->dbcListe[3]->setEditText("İŞ BANKASI 222");
    queueAnswer(Answer::No);
    pressKey(entry, KeyF5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBankaHareket"), 0);
    queueAnswer(Answer::Yes);
    pressKey(entry, KeyF5);
    EXPECT_EQ(lastShownText(), "Bu hareketi kaydetmek istediğinize emin misiniz?");
    // For a transfer KasaID holds the source account, not a cash box: here İŞ BANKASI with id 2,
    // while BankaID is the target, AKBANK. The 500 is stored as 5000000 in Yatan.
    EXPECT_EQ(db().scalar("SELECT Tipi || '/' || BankaID || '/' || KasaID || '/' || Yatan || '/' || Cekilen FROM tblBankaHareket")
                  .asString(),
              "4/1/2/5000000/0");
    EXPECT_EQ(entry->cmbListe[1]->currentIndex(), 0);
    EXPECT_EQ(entry->txtFields[2]->text(), "0,00");
    EXPECT_EQ(entry->dbcListe[3]->currentText(), "İŞ BANKASI 222"); // kept for the next one
}

TEST_F(CashBankScreensTest, BankLedgerFiltersDeletesAndPrintsWhatItShows)
{
    addBanka(db(), 1, "AKBANK", "111");
    addBanka(db(), 2, "İŞ BANKASI", "222");
    addBankaHareket(db(), kGun, BankaNakit, 1, 100, 0);
    // One stored movement of 70 from account 1 to account 2, which the ledger shows as two lines,
    // one for each account.
    const qint64 transfer = addBankaHareket(db(), kGun, BankaHesaptan, 2, 70, 0, 0, 1);
    const qint64 cheque = addMoney(db(), {kGun, 1, true, 80, 0, "TAHSİL EDİLDİ", kGun, 0, true, false, false, 2});
    auto ledger = open<frmBankaDefteri>();
    // The cash deposit, two lines for the transfer and the cheque.
    EXPECT_EQ(rowCount(ledger->grKasa), 4);
    // Amounts in money, as the totals: the transfer out of one account and into the other.
    EXPECT_EQ(columnTexts(ledger->grKasa, 9), (QStringList{"100,00", "0,00", "70,00", "0,00"}));
    EXPECT_EQ(columnTexts(ledger->grKasa, 10), (QStringList{"0,00", "70,00", "0,00", "80,00"}));
    // 100 + 70 paid in less 70 + 80 drawn leaves 20.
    EXPECT_EQ(figure(ledger->lblToplam), "20,00"); // the transfer nets to zero
    ledger->dbcListe[0]->setEditText("İŞ BANKASI 222");
    EXPECT_EQ(rowCount(ledger->grKasa), 2);
    EXPECT_EQ(figure(ledger->lblYatan), "70,00");
    EXPECT_EQ(figure(ledger->lblCekilen), "80,00");
    emit ledger->grKasa->HeadClick(10);
    pressKey(ledger, KeyF9);
    EXPECT_EQ(formula(0), "Criteria=\"BANKA HESABI : İŞ BANKASI 222 ; YATANLAR VE ÇEKİLENLER\"");
    // The account is filtered by its id, not by the text in the combo. Adding rowid gives lines
    // with equal amounts a fixed order.
    EXPECT_EQ(db().queryDef("Genel").sql(), "Select * from tblCariDefter Where mCariID='2' order by Alacak, rowid");

    ASSERT_TRUE(ledger->datDefter->findFirst("mIslemKodu", cheque));
    queueAnswer(Answer::OK);
    pressKey(ledger, KeyF4); // a cheque is changed on its own screen
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 1);
    ASSERT_TRUE(ledger->datDefter->findFirst("mIslemKodu", transfer));
    queueEnter(); // Hayır by default
    pressKey(ledger, KeyF4);
    EXPECT_EQ(ui::script::log().last().answer, Answer::No);
    // Both stored movements, the deposit and the transfer, are still there after No.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBankaHareket"), 2);
    queueAnswer(Answer::Yes);
    pressKey(ledger, KeyF4);
    EXPECT_EQ(lastShownText(), "Aktif banka işlemini silmek istediğinize emin misiniz?");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBankaHareket"), 1);
    ledger->dbcListe[0]->setEditText(QString());
    // The transfer was one stored row behind two lines, so deleting it takes the ledger from four
    // lines to two: the deposit and the cheque.
    EXPECT_EQ(rowCount(ledger->grKasa), 2); // both legs are gone
}

// Unsorted, the printout keeps the screen's order of the lines, whatever index reads the work table.
TEST_F(CashBankScreensTest, BankLedgerPrintoutKeepsTheLinesOrderUnderAnIndex)
{
    addBanka(db(), 1, "AKBANK", "111");
    const qint64 first = addBankaHareket(db(), kGun, BankaNakit, 1, 100, 0);
    const qint64 second = addBankaHareket(db(), kGun, BankaNakit, 1, 50, 0);
    // The index holds an account's lines with the newest code first. A query without an order of
    // its own could read through it and print the second movement before the first.
    ASSERT_TRUE(db().execute("CREATE INDEX ix_test_Kod ON tblCariDefter (mCariID, mIslemKodu DESC)"));
    auto ledger = open<frmBankaDefteri>();
    ledger->dbcListe[0]->setEditText("AKBANK 111");
    ASSERT_EQ(rowCount(ledger->grKasa), 2);
    pressKey(ledger, KeyF9);
    // This test reads the stored query itself and does not go through formula(), so it has to wait
    // for the printout on its own.
    EXPECT_TRUE(testing_ui::waitForWorkEnd());
    // Runs the stored query inside another and joins the codes in the order its rows arrive, which
    // shows the order the report would get.
    EXPECT_EQ(db().scalar("SELECT group_concat(mIslemKodu, ',') FROM (" + db().queryDef("Genel").sql() + ")").asString(),
              QString::number(first) + "," + QString::number(second));
}

// ---------------------------------------------------------------- daily cash report

TEST_F(CashBankScreensTest, DailyCashReportHandsItsFiguresToTheReport)
{
    addMoney(db(), {kGun, 0, false, 100, 0, {}, kGun});
    // Both collections have kGun as their first date and differ in the second one. This 40 ends up
    // in the amount carried forward, so the second date decides the day it counts for.
    addMoney(db(), {kGun, 0, false, 40, 0, {}, kGun.addDays(-1)});
    addKasaIslem(db(), kGun, 1, "KİRA", 0, 30);
    auto screen = open<frmGunlukKasaRaporu>();
    screen->dtTarih->setDate(kGun);
    screen->cmdRapor->click();
    EXPECT_EQ(formula(0), "Criteria=\"KASA TARİHİ : 10.06.2025; TÜM KASALAR; \"");
    // The day gives 100 - 30 = 70; with 40 carried forward the box holds 110.
    const QStringList expected{"PesinSatislar=\"0,00\"", "MusteriTahsilatlari=\"100,00\"", "AlisDisiGiderler=\"30,00\"",
                               "GunlukKasa=\"70,00\"",   "DevredenKasa=\"40,00\"",        "KasaToplami=\"110,00\"",
                               "GenelKasaToplami=\"110,00\""};
    QStringList values;
    for (int i = 1; i <= 33; ++i)
        values << formula(i);
    // These figures are looked up by name and value wherever they stand among slots 1 to 33, so a
    // failure names the missing formula.
    for (const QString& f : expected)
        EXPECT_TRUE(values.contains(f)) << f.toStdString();
    // The list starts at slot 1, so its index 27 is slot 28; this figure is also held to its
    // position.
    EXPECT_EQ(values.value(27), "DevredenKasa=\"40,00\"");
    EXPECT_EQ(formula(34), "BankadanKasaya=\"0,00\"");
    EXPECT_EQ(formula(35), "KasadanBankaya=\"0,00\"");
    // Slot 36 must be empty: the report gets no formula after the two bank transfer figures.
    EXPECT_EQ(formula(36), "");
    EXPECT_TRUE(RptGenel().reportFileName().endsWith("rptGunSonuRaporu.rpt"));

    screen->dbcListe->setEditText("MERKEZ KASA");
    screen->cmdRapor->click();
    // The second run replaces the criteria line of the first in the same slot, and a named box
    // takes the place of the text for all boxes.
    EXPECT_EQ(formula(0), "Criteria=\"KASA TARİHİ : 10.06.2025; KASA ADI : MERKEZ KASA;\"");
}

} // namespace
