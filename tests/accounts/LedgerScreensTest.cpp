#include "tests/accounts/AccountData.h"
#include "tests/support/CompanyFixture.h"

#include "accounts/frmCariHareketRaporu.h"
#include "accounts/frmCariHesapDefteriGenel.h"
#include "payments/frmOdemeTahsilatKayit.h"
#include "accounts/frmCariMizan.h"
#include "accounts/frmCariYenidenFiyatlandir.h"
#include "accounts/frmVadeliOdemeTahsilatlar.h"
#include "goods/frmMalHareket.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "tests/support/UiHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace account_test;
using namespace testing_ui;

namespace {

const QDate kToday = QDate::currentDate();

class LedgerScreensTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        // The shipped definitions in the program folder's Reports.
        QDir(programFolder()).mkpath("Reports");
        for (const QFileInfo& f : QDir(VELMORA_SOURCE_DIR "/assets/Reports").entryInfoList({"*.rpt"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(f.filePath(), programFolder() + "/Reports/" + f.fileName()));
        exec("INSERT INTO tblStok (StokID, Adi, Alis, Fiyat1) VALUES ('S1', 'ZİRVE', 50000, 1500000)");
        addAccount(db(), "C1", "ALİ ÇİFTÇİ", "MÜŞTERİ", 0.0, 0.0);
        exec("UPDATE tblCari SET Yetkili = 'ALİ', Telefon = '555', Adres = 'KÖY\nYOLU' WHERE CariID = 'C1'");
        // The same name and contact person under another code.
        addAccount(db(), "C2", "ALİ ÇİFTÇİ", "MÜŞTERİ", 1.0);
        exec("UPDATE tblCari SET Yetkili = 'ALİ' WHERE CariID = 'C2'");
        addGoods(db(), "C1", kToday.addDays(-20), kToday.addDays(-10), true, 0, {{2, 100, 18, false}});
        addMoney(db(), "C1", kToday.addDays(-5), 0, false, 50);
        addGoods(db(), "C2", kToday.addDays(-20), kToday.addDays(-20), true, 0, {{1, 100, 0, false}});
        addAccount(db(), "P1", "USTA", "PERSONEL");
        addPersonel(db(), "P1", 3000, kToday.addDays(-30));
    }
    void TearDown() override
    {
        frmCariHesapDefteriGenel::Acicilar = m_openers;
        CompanyTest::TearDown();
    }
    const frmCariHesapDefteriGenel::Openers m_openers = frmCariHesapDefteriGenel::Acicilar;
    void exec(const QString& sql, const dao::Params& params = {})
    {
        ASSERT_TRUE(db().execute(sql, params)) << db().lastError().toStdString();
    }
    frmCariHesapDefteriGenel* ledger(const QString& code)
    {
        auto l = Screens::get<frmCariHesapDefteriGenel>();
        l->Show();
        QApplication::setActiveWindow(l);
        if (!code.isEmpty()) {
            l->txtFields_0->setText(code);
            l->txtFields_0->setFocus();
            pressKey(l->txtFields_0, KeyEnter);
        }
        return l;
    }
    static QString reportText()
    {
        EXPECT_TRUE(testing_ui::waitForWorkEnd());
        return report::reportText(RptGenel().lastDocument());
    }
    static QString formula(const QString& name)
    {
        EXPECT_TRUE(testing_ui::waitForWorkEnd());
        for (int i = 0; i < report::ReportControl::FormulaSlots; ++i) {
            QString n, v;
            if (report::ReportControl::parseFormula(RptGenel().formula(i), n, v) && n == name)
                return v;
        }
        return QStringLiteral("<none>");
    }
};

TEST_F(LedgerScreensTest, LedgerShowsRowsTotalsAndIsReadOnly)
{
    auto l = ledger("C1");
    EXPECT_EQ(columnTexts(l->grCari, 3), (QStringList{"ZİRVE", "NAKİT"}));
    EXPECT_EQ(columnTexts(l->grCari, 10), (QStringList{"236,00 (B)", "186,00 (B)"}));
    EXPECT_EQ(l->lbletiket[103]->text(), "236,00");
    EXPECT_EQ(l->lbletiket[104]->text(), "50,00");
    EXPECT_EQ(l->lbletiket[105]->text(), "186,00");
    EXPECT_EQ(l->lbletiket[14]->text(), "NET BAKİYE (BORÇLU)");
    EXPECT_EQ(l->stbBar->panelText(3), "NET BAKİYE : 186,00");
    EXPECT_EQ(l->lbletiket[100]->text(), "ALİ");
    EXPECT_EQ(l->dbcListe_0->currentText(), "ALİ ÇİFTÇİ - ALİ");
    // Once the rows are on the screen the work table holds their running balances and positions.
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return db().scalar("SELECT GROUP_CONCAT(s, ';') FROM (SELECT Sno || '|' || mTipi AS s FROM tblCariDefter ORDER BY rowid)")
                   .asString()
            == "0|236,00 (B);1|186,00 (B)";
    }));
    // A printed statement shows what the books hold: no cell takes a change.
    EXPECT_EQ(l->grCari->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Opened alone, the ledger makes no main window around itself.
    EXPECT_EQ(FrmAnaMenu::existing(), nullptr);

    // The filter and the tab rebuild; a code of no account clears the details and keeps the rows.
    QTest::mouseClick(l->optSuzme[0], Qt::LeftButton);
    EXPECT_EQ(columnTexts(l->grCari, 3), QStringList{"ZİRVE"});
    l->optSuzme[2]->click();
    l->tsTabs->setCurrentIndex(1);
    EXPECT_EQ(columnTexts(l->grCari, 3), (QStringList{"FATURA", "NAKİT"}));
    l->txtFields_0->setText("YOK");
    l->txtFields_0->setFocus();
    pressKey(l->txtFields_0, KeyEnter);
    EXPECT_EQ(l->lbletiket[14]->text(), "NET BAKİYE");
    EXPECT_EQ(l->lbletiket[103]->text(), "0,00");
    EXPECT_EQ(rowCount(l->grCari), 2);
}

