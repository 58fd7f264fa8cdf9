/*
 * Walks the screens in kScreens with Tab, and with Enter where it moves on, and compares the
 * fields met with the expected filling order. Each row opens its screen and gives the order; walk
 * presses the key and asks focusedField after each press where the focus is. reachableControls
 * then looks from the other side and reports an open control that the row leaves out. The stock
 * card, the account and the main window are set up before the row's opener runs, as some screens
 * keep their fields closed without stored data.
 */
#include "tests/stock/StockFixture.h"

#include "accounts/frmCariTanitimi.h"
#include "cashbank/frmBankaTanitimi.h"
#include "cashbank/frmBankaYeniHareket.h"
#include "cashbank/frmGelirGiderKaydi.h"
#include "accounts/frmCariHesapDefteriGenel.h"
#include "cashbank/frmKasaIslemleri.h"
#include "cashbank/frmKasaTanitimi.h"
#include "goods/frmMalHareketOnay.h"
#include "payments/frmEvrakAmortisman.h"
#include "payments/frmOdemeTahsilatKayit.h"
#include "platform/ui/KeyCodes.h"
#include "shell/FrmAnaMenu.h"
#include "shell/frmBackUpDatabase.h"
#include "shell/frmChangePass.h"
#include "shell/frmFirmaIslemleri.h"
#include "shell/frmFirmaSec.h"
#include "shell/frmLogin.h"
#include "shell/frmParametreler.h"
#include "shell/frmSirketim.h"
#include "shell/frmWarnings.h"
#include "stock/frmDepoDefteri.h"
#include "stock/frmDepoTanitimi.h"
#include "stock/frmDepoTransfer.h"
#include "stock/frmHizliFiyatlandir.h"
#include "stock/frmStokBul.h"
#include "tests/support/StockFinder.h"
#include "stock/frmStokTanitimi.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>

#include <functional>

using namespace stock_test;
using namespace testing_ui;

