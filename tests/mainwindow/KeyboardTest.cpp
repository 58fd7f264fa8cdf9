#include "tests/mainwindow/MainWindowFixture.h"

#include "accounts/frmCariHesapDefteriGenel.h"
#include "accounts/frmCariTanitimi.h"
#include "cashbank/frmBankaDefteri.h"
#include "cashbank/frmBankaTanitimi.h"
#include "cashbank/frmGunlukKasaRaporu.h"
#include "payments/frmCekSenetIslemleri.h"
#include "payments/frmEvrakAmortisman.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/KeyCodes.h"
#include "shell/mdlGenel.h"
#include "stockreports/frmAktarim.h"
#include "yearend/frmFirmaAktarim.h"
#include "tests/support/UiHelpers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

using namespace mainwindow_test;
using namespace testing_ui;

namespace {

// The main window after a login, with the daily cash report's definition in place and a count of
// the main menus that opened.
class KeyboardTest : public LoggedInTest {
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        const QDir reports(programFolder() + "/Reports");
        ASSERT_TRUE(reports.mkpath("."));
        ASSERT_TRUE(QFile::copy(VELMORA_SOURCE_DIR "/assets/Reports/rptGunSonuRaporu.rpt",
                                reports.filePath("rptGunSonuRaporu.rpt")));
        for (QAction* a : main->menuBar()->actions())
            if (QMenu* menu = a->menu())
                QObject::connect(menu, &QMenu::aboutToShow, [this] { ++menusOpened; });
        QApplication::setActiveWindow(main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

public:
    // Runs a menu item and waits until its screen holds the focus.
    template <class T>
    T* open(const char* item)
    {
        main->menuItem(item)->trigger();
        T* s = Screens::find<T>();
        EXPECT_NE(s, nullptr) << item;
        if (s) {
            EXPECT_TRUE(QTest::qWaitFor([s] { return s->isAncestorOf(QApplication::focusWidget()); }, 5000)) << item;
        }
        return s;
    }

    static QWidget* focused() { return QApplication::focusWidget(); }

protected:
    int menusOpened = 0;
};

} // namespace

// Enter and Esc of child screens press the buttons their Parts name.
TEST_F(KeyboardTest, EnterAndEscPressTheDefaultAndCancelButtons)
{
    auto report = open<frmGunlukKasaRaporu>("mnuGunlukKasaRaporu");
    ASSERT_NE(report, nullptr);
    int runs = 0;
    QObject::connect(report->findChild<QPushButton*>("cmdRapor"), &QPushButton::clicked, [&] { ++runs; });
    pressKey(focused(), KeyEnter);
    EXPECT_EQ(runs, 1) << "Enter runs the report";
    ASSERT_TRUE(waitForWorkEnd());
    // The report's preview took the focus: back to the screen.
    if (RptGenel().lastPreview())
        RptGenel().lastPreview()->close();
    QApplication::setActiveWindow(main);
    ASSERT_TRUE(QTest::qWaitFor([&] { return report->isAncestorOf(focused()); }, 5000));
    pressKey(focused(), KeyEscape);
    EXPECT_EQ(Screens::find<frmGunlukKasaRaporu>(), nullptr) << "Esc closes it";

    auto transfer = open<frmAktarim>("mnuVeriAktarimiHazirla");
    ASSERT_NE(transfer, nullptr);
    queueAnswer(Answer::No);
    pressKey(focused(), KeyEnter);
    EXPECT_TRUE(lastShownText().endsWith("tarihleri arası bilgilerin aktarım dosyasını hazırlamak istediğinize eminmisiniz?"))
        << lastShownText().toStdString();
    pressKey(focused(), KeyEscape);
    EXPECT_EQ(Screens::find<frmAktarim>(), nullptr);
}

// While a screen is active its own Alt letters act on it; the main menu stays closed.
TEST_F(KeyboardTest, TheActiveScreensMnemonicsWinOverTheMainMenu)
{
    struct Case {
        const char* item;
        std::function<Screen*(KeyboardTest*)> open;
        int key;
        std::function<bool(Screen*)> done;
    };
    auto checked = [](const char* name) {
        return [name](Screen* s) {
            auto b = findControl<QAbstractButton>(s, name);
            return b && b->isChecked();
        };
    };
    const Case cases[] = {
        {"&Kapat (daily cash report)", [](KeyboardTest* t) -> Screen* { return t->open<frmGunlukKasaRaporu>("mnuGunlukKasaRaporu"); },
         'K', [](Screen*) { return Screens::find<frmGunlukKasaRaporu>() == nullptr; }},
        {"&Yıl Sonu Devir", [](KeyboardTest* t) -> Screen* { return t->open<frmFirmaAktarim>("mnuBaskaFirmayaBilgiAktar"); }, 'Y',
         checked("optOptions_0")},
        {"&Ekle", [](KeyboardTest* t) -> Screen* { return t->open<frmEvrakAmortisman>("mnuValor"); }, 'E',
         [](Screen*) { return lastShownText() == "Evrak tarihi girilmemiş"; }},
        {"Kayıt &Değişikliklerine izin Ver", [](KeyboardTest* t) -> Screen* { return t->open<frmBankaTanitimi>("mnuBankaHesabiTanitimi"); },
         'D', checked("optLocking_1")},
        {"Kayıtları &Kilitle", [](KeyboardTest*) -> Screen* { return Screens::find<frmBankaTanitimi>(); }, 'K',
         checked("optLocking_0")},
        {"&YATANLAR", [](KeyboardTest* t) -> Screen* { return t->open<frmBankaDefteri>("mnuBankaHesapDefteri"); }, 'Y',
         checked("optKriter_0")},
        {"&BÜTÜN KAYITLAR", [](KeyboardTest*) -> Screen* { return Screens::find<frmBankaDefteri>(); }, 'B',
         checked("optKriter_2")},
    };
    for (const Case& c : cases) {
        Screen* s = c.open(this);
        ASSERT_NE(s, nullptr) << c.item;
        if (QString(c.item) == "&Ekle")
            queueAnswer(Answer::OK);
        pressKey(focused(), c.key, AltMask);
        EXPECT_TRUE(c.done(s)) << c.item;
        EXPECT_EQ(menusOpened, 0) << c.item;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
}

// Alt with a letter as a Turkish keyboard types it, in either case, opens the menu with that
// mnemonic, over an open screen too; the field with the focus does not get that letter. No menu
// has I, so Alt+I (Caps Lock on a keyboard without the Turkish layout) opens the menu of İ.
TEST_F(KeyboardTest, AltWithATurkishLetterOpensItsMenu)
{
    struct Case {
        const char* what;
        int key;
        const char* text;
        Qt::KeyboardModifiers mods;
        const char* menu;
    };
    const Case cases[] = {
        {"Alt+i", Qt::Key_I, "i", Qt::AltModifier, "mnuStokIslemleri"},
        {"Alt+İ", 0x130, "İ", Qt::AltModifier | Qt::ShiftModifier, "mnuStokIslemleri"},
        {"Alt+i, Caps Lock on", Qt::Key_I, "İ", Qt::AltModifier, "mnuStokIslemleri"},
        {"Alt+ı", Qt::Key_I, "ı", Qt::AltModifier, "mnuStokIslemleri"},
        {"Alt+I", Qt::Key_I, "I", Qt::AltModifier | Qt::ShiftModifier, "mnuStokIslemleri"},
        {"Alt+I, Caps Lock on", Qt::Key_I, "I", Qt::AltModifier, "mnuStokIslemleri"},
        {"Alt+c", Qt::Key_C, "c", Qt::AltModifier, "mnuCariIslemler"},
        {"Alt+E", Qt::Key_E, "E", Qt::AltModifier, "CekSenet"},
    };
    auto typeAll = [&](QWidget* target) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            auto field = qobject_cast<QLineEdit*>(target);
            const QString before = field ? field->text() : QString();
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.key), QString::fromUtf8(c.text), c.mods);
            QWidget* popup = QApplication::activePopupWidget();
            EXPECT_EQ(popup, c.menu ? main->menuItem(c.menu)->menu() : nullptr);
            if (popup)
                popup->close();
            if (field && c.menu) {
                EXPECT_EQ(field->text(), before);
            }
        }
    };
    typeAll(main);

    auto card = open<frmBankaTanitimi>("mnuBankaHesabiTanitimi");
    ASSERT_NE(card, nullptr);
    card->optLocking[1]->click();
    QLineEdit* field = card->txtFields[1];
    field->setFocus();
    typeAll(field);
}