TEST_F(LedgerScreensTest, TwoAccountsOfOneNameArePickedByCode)
{
    auto l = ledger({});
    // The list is read when it is first used.
    EXPECT_EQ(l->dbcListe_0->count(), 0);
    l->dbcListe_0->setFocus();
    ASSERT_EQ(l->dbcListe_0->count(), 3);
    for (const char* code : {"C2", "C1"}) {
        const int index = l->dbcListe_0->findData(code);
        ASSERT_GE(index, 0);
        l->dbcListe_0->setCurrentIndex(index);
        emit l->dbcListe_0->activated(index);
        EXPECT_EQ(l->txtFields_0->text(), code);
        EXPECT_EQ(columnTexts(l->grCari, 0).value(0), code);
    }
}

TEST_F(LedgerScreensTest, TheListReadOnFirstFocusKeepsTheAccountShown)
{
    // C2 shares its name with C1, listed first: leaving the box must not load C1.
    auto l = ledger("C2");
    l->dbcListe_0->setFocus();
    ASSERT_EQ(l->dbcListe_0->count(), 3);
    EXPECT_EQ(l->dbcListe_0->currentData().toString(), "C2");
    l->grCari->setFocus();
    // Left, the box shows the name from its start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return l->dbcListe_0->lineEdit()->cursorPosition() == 0; }));
    EXPECT_EQ(l->txtFields_0->text(), "C2");
    EXPECT_EQ(columnTexts(l->grCari, 0), (QStringList{"C2", "C2"})); // the sale and its interest
}

TEST_F(LedgerScreensTest, ActivationRebuildsOnlyAfterTheFocusLeft)
{
    auto l = ledger("C1");
    l->datDefter->moveTo(1);
    // A movement written behind the screen's back shows only once the ledger is returned to.
    addMoney(db(), "C1", kToday.addDays(-1), 0, false, 10);
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(l, &activation);
    EXPECT_EQ(rowCount(l->grCari), 2);
    EXPECT_EQ(l->datDefter->absolutePosition(), 1);
    auto other = Screens::get<frmCariYenidenFiyatlandir>();
    other->show();
    QApplication::setActiveWindow(other);
    QApplication::setActiveWindow(l);
    QApplication::sendEvent(l, &activation);
    EXPECT_EQ(columnTexts(l->grCari, 3), (QStringList{"ZİRVE", "NAKİT", "NAKİT"}));
    EXPECT_EQ(columnTexts(l->grCari, 10), (QStringList{"236,00 (B)", "186,00 (B)", "176,00 (B)"}));
    other->hide();
}