namespace {

// The fields of a screen in the order Tab (and, where the screen says so, Enter) goes through
// them: the order a dealer fills the form in, every field once.
struct ScreenFields {
    // Also ends the test's name, so it must be unique in the table and hold only letters, digits
    // and underscores.
    const char* name;
    std::function<Screen*()> open;
    bool enterMovesOn; // Enter does what Tab does on this screen
    // Object names as focusedField gives them, such as txtFields_0. The list may not be empty: the
    // walk starts at its first name and ends when the focus comes round to it again.
    QStringList fields;
    QStringList enterFields = {}; // where Enter presses a button: the fields it takes up to that button
};

// Lets before set the screen up while it is still unshown; frmWarnings gets its edit mode this
// way, ahead of Show.
template <class T>
Screen* show(const std::function<void(T*)>& before = {})
{
    T* screen = Screens::get<T>();
    if (before)
        before(screen);
    screen->Show();
    return screen;
}

// A row lists what can take the focus in the state its opener leaves, and of a group of option
// buttons only the chosen one. A control added to a screen and open in that state belongs here
// too, or the last check of the test fails.
const ScreenFields kScreens[] = {
    {"frmStokTanitimi", [] { return show<frmStokTanitimi>(); }, true,
     {"txtFields_0", "dbcListe_0", "txtFields_2", "dbcListe_1", "cmbListe", "txtFields_5", "chkKDVDahil",
      "txtFields_6", "txtFields_7", "txtFields_3", "txtFields_1", "txtFields_4", "txtFields_8", // İLAÇ/STOK GENEL
      "txtFields_16", "txtFields_9", "dbcListe_3", "txtFields_18", "txtFields_15", "txtFields_14", "txtFields_13",
      "dbcListe_2", "txtFields_11", "txtFields_12"}}, // İLAÇ/STOK DETAY
    {"frmStokBul",
     [] {
         Screen* s = show<frmStokBul>();
         // Keys typed before the finder has opened wait for it.
         EXPECT_TRUE(testing_ui::waitUntilOpened(static_cast<frmStokBul*>(s)));
         return s;
     },
     false, {"chkSifir", "grStok"}},
    {"frmHizliFiyatlandir", [] { return show<frmHizliFiyatlandir>(); }, false,
     {"dbFirma", "dbGrup", "chkEldeki", "grStok", "txtBul"}},
    {"frmDepoTanitimi",
     [] {
         Screen* s = show<frmDepoTanitimi>();
         static_cast<frmDepoTanitimi*>(s)->optLocking[1]->click(); // every field open for editing
         return s;
     },
     true,
     {"optLocking_1", "txtFields_0", "txtFields_2", "txtFields_1", "txtFields_13", "chkArac", "chkDefault",
      "cmdDefault", "grDepo"}},
    {"frmDepoTransfer", [] { return show<frmDepoTransfer>(); }, true,
     {"mskTarih", "dbcListe_2", "dbcListe_0", "dbcListe_1", "txtFields_1", "txtFields_0"}},
    {"frmDepoDefteri", [] { return show<frmDepoDefteri>(); }, true,
     {"dbcListe_0", "dtTarih_0", "dbcListe_1", "dtTarih_1", "dbcListe_2", "dbcListe_3", "dbcListe_4", "grDepo"}},
    {"frmChangePass", [] { return show<frmChangePass>(); }, true, {"txtFields_0", "txtFields_1", "txtFields_2", "cmbOK"}},
    {"frmSirketim", [] { return show<frmSirketim>(); }, true,
     {"txtFields_0", "txtFields_1", "dtIzin", "txtFields_3", "txtFields_4", "txtFields_5", "txtFields_6", "txtFields_7",
      "txtFields_8", "txtFields_9", "txtFields_14", "txtFields_10", "txtFields_11", "txtFields_12", "txtFields_13"}},
    {"frmParametreler", [] { return show<frmParametreler>(); }, true,
     {"tsTabs", "chkOptions_0", "txtAciklama", "chkOptions_3", "chkOptions_4", "chkOptions_5", "chkOptions_6"}},
    {"frmWarnings", [] { return show<frmWarnings>([](frmWarnings* w) { w->blnEditMode = true; }); }, false,
     {"dtTarih_0", "dtTarih_1", "lswWarnings"}},
    {"frmFirmaIslemleri", [] { return show<frmFirmaIslemleri>(); }, true,
     {"cmbButtons_3", "txtFields_0", "chkGizli", "txtFields_1", "txtFields_2", "txtFields_3", "cmbButtons_0", "cmbButtons_2"},
     {"txtFields_0", "chkGizli", "txtFields_1", "txtFields_2", "txtFields_3", "cmbButtons_0"}},
    {"frmCariHesapDefteriGenel", [] { return show<frmCariHesapDefteriGenel>(); }, true,
     {"txtFields_0", "dbcListe_0", "dtTarih_0", "dtTarih_1", "chkFaiz", "optSuzme_2", "tsTabs", "grCari"}},
    {"frmKasaIslemleri", [] { return show<frmKasaIslemleri>(); }, true,
     {"dbcListe_0", "dbcListe_1", "dtTarih_0", "dtTarih_1", "optKriter_2", "grKasa"}},
    {"frmMalHareketOnay", [] { return show<frmMalHareketOnay>(); }, true,
     {"txtFields_4", "cmbText_0", "cmbText_1", "dbcText_0", "dbcText_1", "dbcText_2", "txtFields_3", "mskText_2",
      "txtFields_6", "chkKasasiz", "chkGonder", "txtFields_7", "txtFields_8", "txtFields_2", "txtFields_5", "optYazici_0",
      "chkFatura", "mskText_0", "txtFields_0", "mskText_1", "txtFields_1"}}, // the note's price and copies wait for a delivery note
    {"frmBackUpDatabase", [] { return show<frmBackUpDatabase>(); }, false, {"txtPath", "cmdBul", "lvbButtons_1"}},
    {"frmFirmaSec", [] { return show<frmFirmaSec>(); }, false,
     {"lsFirma", "cmdCommands_0", "cmdCommands_2", "cmdCommands_1", "cmdCommands_3"}},
    {"frmLogin", [] { return show<frmLogin>(); }, false, {"txtPassword", "chkMask"}},
    {"frmCariTanitimi", [] { return show<frmCariTanitimi>(); }, true,
     {"txtFields_0", "txtFields_9", "txtFields_2", "dbcListe_1", "dbcListe_3", "dbcListe_2", "dtTarih", "txtFields_14",
      "dbcListe_0", "txtFields_5", "txtFields_6", "txtFields_7", "txtFields_3", "txtFields_1", "txtFields_8",
      "dbcListe_4", "cmbFiyatGrubu", "cmbHesapTipi", "txtFields_11", "txtFields_12", "txtFields_4", "txtFields_13",
      "chkKDVDahil", "txtFields_15", "txtFields_10"}},
    {"frmOdemeTahsilatKayit", [] { return show<frmOdemeTahsilatKayit>(); }, true,
     {"txtFields_0", "dbcListe_1", "dbcListe_0", "optCikis_0", "txtFields_1", "txtFields_2", "mskText_0", "cmbText_1",
      "dbcText_0", "txtFields_3", "txtFields_5", "chkKasasiz", "chkMaas", "chkFaiz", "chkYazici"}},
    {"frmBankaTanitimi",
     [] {
         Screen* s = show<frmBankaTanitimi>();
         static_cast<frmBankaTanitimi*>(s)->optLocking[1]->click();
         static_cast<frmBankaTanitimi*>(s)->chkPos->click(); // the POS frame open too
         return s;
     },
     true,
     {"optLocking_1", "dbcListe_0", "txtFields_1", "txtFields_2", "txtFields_3", "txtFields_5", "txtFields_6",
      "cmdDefault_1", "txtFields_4", "txtFields_7", "chkPos", "txtFields_8", "cmdDefault_0", "txtFields_9", "grBanka"}},
    {"frmKasaTanitimi",
     [] {
         Screen* s = show<frmKasaTanitimi>();
         static_cast<frmKasaTanitimi*>(s)->optLocking[1]->click();
         return s;
     },
     true, {"optLocking_1", "txtFields_0", "txtFields_2", "txtFields_13", "chkDefault", "cmdDefault", "grKasa"}},
    {"frmBankaYeniHareket", [] { return show<frmBankaYeniHareket>(); }, true,
     {"mskTarih", "cmbListe_1", "dbcListe_1", "txtFields_2", "txtFields_3", "txtFields_1", "txtFields_0"}}, // a cash kind
    {"frmEvrakAmortisman", [] { return show<frmEvrakAmortisman>(); }, true,
     {"mskTarih", "txtMiktar", "btnButtons_0", "btnButtons_1", "btnButtons_2", "Grid"}},
    {"frmGelirGiderKaydi", [] { return show<frmGelirGiderKaydi>(); }, true,
     {"MskEdit_0", "dbcListe_1", "dbcListe_0", "txtAciklama", "MskEdit_1", "MskEdit_2", "chkMaliyet"}},
};

// GoogleTest prints the parameter through this function in its messages; without it the raw bytes
// of the struct would be shown.
void PrintTo(const ScreenFields& s, std::ostream* out)
{
    *out << s.name;
}

// The control that has the focus, by name: a part of a control (a combo box's edit line, a date
// box's sections, a tab bar's scroll buttons) counts as the control.
QString focusedField(QWidget* screen)
{
    QWidget* w = QApplication::focusWidget();
    // A message box or another window that took the focus ends up here, and the comparison then
    // shows this text in the order.
    if (!w || !screen->isAncestorOf(w))
        return QStringLiteral("<outside the screen>");
    QWidget* field = w;
    // Each ancestor that takes Tab overwrites the one before, so the outermost one below the
    // screen wins. A container that takes Tab itself would therefore hide the names of the fields
    // inside it.
    for (QWidget* p = w->parentWidget(); p != screen; p = p->parentWidget())
        if (p->focusPolicy() & Qt::TabFocus)
            field = p;
    // Unnamed helpers and Qt's own parts, named qt_..., give way to the nearest named ancestor, at
    // most the screen itself.
    while (field != screen && (field->objectName().isEmpty() || field->objectName().startsWith(QLatin1String("qt_"))))
        field = field->parentWidget();
    return field->objectName();
}

// Presses the key until the focus is back on the first field, or on the last one given; the fields
// met on the way, each once (a field with several stops, like a date box, counts once).
QStringList walk(QWidget* screen, QWidget* first, int key, const QString& last = {})
{
    first->setFocus();
    QStringList met{focusedField(screen)};
    // The limit of 200 presses ends a walk that is stuck or circles without meeting the first
    // field. The condition is tested before each press, so the field given as last is listed but
    // not sent the key: with cmbButtons_0 the button is reached and not pressed.
    for (int i = 0; i < 200 && met.last() != last; ++i) {
        pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : screen, key);
        const QString field = focusedField(screen);
        // Has to come before the test for the first field. On frmWarnings the walk starts in a
        // date box; a press that only moves to its next section still gives dtTarih_0, and in the
        // other order that would end the walk after one press.
        if (field == met.last())
            continue;
        if (field == met.first())
            break;
        // Only repeats in a row are dropped. A focus that returns to an earlier field other than
        // the first is listed again and fails the comparison.
        met << field;
    }
    return met;
}