// A screen's own Turkish mnemonic takes Alt with its letter in either case, and only that letter.
TEST_F(KeyboardTest, ScreenMnemonicsTakeTurkishLetters)
{
    auto ledger = open<frmBankaDefteri>("mnuBankaHesapDefteri");
    ASSERT_NE(ledger, nullptr);
    auto withdrawn = findControl<QAbstractButton>(ledger, "optKriter_1"); // "&ÇEKİLENLER"
    auto all = findControl<QAbstractButton>(ledger, "optKriter_2");
    ASSERT_TRUE(withdrawn && all);
    struct Case {
        const char* what;
        int key;
        const char* text;
        Qt::KeyboardModifiers mods;
        bool takes;
    };
    const Case cases[] = {
        {"Alt+ç", 0xC7, "ç", Qt::AltModifier, true},
        {"Alt+Ç", 0xC7, "Ç", Qt::AltModifier | Qt::ShiftModifier, true},
        {"Alt+c", Qt::Key_C, "c", Qt::AltModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        all->click();
        QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key(c.key), QString::fromUtf8(c.text), c.mods);
        EXPECT_EQ(withdrawn->isChecked(), c.takes);
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    EXPECT_EQ(menusOpened, 1); // Alt+c: the screen has no C, the main menu has
}

// Ctrl+W reaches the main menu while a child window is open; Ctrl+F opens the ledger ready to type.
TEST_F(KeyboardTest, MainMenuShortcutsWorkOverAnOpenChildWindow)
{
    ASSERT_NE(open<frmBankaTanitimi>("mnuBankaHesabiTanitimi"), nullptr);
    pressQtKey(focused(), Qt::Key_W, Qt::ControlModifier);
    auto register_ = Screens::find<frmCekSenetIslemleri>();
    ASSERT_NE(register_, nullptr) << "Vadedeki Çek Senetler Raporu";
    EXPECT_EQ(findControl<QComboBox>(register_, "cmpTipi_1")->currentIndex(), 1);
    EXPECT_NE(Screens::find<frmBankaTanitimi>(), nullptr) << "the card stays open";

    pressQtKey(focused(), Qt::Key_F, Qt::ControlModifier);
    auto ledger = Screens::find<frmCariHesapDefteriGenel>();
    ASSERT_NE(ledger, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([ledger] { return ledger->isAncestorOf(QApplication::focusWidget()); }, 5000));
    EXPECT_EQ(focused()->objectName(), "txtFields_0");
}

// The printer settings opened with Ctrl+F4 from a screen of its own show over it, and the screen
// stays in front of the main window once they close.
TEST_F(KeyboardTest, PrinterSettingsLeaveTheScreenOfItsOwnInFront)
{
    main->menuItem("mnuYeniOdemeTahsilat")->trigger();
    Screen* payment = nullptr;
    for (Screen* s : Screens::all())
        if (s->isWindow())
            payment = s;
    ASSERT_NE(payment, nullptr);
    QApplication::setActiveWindow(payment);
    ASSERT_TRUE(QTest::qWaitForWindowActive(payment));
    QWidget* over = nullptr;
    queueModal([&](QWidget* w) { over = w->parentWidget() ? w->parentWidget()->window() : nullptr; });
    pressQtKey(focused() ? focused() : payment, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(over, payment);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == payment; }, 5000))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
}