TEST_F(LedgerScreensTest, DeletesOpensAndPrintsPerLineKind)
{
    auto l = ledger("P1");
    ASSERT_EQ(columnTexts(l->grCari, 3), QStringList{"TOPLAM MAAŞ"});
    queueAnswer(Answer::Yes);
    queueAnswer(Answer::OK);
    pressKey(l->grCari, KeyF4);
    EXPECT_EQ(lastShownText(), "Bu satırı silemezsiniz");
    EXPECT_EQ(rowCount(l->grCari), 1);

    // Opening: goods in the goods entry, a payment in the payment screen for correction.
    l = ledger("C1");
    qint32 opened = 0;
    queueModal([&](QWidget* w) {
        auto payment = qobject_cast<frmOdemeTahsilatKayit*>(w);
        ASSERT_NE(payment, nullptr);
        EXPECT_TRUE(payment->StoredPayment().has_value());
        opened = payment->lngRecordNumber;
        payment->Unload();
    });
    l->datDefter->moveTo(1);
    pressKey(l, 68, ShiftMask | CtrlMask);
    EXPECT_EQ(opened, db().scalar("SELECT HareketID FROM tblCariHareket WHERE CariID = 'C1'").asInt());
    l->datDefter->moveTo(0);
    l->grCari->setFocus();
    pressKey(l->grCari, KeyEnter);
    auto entry = Screens::find<frmMalHareket>();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->blnEditMode);
    EXPECT_EQ(entry->lngRecordNumber, 1);
    entry->Unload();

    // The statement: the rows shown, the account by its details.
    l = ledger("C1");
    pressKey(l, KeyF9);
    EXPECT_EQ(db().queryDef("Genel").sql(), "Select * from tblCariDefter Order by Sno");
    EXPECT_EQ(formula("HesapAdi"), "ALİ ÇİFTÇİ - ALİ");
    EXPECT_EQ(formula("Adres"), "KÖY YOLU");
    EXPECT_EQ(formula("Bakiye"), "186,00");
    EXPECT_EQ(formula("Criteria"), "CARİ HESAP ADI : ALİ ÇİFTÇİ - ALİ ; BORÇLAR VE ALACAKLAR");
    EXPECT_TRUE(reportText().contains("186,00 (B)")) << reportText().toStdString();

    // Deleting the goods line deletes the document with its lines.
    l->datDefter->moveTo(0);
    queueAnswer(Answer::Yes);
    pressKey(l->grCari, KeyF4);
    EXPECT_EQ(columnTexts(l->grCari, 3), QStringList{"NAKİT"});
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = 1").asInt(), 0);
    queueEnter(); // Hayır by default
    pressKey(l->grCari, KeyF4);
    EXPECT_EQ(rowCount(l->grCari), 1);
}

TEST_F(LedgerScreensTest, ACorrectionFromTheLedgerReplacesWhatThePaymentScreenHoldsOnlyWhenAllowed)
{
    const qint32 id = db().scalar("SELECT HareketID FROM tblCariHareket WHERE CariID = 'C1'").asInt();
    const QString question = "Ekranda kaydedilmemiş bilgiler var. Bu bilgiler silinip seçtiğiniz kayıt açılsın mı?";
    // The payment screen open from the menu on another account, with an amount typed and not saved.
    const auto openPayment = [] {
        auto payment = Screens::get<frmOdemeTahsilatKayit>();
        payment->Show();
        payment->txtFields[0]->setText("C2");
        payment->txtFields[0]->setFocus();
        pressKey(payment->txtFields[0], KeyEnter);
        payment->txtFields[1]->setFocus();
        payment->txtFields[1]->selectAll();
        typeText(payment->txtFields[1], "75");
        return payment;
    };
    const auto openLine = [this] {
        auto l = ledger("C1");
        l->datDefter->moveTo(1);
        l->grCari->setFocus();
        pressKey(l->grCari, KeyEnter);
        return l;
    };

    // Kept: the typing stays and nothing is loaded.
    auto payment = openPayment();
    queueEnter(); // Hayır by default
    openLine();
    EXPECT_EQ(lastShownText(), question);
    EXPECT_EQ(payment->LoadedCariID(), "C2");
    EXPECT_EQ(payment->txtFields[1]->text(), "75");
    EXPECT_FALSE(payment->StoredPayment().has_value());
    EXPECT_FALSE(payment->blnEditMode);

    // Replaced: the stored collection is shown, F5 corrects it and, when the payment screen closes,
    // the ledger shows the new amount.
    queueAnswer(Answer::Yes);
    auto l = openLine();
    EXPECT_EQ(lastShownText(), question);
    ASSERT_TRUE(payment->StoredPayment().has_value());
    EXPECT_EQ(payment->StoredPayment()->HareketID, id);
    EXPECT_EQ(payment->LoadedCariID(), "C1");
    EXPECT_EQ(payment->txtFields[1]->text(), "50,00");
    EXPECT_EQ(payment->strOdemeTahsilatKaynak, "frmCariHesapDefteriGenel");
    payment->txtFields[1]->setFocus();
    payment->txtFields[1]->selectAll();
    typeText(payment->txtFields[1], "60");
    queueAnswer(Answer::Yes);
    pressKey(payment, KeyF5);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) || ' ' || Miktar FROM tblCariHareket WHERE CariID = 'C1'").asString(), "1 600000");
    pressKey(payment, KeyEscape);
    EXPECT_EQ(columnTexts(l->grCari, 9).value(1), "60,00");
}