// Every control the user can reach with the keyboard: enabled, shown, taking the focus with Tab;
// of a group of option buttons only the chosen one.
QStringList reachableControls(QWidget* screen)
{
    QStringList out;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        const auto radio = qobject_cast<QRadioButton*>(w);
        // A control with a focus proxy is left out because the proxy takes the focus in its place.
        // An exclusive option button counts only when chosen, so a group without a choice adds
        // nothing.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(screen) || !w->isEnabled() || w->focusProxy()
            || (radio && radio->autoExclusive() && !radio->isChecked()))
            continue;
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            out << w->objectName();
    }
    return out;
}

class TabOrderTest : public StockTest, public ::testing::WithParamInterface<ScreenFields> {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        addStock("A1", "ALFA"); // a stored card, so that the stock card's fields are open
        // An ASSERT that fails in SetUp also keeps the test body from running, so no screen is
        // walked without its data.
        ASSERT_TRUE(db().execute("INSERT INTO tblCari (CariID, Adi) VALUES ('C1', 'ALİ VELİ')")); // and the account card's
        FrmAnaMenu::instance()->show();
    }
    void TearDown() override
    {
        // The main window outlives the base's clean-up and goes last; the next SetUp asks
        // instance() for it again.
        StockTest::TearDown();
        FrmAnaMenu::destroy();
    }
};

TEST_P(TabOrderTest, FieldsFollowTheFillingOrderAndEveryOneIsReached)
{
    const ScreenFields& s = GetParam();
    Screen* screen = s.open();
    // Qt gives the keyboard focus only to a widget of the active window. Without this
    // focusWidget() could stay null and walk would find itself outside the screen.
    QApplication::setActiveWindow(screen->window());
    auto first = findControl<QWidget>(screen, s.fields.first());
    ASSERT_NE(first, nullptr);

    const std::string expected = s.fields.join(' ').toStdString();
    EXPECT_EQ(walk(screen, first, KeyTab).join(' ').toStdString(), expected) << "Tab";
    // Enter starts on the same open screen that Tab has just gone round; walk puts the focus back
    // on the first field itself.
    if (s.enterMovesOn && s.enterFields.isEmpty()) {
        EXPECT_EQ(walk(screen, first, KeyEnter).join(' ').toStdString(), expected) << "Enter";
    } else if (s.enterMovesOn) {
        // Enter is followed only up to a button it would press. On frmFirmaIslemleri that is six
        // fields, from txtFields_0 to cmbButtons_0, while Tab goes round eight.
        auto from = findControl<QWidget>(screen, s.enterFields.first());
        ASSERT_NE(from, nullptr);
        EXPECT_EQ(walk(screen, from, KeyEnter, s.enterFields.last()), s.enterFields) << "Enter";
    }
    // The walks prove the order, this loop the completeness: an open control that Tab passes by
    // and the row leaves out would go unnoticed above. EXPECT goes on after a failure, so one run
    // names them all.
    for (const QString& control : reachableControls(screen))
        EXPECT_TRUE(s.fields.contains(control)) << control.toStdString() << " is not in the order";
}

// A test is named like
// EveryScreen/TabOrderTest.FieldsFollowTheFillingOrderAndEveryOneIsReached/frmLogin, so a single
// screen can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(EveryScreen, TabOrderTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenFields>& info) { return std::string(info.param.name); });

} // namespace