TEST_F(LedgerScreensTest, TrialBalanceComputesAtOpeningAndBySelection)
{
    auto m = Screens::get<frmCariMizan>();
    m->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(m->grDefter) == 2; }, 5000));
    EXPECT_EQ(columnTexts(m->grDefter, 0), (QStringList{"ALİ ÇİFTÇİ", "ALİ ÇİFTÇİ"}));
    EXPECT_EQ(m->sbToplam->panelText(1), "TOPLAM 2 KAYIT BULUNDU");
    m->optMizan[1]->click();
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(columnTexts(m->grDefter, 0), QStringList{"USTA"});
    EXPECT_EQ(columnTexts(m->grDefter, 6), QStringList{"ALACAKLI"});
    m->cmbHesapTipi->setEditText("BAYİ");
    queueAnswer(Answer::OK);
    m->SendKey(KeyF6);
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_EQ(lastShownText(), "Kriterlere uyan kayıt bulunamadı");
    EXPECT_EQ(columnTexts(m->grDefter, 0), QStringList{"USTA"});
    m->cmbHesapTipi->setEditText({});
    m->dbcListe[0]->setEditText("an");
    m->SendKey(KeyF9);
    EXPECT_EQ(formula("Criteria"), "HESAP GRUB : AN ; SADECE ALACAKLILAR ; ");
    EXPECT_TRUE(RptGenel().reportFileName().endsWith("/Reports/rptcarimizanadressiz.rpt"));
}

// The work table is shared: the account ledger opened and closed over the trial balance fills it
// with its own lines; F9 then prints the accounts the trial balance shows all the same.
TEST_F(LedgerScreensTest, TrialBalancePrintsItsOwnRowsAfterTheLedgerFilledTheWorkTable)
{
    auto m = Screens::get<frmCariMizan>();
    m->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(m->grDefter) == 2; }, 5000));
    auto l = ledger("C1");
    ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM tblCariDefter WHERE mCariID = 'C2'").asInt(), 0) << "the ledger's lines";
    l->Unload();
    m->SendKey(KeyF9);
    const QString text = reportText();
    EXPECT_EQ(text.count("ALİ ÇİFTÇİ"), 2) << text.toStdString();
    EXPECT_TRUE(text.contains("TOPLAM 2 HESAP")) << text.toStdString();
    EXPECT_EQ(columnTexts(m->grDefter, 0), (QStringList{"ALİ ÇİFTÇİ", "ALİ ÇİFTÇİ"}));
}

// The trial balance computes as a work: opened over the ledger and left at once, its rows come while
// the ledger is the dealer's screen. The ledger's F9 prints the ledger's own account; the trial
// balance's rows go into the work table when the dealer is back at it.
TEST_F(LedgerScreensTest, ATrialBalanceComputedBehindTheLedgerLeavesTheLedgersRows)
{
    auto l = ledger("C1");
    auto m = Screens::get<frmCariMizan>();
    m->Show();
    ASSERT_TRUE(m->tmrStarter->isActive()) << "its work starts after the opening";
    l = ledger({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m->tmrStarter->isActive() && !data::Work::running(); }, 5000));
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(DISTINCT mCariID) FROM tblCariDefter").asString(), "C1");
    pressKey(l, KeyF9);
    const QString text = reportText();
    EXPECT_TRUE(text.contains("ZİRVE")) << text.toStdString();
    EXPECT_FALSE(text.contains("TOPLAM 2 HESAP")) << text.toStdString();

    m->Show();
    QApplication::setActiveWindow(m);
    EXPECT_EQ(columnTexts(m->grDefter, 0), (QStringList{"ALİ ÇİFTÇİ", "ALİ ÇİFTÇİ"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM tblCariDefter WHERE mIslemTipi IS NULL").asInt(), 2);
}

// A computation asked for before the opening one has come makes that one needless: it does not
// come afterwards, nor within the paints of the one asked for.
TEST_F(LedgerScreensTest, TrialBalanceAskedForBeforeTheOpeningOneIsComputedOnce)
{
    auto m = Screens::get<frmCariMizan>();
    m->Show();
    ASSERT_TRUE(m->tmrStarter->isActive());
    m->optMizan[1]->click();
    EXPECT_FALSE(m->tmrStarter->isActive());
    ASSERT_TRUE(waitForWorkEnd());
    EXPECT_FALSE(m->tmrStarter->isActive());
    EXPECT_EQ(columnTexts(m->grDefter, 0), QStringList{"USTA"});
}

// The sums stand under BORÇ BAKİYESİ, ALACAK BAKİYESİ, VADE FARKI and NET BAKİYE, also beside a
// long name and address; the amounts stand right-aligned, the names left.
TEST_F(LedgerScreensTest, TrialBalanceTotalsStandUnderTheirColumns)
{
    ASSERT_TRUE(db().execute("UPDATE tblCari SET Adi = 'ABDÜLKADİR ŞÜKRÜ ÇAĞLAYANGİL TARIM ÜRÜNLERİ İNŞAAT NAKLİYAT TİC LTD ŞT', "
                             "Adres = 'HACIÖMERGİLLER MAHALLESİ ŞEHİT ÖĞRETMEN MUSTAFA ÇAĞLAYAN CADDESİ NO:154 SÖKE'"));
    auto m = Screens::get<frmCariMizan>();
    m->Show();
    m->window()->show(); // the main window that holds it
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m->window()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowCount(m->grDefter) == 2 && !m->lblToplam[0]->text().isEmpty(); }, 5000));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(QTest::qWaitFor([&] { return standsUnderColumn(m->lblToplam[i], m->grDefter, 2 + i); }, 3000))
            << m->grDefter->columnHeader(2 + i).toStdString();
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(rightAligned(m->grDefter, c), c >= 2 && c <= 5) << m->grDefter->columnHeader(c).toStdString();
}

TEST_F(LedgerScreensTest, MovementAndDueReportsRunTheirDefinitions)
{
    auto r = Screens::get<frmCariHareketRaporu>();
    r->Show();
    r->optRapor[2]->setChecked(true);
    pressKey(r, KeyF9);
    EXPECT_TRUE(RptGenel().reportFileName().endsWith("/Reports/rptCariHareketRaporuKalemli.rpt"));
    EXPECT_TRUE(db().queryDef("Genel").sql().contains("GROUP BY"));
    EXPECT_TRUE(reportText().contains("CARİ HESAP : ALİ ÇİFTÇİ")) << reportText().toStdString();

    auto v = Screens::get<frmVadeliOdemeTahsilatlar>();
    v->Show();
    v->dtTarih[0]->setDate(kToday.addDays(-10));
    // The due items are read on the report's work, from its statement: F9 writes no work table on
    // the screens' thread first.
    ASSERT_TRUE(testing_ui::waitForWorkEnd());
    db().execute("DELETE FROM tblCariDefter");
    db().execute("INSERT INTO tblCariDefter (mHesapAdi) VALUES ('BAŞKA EKRANIN SATIRI')");
    pressKey(v, KeyF9);
    EXPECT_TRUE(db().queryDef("Genel").sql().contains("ÖDEME GÜNÜ"));
    const QString today = kToday.toString("dd.MM.yyyy");
    EXPECT_EQ(formula("Criteria"), "ÇEK,SENETLER ; VADELİ İŞLEMLER ; POS İŞLEMLERİ ; TAKSİTLİ İŞLEMLER ; Tipi : HEPSİ ; TARİH : "
                                       + kToday.addDays(-10).toString("dd.MM.yyyy") + " - " + today + " ;");
    EXPECT_TRUE(reportText().contains("ALİ ÇİFTÇİ VADELİ SATIŞ ÖDEME GÜNÜ")) << reportText().toStdString();
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(mHesapAdi) FROM tblCariDefter").asString(), "BAŞKA EKRANIN SATIRI");
}

// Tab from the last field goes round within the screen; no other open screen comes to the front.
TEST_F(LedgerScreensTest, TabFromTheDueReportsLastDateStaysOnIt)
{
    FrmAnaMenu* main = FrmAnaMenu::instance();
    main->show();
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    ledger("C1");
    auto v = Screens::get<frmVadeliOdemeTahsilatlar>();
    v->Show();
    QApplication::setActiveWindow(v->window());
    v->dtTarih[1]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return v->dtTarih[1]->hasFocus(); }));
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        EXPECT_TRUE(now && v->isAncestorOf(now)) << (now ? now->objectName().toStdString() : "nothing");
    }
    EXPECT_EQ(Screens::mdiArea()->activeSubWindow(), qobject_cast<QMdiSubWindow*>(v->parentWidget()));
    Screens::destroyAll();
    FrmAnaMenu::destroy();
}

TEST_F(LedgerScreensTest, RepricingLoadsOnEnterAndAppliesToTheLoadedAccount)
{
    auto p = Screens::get<frmCariYenidenFiyatlandir>();
    p->Show();
    QApplication::setActiveWindow(p);
    p->dtTarih1->setDate(kToday.addDays(-30));
    p->txtFields_0->setText("C1");
    p->txtFields_0->setFocus();
    pressKey(p->txtFields_0, KeyEnter); // loads, asks nothing
    EXPECT_EQ(p->lblEtiket_9->text(), "ALİ ÇİFTÇİ");
    EXPECT_EQ(p->lblEtiket_12->text(), "BAKİYE (BORÇLU)");
    EXPECT_EQ(columnTexts(p->drStok, 4), QStringList{"100,00"});
    EXPECT_EQ(p->drStok->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Another code typed but not loaded: the apply works on the account shown.
    p->txtFields_0->setText("C2");
    p->txtFields_1->setText("10");
    queueEnter(); // Hayır by default
    p->cmdUygula_Click();
    EXPECT_EQ(columnTexts(p->drStok, 4), QStringList{"100,00"});
    queueAnswer(Answer::Yes);
    p->cmdUygula_Click();
    EXPECT_EQ(columnTexts(p->drStok, 4), QStringList{"110,00"});
    EXPECT_EQ(db().scalar("SELECT Fiyat FROM tblMalHareketAlt WHERE HareketID = 2").asCurrency(), dao::Currency::fromUnits(100));

    p->optOptions[0]->click();
    p->cmbFiyat->setCurrentIndex(1);
    queueAnswer(Answer::Yes);
    p->cmdUygula_Click();
    EXPECT_EQ(columnTexts(p->drStok, 3), QStringList{"1"});
    EXPECT_EQ(columnTexts(p->drStok, 4), QStringList{"150,00"});

    queueAnswer(Answer::OK);
    p->txtFields_0->setText("YOK");
    p->txtFields_KeyPress(0, KeyEnter);
    EXPECT_EQ(lastShownText(), "Bu hesap koduna uygun bir kayıt bulunamadı");
    EXPECT_EQ(p->lblEtiket_4->text(), "0,00");
    EXPECT_EQ(p->lblEtiket_12->text(), "BAKİYE (ALACAKLI)");
    EXPECT_EQ(rowCount(p->drStok), 0);

    // A balance that cannot be computed is shown as a failure, never as "0,00 BAKİYE (ALACAKLI)".
    ASSERT_TRUE(db().execute("ALTER TABLE tblBankaHareket RENAME TO tblBankaHareketYok"));
    queueAnswer(Answer::OK);
    p->txtFields_0->setText("C1");
    p->txtFields_KeyPress(0, KeyEnter);
    EXPECT_TRUE(lastShownText().contains("no such table")) << lastShownText().toStdString();
    EXPECT_EQ(p->lblEtiket_9->text(), "ALİ ÇİFTÇİ");
    EXPECT_EQ(p->lblEtiket_4->text(), "");
    EXPECT_EQ(p->lblEtiket_12->text(), "BAKİYE");
}

} // namespace
