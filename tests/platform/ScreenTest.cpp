/*
 * Drives real screens with synthetic keys, clicks and focus changes, and checks what the Screen
 * base class, the Screens registry and the controls make of them. Most tests take a probe screen
 * from Screens::get, show it, press keys on one of its boxes and then read the probe's record, the
 * focus widget or the counters of a main window's menus. The registry and the MDI area set on it
 * are shared by the tests, so a test that sets an area must clear it before that area goes. Focus
 * and painting settle through the event loop, so many checks wait for a condition instead of
 * reading it once. Closed screens are freed by deferred deletion, which tests force with
 * flushDeletes when they must see the object gone.
 */
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/KeyCodes.h"
#include "platform/data/DataCombo.h"
#include "platform/data/Work.h"
#include "platform/ui/Screen.h"
#include "tests/support/UiHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <set>
#include <thread>

using namespace testing_ui;

namespace {

// A screen that records the key hooks and lifecycle calls it receives, and whose answers a test
// can change through its public members. It re-exports the button and field order setters so that
// tests can call them from outside.
class ProbeScreen : public Screen {
public:
    explicit ProbeScreen(ScreenKind kind = ScreenKind::TopLevel) : Screen(kind)
    {
        // Fills the array and names its elements after the given base name, so txtFields[2] gets
        // the object name "txtFields_2". Lookups by control name and the field order checks rely
        // on these names.
        ui::makeControls(txtFields, this, "txtFields");
        layout = new QVBoxLayout(this);
        layout->addWidget(Label31);
        for (QLineEdit* t : txtFields)
            layout->addWidget(t);
    }

    using Screen::setCancelButton;
    using Screen::setDefaultButton;
    using Screen::setFieldOrder;

    std::array<QLineEdit*, 3> txtFields;
    QVBoxLayout* layout;
    // Key code and shift mask of each Form_KeyDown call, in order of arrival. Tests clear it
    // before the key they look at, since it also keeps the keys of earlier steps.
    QList<std::pair<int, int>> keys;
    // Key codes that Form_KeyDown zeroes, which is how a screen says it has used a key.
    std::set<int> swallow;
    std::function<void(int&)> onKeyPress;
    bool refuseClose = false;
    int loads = 0;
    int activations = 0;

    void Form_KeyDown(int& KeyCode, int Shift) override
    {
        // Recorded before the code can be changed, so a swallowed key still shows up in the list
        // with its original code.
        keys.append({KeyCode, Shift});
        if (KeyCode == KeyEscape)
            Unload();
        if (swallow.count(KeyCode))
            KeyCode = 0;
    }
    void Form_KeyPress(int& KeyAscii) override
    {
        if (onKeyPress)
            onKeyPress(KeyAscii);
    }

protected:
    void Form_Load() override { ++loads; }
    void Form_Activate() override { ++activations; }
    // Runs when an unload is asked for. Setting Cancel makes Unload return false and keeps the
    // screen open and registered.
    void Form_QueryUnload(bool& Cancel) override { Cancel = refuseClose; }
};

// A class of its own because the registry keeps one instance per class. Without an MDI area set,
// it opens as a top-level window.
class ChildScreen : public ProbeScreen {
public:
    ChildScreen() : ProbeScreen(ScreenKind::MdiChild) {}
};

// Second MDI child class, so that two child screens can be open at the same time.
class OtherChildScreen : public ProbeScreen {
public:
    OtherChildScreen() : ProbeScreen(ScreenKind::MdiChild) {}
};

// Drops the shift masks, for tests that compare key codes alone.
QList<int> codes(const ProbeScreen* s)
{
    QList<int> out;
    for (const auto& [code, shift] : s->keys)
        out << code;
    return out;
}

void flushDeletes()
{
    // A null receiver means the events of every object. Naming the DeferredDelete type makes Qt
    // carry out pending deleteLater calls here, which ordinary event processing at the same loop
    // level leaves waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using ScreenTest = UiTest;

} // namespace

TEST_F(ScreenTest, CommandKeysReachFormKeyDownOnceWithWindowsCodes)
{
    auto s = Screens::get<ProbeScreen>();
    // Return and the keypad's Enter are two keys to Qt but share code 13. Escape makes the probe
    // unload itself, and the four rows after it still type into that closed screen, so nothing in
    // the loop may flush deferred deletes.
    const std::pair<Qt::Key, int> table[] = {
        {Qt::Key_F1, 112}, {Qt::Key_F5, 116}, {Qt::Key_F12, 123}, {Qt::Key_Escape, 27},
        {Qt::Key_Return, 13}, {Qt::Key_Enter, 13}, {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
    };
    s->Show();
    for (const auto& [qtKey, code] : table) {
        s->keys.clear();
        pressQtKey(s->txtFields[1], qtKey); // keys the box ignores travel up to the screen: seen once
        EXPECT_EQ(codes(s), QList<int>{code}) << code;
    }
}

TEST_F(ScreenTest, ShiftStateAndTurkishLetters)
{
    auto s = Screens::get<ProbeScreen>();
    // Each modifier has a bit of its own in the Shift argument: 1 for Shift, 2 for Ctrl, 4 for
    // Alt.
    for (const auto& [shift, mask] : {std::pair{ShiftMask, 1}, {CtrlMask, 2}, {AltMask, 4}}) {
        s->keys.clear();
        pressKey(s->txtFields[0], KeyF4, shift);
        EXPECT_EQ(s->keys.last(), (std::pair{int(KeyF4), mask}));
    }

    s->keys.clear();
    typeText(s->txtFields[0], "iışçİI5");
    // The codes stand for keys, not characters: "i" and "İ" both give 222, "ı" and "I" both give
    // 73, "ş" gives 186, "ç" 220 and "5" 53. The text check after it shows that the letters
    // themselves still arrive unchanged.
    EXPECT_EQ(codes(s), (QList<int>{222, 73, 186, 220, 222, 73, 53}));
    EXPECT_EQ(s->txtFields[0]->text(), "iışçİI5");
}

TEST_F(ScreenTest, ScreenSwallowsOrReplacesKeys)
{
    auto s = Screens::get<ProbeScreen>();
    QLineEdit* box = s->txtFields[2];
    // The code is that of the key, so the capital 'A' here also catches a typed lower-case "a":
    // "abc" leaves "bc" in the box.
    s->swallow = {'A'};
    typeText(box, "abc");
    EXPECT_EQ(box->text(), "bc");

    int returns = 0;
    QObject::connect(box, &QLineEdit::returnPressed, [&] { ++returns; });
    // Form_KeyPress comes after Form_KeyDown and works on characters. Zeroing 13 keeps Enter from
    // the box, so returnPressed never fires, while the other branch turns the typed "d" into "D",
    // giving "bcD".
    s->onKeyPress = [](int& KeyAscii) {
        if (KeyAscii == 13)
            KeyAscii = 0;
        else
            KeyAscii = QChar(KeyAscii).toUpper().unicode();
    };
    typeText(box, "d");
    pressKey(box, KeyEnter);
    EXPECT_EQ(box->text(), "bcD");
    EXPECT_EQ(returns, 0);

    s->keys.clear();
    // SendKey returns the code as the screen left it: F5 comes back unchanged, 'A' comes back as 0
    // because it is still in the swallow set. Both calls are recorded.
    EXPECT_EQ(s->SendKey(KeyF5), KeyF5);
    EXPECT_EQ(s->SendKey('A'), 0);
    EXPECT_EQ(s->keys.size(), 2);
}

TEST_F(ScreenTest, ControlsAddedLaterArePreviewedButOtherWindowsAreNot)
{
    auto s = Screens::get<ProbeScreen>();
    auto frame = new QFrame;
    auto inner = new QLineEdit(frame);
    // The frame and its inner box join the screen after it was built, so key preview has to reach
    // new descendants, nested ones too.
    s->layout->addWidget(frame);
    // The dialog is a child object of the screen but a window of its own, and that is why its F7
    // must not be reported.
    auto dialog = new QDialog(s);
    auto dialogBox = new QLineEdit(dialog);

    pressKey(inner, KeyF6);
    pressKey(dialogBox, KeyF7);
    EXPECT_EQ(codes(s), QList<int>{KeyF6});
}

TEST_F(ScreenTest, OneLineBoxesTakeTabsAndLineBreaksAsBlanksAndDropControlCharacters)
{
    auto s = Screens::get<ProbeScreen>();
    auto combo = new QComboBox;
    combo->setEditable(true);
    auto masked = new QLineEdit;
    // The mask's fixed dots test how blanks made from tabs and line breaks get along with
    // separators: "12\t03\n2026" must come out as "12.03.2026".
    masked->setInputMask("##.##.####");
    auto later = new QLineEdit; // added after the screen was shown
    s->layout->addWidget(combo);
    s->layout->addWidget(masked);
    s->Show();
    s->layout->addWidget(later);
    later->show();

    // A tab, a lone CR or LF, a CR LF pair and U+2028 each become one blank, while other control
    // characters vanish. In the first row the CR LF gives one blank and \x1b none, so the result
    // is "A B CD E F". That literal is split after \x1b because D is a hex digit and would
    // otherwise join the escape. The second row keeps two blanks: one from the pair, one that was
    // already there.
    const struct {
        const char* name;
        QLineEdit* box;
        QString pasted;
        QString kept;
    } cases[] = {
        {"line edit", s->txtFields[0], "A\tB\r\nC\x1b" "D\nE\rF\x7f", "A B CD E F"},
        {"line break pair then blank", s->txtFields[1], "X\r\n Y\u2028Z", "X  Y Z"},
        {"editable combo", combo->lineEdit(), "ÇİFT\tÇİ\n", "ÇİFT Çİ "},
        {"box added later", later, "1\t2", "1 2"},
        {"masked box", masked, "12\t03\n2026", "12.03.2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.box->setFocus();
        QGuiApplication::clipboard()->setText(c.pasted);
        // Pasting through the keyboard shortcut takes the same path as a user's paste, key preview
        // included.
        QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.box->text(), c.kept);
        // A paste must count as a user's edit. QLineEdit::setText clears this flag, so putting the
        // cleaned text in that way without restoring the flag would fail here.
        EXPECT_TRUE(c.box->isModified());
    }
    EXPECT_EQ(combo->currentText(), "ÇİFT Çİ ");

    // Text the program sets is kept as it is.
    s->txtFields[2]->setText("A\tB");
    EXPECT_EQ(s->txtFields[2]->text(), "A\tB");
}

TEST_F(ScreenTest, OneInstancePerClassUntilItCloses)
{
    auto s = Screens::get<ProbeScreen>();
    EXPECT_EQ(Screens::get<ProbeScreen>(), s);
    // find looks up without creating, unlike get, so a class nobody asked for yields null.
    EXPECT_EQ(Screens::find<ChildScreen>(), nullptr);
    s->Show();
    s->Show();
    // Form_Load belongs to the first Show; showing a loaded screen again must not run it a second
    // time.
    EXPECT_EQ(s->loads, 1);

    s->refuseClose = true;
    EXPECT_FALSE(s->Unload());
    EXPECT_EQ(Screens::find<ProbeScreen>(), s);

    s->refuseClose = false;
    // QPointer turns null when the object is destroyed, so the test can tell "forgotten by the
    // registry" from "deleted".
    QPointer<ProbeScreen> old(s);
    pressKey(s->txtFields[0], KeyEscape); // the screen unloads itself
    // The registry lets go of the screen at once, before the object is deleted, so a get straight
    // after closing cannot hand back the dying instance.
    EXPECT_EQ(Screens::find<ProbeScreen>(), nullptr);
    flushDeletes();
    EXPECT_TRUE(old.isNull());
    // A zero count shows two things: this is a new object, and get builds a screen without loading
    // it.
    EXPECT_EQ(Screens::get<ProbeScreen>()->loads, 0);
}

TEST_F(ScreenTest, FocusedBoxIsPaintedInTheFocusColourAndRestored)
{
    auto s = Screens::get<ProbeScreen>();
    s->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    EXPECT_GE(s->activations, 1);
    // Taken from a box that has not had the focus, so it is the plain background even though the
    // first box is already coloured.
    const QColor before = s->txtFields[2]->palette().color(QPalette::Base);

    // The first box takes the focus as the window opens.
    EXPECT_EQ(QApplication::focusWidget(), s->txtFields[0]);
    EXPECT_EQ(s->txtFields[0]->palette().color(QPalette::Base), ui::focusColor());
    s->txtFields[1]->setFocus();
    EXPECT_EQ(s->txtFields[0]->palette().color(QPalette::Base), before);
    EXPECT_EQ(s->txtFields[1]->palette().color(QPalette::Base), ui::focusColor());
}

TEST_F(ScreenTest, ChildScreenLivesInTheMdiAreaAndTakesItsWindowAlong)
{
    QMainWindow main;
    auto area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Must come before the child screen is loaded, since that is when it looks for an area to live
    // in.
    Screens::setMdiArea(area);

    auto s = Screens::get<ChildScreen>();
    s->Load(); // loading a child of the main window shows it
    s->Show();
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList()[0]->widget(), s);
    EXPECT_EQ(s->loads, 1);
    // Load has already shown and activated the screen, so the Show after it may add neither a load
    // nor an activation.
    EXPECT_EQ(s->activations, 1);

    EXPECT_TRUE(s->Unload());
    flushDeletes();
    // The QMdiSubWindow around the screen has to go as well, or an empty frame would stay in the
    // area.
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(Screens::find<ChildScreen>(), nullptr);
    // The area is destroyed with the local main window at the end of this test, and the registry's
    // pointer to it would outlive it.
    Screens::setMdiArea(nullptr);
}

TEST_F(ScreenTest, ModalScreenIsActiveWhileTheScriptDrivesIt)
{
    auto s = Screens::get<ProbeScreen>();
    // Starts at -1 so that a script step that never ran cannot be mistaken for one that saw no
    // activation.
    int activationsSeen = -1;
    // Queued before ShowModal, because that call returns only once the screen is closed. The step
    // takes the place of the user: it looks at the state, then presses Escape, on which the probe
    // unloads itself.
    queueModal([&](QWidget* w) {
        activationsSeen = s->activations;
        pressKey(static_cast<ProbeScreen*>(w)->txtFields[0], KeyEscape);
    });
    s->ShowModal();
    EXPECT_EQ(activationsSeen, 1);
    EXPECT_EQ(ui::script::log().last().text, s->objectName());
    EXPECT_EQ(Screens::find<ProbeScreen>(), nullptr);
}

TEST_F(ScreenTest, ControlArraysCarryTheirNames)
{
    auto s = Screens::get<ProbeScreen>();
    EXPECT_EQ(s->txtFields[2]->objectName(), "txtFields_2");
    // The array spelling "txtFields(2)" has to find the control whose object name is
    // "txtFields_2".
    EXPECT_EQ(findControl<QLineEdit>(s, "txtFields(2)"), s->txtFields[2]);
    EXPECT_EQ(findControl<QLabel>(s, "Label31"), s->Label31);
}

// Windows closed under a running modal loop stay until the outermost loop has returned: the
// window system may still deliver their events to the loops. Real loops here, not the script.
TEST_F(ScreenTest, AWindowClosedUnderAModalLoopLivesUntilTheLoopsReturn)
{
    // With the script on, modal screens are driven by queued steps. Here a real nested event loop
    // is needed, as the rule under test concerns deletion while one is running.
    ui::script::setEnabled(false);
    auto outer = Screens::get<ProbeScreen>();
    QPointer<Screen> inner = new ChildScreen; // a top-level window here: no MDI area is set
    // The screen may already be deleted when ShowModal returns, so the later check uses this guard
    // and not the raw pointer.
    QPointer<Screen> outerGuard = outer;
    bool innerAliveWhileOuterRuns = false;
    // A zero timer fires once ShowModal's loop is running, so everything in the lambda happens
    // beneath that loop. Its last line closes the outer screen, without which the loop would not
    // end.
    QTimer::singleShot(0, outer, [&] {
        inner->Show();
        inner->Unload();
        // Even an explicit delivery of deferred deletes must not free the inner window yet; the
        // next line wants it alive but hidden.
        flushDeletes();
        innerAliveWhileOuterRuns = !inner.isNull() && !inner->isVisible();
        outer->Unload();
    });
    outer->ShowModal();
    ui::script::setEnabled(true);
    EXPECT_TRUE(innerAliveWhileOuterRuns);
    // Both windows go some time after the outermost loop has returned, hence the wait. One flush
    // is enough for the window further down, which is closed with no modal loop running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inner.isNull() && outerGuard.isNull(); }, 5000));

    // Without a modal loop a closed window goes at once.
    QPointer<Screen> alone = new ChildScreen;
    alone->Show();
    alone->Unload();
    flushDeletes();
    EXPECT_TRUE(alone.isNull());
}

namespace {

// A main window with a menu bar and an MDI area, and a child screen in it with the focus on its
// first box.
class MdiScreenTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        area = new QMdiArea;
        main.setCentralWidget(area);
        // The menus' letters P, K, B, Y and E overlap on purpose with those the tests give to
        // screen controls, so a screen's claim on a letter can be told from the menu's. P is left
        // to the menu.
        for (const char* title : {"&Parametreler", "&Kasa İşlemleri", "&Banka İşlemleri", "&Yardim", "C&ek Senet"}) {
            QMenu* menu = main.menuBar()->addMenu(QString::fromUtf8(title));
            // Counts openings, also of menus that have closed again by the time a test looks.
            QObject::connect(menu, &QMenu::aboutToShow, [this] { ++menusOpened; });
            QObject::connect(menu->addAction("Vadedeki Çek Senetler Raporu"), &QAction::triggered, [this] { ++menuRuns; });
        }
        // Ctrl+W also closes windows on some platforms, which makes it a key that the window and
        // the menu could both want.
        main.menuBar()->actions().last()->menu()->actions().first()->setShortcut(QKeySequence("Ctrl+W"));
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        Screens::setMdiArea(area);
        // Created but not shown, so a test can add its controls first and then call showScreen.
        s = Screens::get<ChildScreen>();
    }
    void TearDown() override
    {
        // Cleared while the main window, a member of the fixture, still exists; afterwards the
        // registry would hold a pointer to a destroyed area.
        Screens::setMdiArea(nullptr);
        UiTest::TearDown();
    }
    void showScreen()
    {
        s->Show();
        // Later key presses need the focus to have settled on the first box. A failed ASSERT in a
        // helper leaves just the helper, so the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return s->txtFields[0]->hasFocus(); }, 5000));
    }
    QPushButton* addButton(const QString& text)
    {
        auto b = new QPushButton(text);
        s->layout->addWidget(b);
        // Records the caption with its ampersand, so expected values are written exactly as the
        // text passed in, such as "&Rapor".
        QObject::connect(b, &QPushButton::clicked, [this, b] { clicked << b->text(); });
        return b;
    }

    QMainWindow main;
    QMdiArea* area = nullptr;
    ChildScreen* s = nullptr;
    QStringList clicked;
    int menusOpened = 0;
    int menuRuns = 0;
};

} // namespace

TEST_F(MdiScreenTest, EnterAndEscPressTheDefaultAndCancelButtonsOfAChildScreen)
{
    QPushButton* rapor = addButton("&Rapor");
    QPushButton* kapat = addButton("&Kapat");
    QPushButton* other = addButton("&Diğer");
    s->setDefaultButton(rapor);
    s->setCancelButton(kapat);
    showScreen();

    struct Case {
        QWidget* focus;
        int key;
        const char* pressed;
    };
    // From a text box Enter goes to the default button and Escape to the cancel button. A push
    // button with the focus takes Enter for itself, even the cancel button, but Escape still goes
    // to the cancel button.
    const Case cases[] = {
        {s->txtFields[0], KeyEnter, "&Rapor"},  {s->txtFields[2], KeyEscape, "&Kapat"},
        {other, KeyEnter, "&Diğer"},            {kapat, KeyEnter, "&Kapat"},
        {other, KeyEscape, "&Kapat"},
    };
    for (const Case& c : cases) {
        clicked.clear();
        s->keys.clear();
        // The focus reason matters: a button freshly reached by Tab answers Enter itself, unlike
        // one that was already used, as the second half of the test shows.
        c.focus->setFocus(Qt::TabFocusReason);
        pressKey(c.focus, c.key);
        EXPECT_EQ(clicked, QStringList{c.pressed}) << c.pressed;
        EXPECT_TRUE(s->keys.isEmpty()) << "the button takes the key, not Form_KeyDown";
    }

    // A button that was used, by Enter, a click or its Alt letter, leaves the next Enter to the
    // default button while the focus stays on it.
    const std::function<void()> uses[] = {
        [&] { other->setFocus(Qt::TabFocusReason); pressKey(other, KeyEnter); },
        [&] { QTest::mouseClick(other, Qt::LeftButton); },
        [&] { pressKey(s->txtFields[0], 'D', AltMask); },
    };
    for (const auto& use : uses) {
        use();
        // Without this the next check would prove little, since Enter from a text box goes to the
        // default button anyway.
        ASSERT_TRUE(other->hasFocus());
        clicked.clear();
        pressKey(other, KeyEnter);
        EXPECT_EQ(clicked, QStringList{"&Rapor"});
    }

    // A default button that cannot be pressed leaves Enter to the screen.
    rapor->setEnabled(false);
    // Forgets the earlier presses, so the checks below see just this Enter: no button reacts and
    // Form_KeyDown gets the key that the default button took before.
    clicked.clear();
    s->keys.clear();
    s->txtFields[0]->setFocus();
    pressKey(s->txtFields[0], KeyEnter);
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(codes(s), QList<int>{KeyEnter});
}

// Enter on a push button the screen itself gave the focus presses it, with or without a default
// button, also when the focus was given before the screen was shown.
TEST_F(ScreenTest, EnterPressesAButtonTheScreenGaveTheFocus)
{
    for (bool withDefault : {false, true}) {
        SCOPED_TRACE(withDefault ? "with a default button" : "without one");
        auto s = Screens::get<ProbeScreen>();
        auto browse = new QPushButton("...");
        auto save = new QPushButton("&Kaydet");
        s->layout->addWidget(browse);
        s->layout->addWidget(save);
        if (withDefault)
            s->setDefaultButton(save);
        int browsed = 0;
        QObject::connect(browse, &QPushButton::clicked, [&] { ++browsed; });
        // Given before Show, so opening the screen must neither move the focus to the first field
        // nor make the default button win over this one.
        browse->setFocus();
        s->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s));
        ASSERT_TRUE(browse->hasFocus());
        pressKey(browse, KeyEnter);
        EXPECT_EQ(browsed, 1);
        // Leaving and coming back makes the button fresh again. Had the focus stayed on it after
        // the first press, the next Enter would belong to the default button.
        s->txtFields[0]->setFocus();
        browse->setFocus();
        pressKey(browse, KeyEnter);
        EXPECT_EQ(browsed, 2);
        // Destroyed at once, so that the next round's get builds a new screen with no focus
        // history or default button.
        delete s;
    }
}

// Alt with the letter of a disabled button or of a label of a disabled field does nothing: the
// box with the focus does not take the letter, no menu opens, nothing is pressed.
TEST_F(MdiScreenTest, AltWithTheLetterOfADisabledControlDoesNothing)
{
    QPushButton* none = addButton("ÇIK&TI YOK");
    auto caption = new QLabel("&NOT");
    auto note = new QLineEdit;
    // The buddy link makes Alt+N in the label's caption stand for the field, so disabling the
    // field disables the letter too.
    caption->setBuddy(note);
    s->layout->addWidget(caption);
    s->layout->addWidget(note);
    showScreen();
    none->setEnabled(false);
    note->setEnabled(false);
    for (char key : {'T', 'N'}) {
        SCOPED_TRACE(key);
        s->txtFields[1]->setFocus();
        // Known content reveals a stray insertion: had the box taken the letter, "AB" would have
        // changed.
        s->txtFields[1]->setText("AB");
        // As the window system sends it: the letter's text with Alt.
        QTest::sendKeyEvent(QTest::Click, s->txtFields[1], Qt::Key(key), QChar(key).toLower(), Qt::AltModifier);
        EXPECT_EQ(s->txtFields[1]->text(), "AB");
        EXPECT_EQ(QApplication::focusWidget(), s->txtFields[1]);
    }
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(menusOpened, 0);
}

TEST_F(MdiScreenTest, TheScreensMnemonicsWinOverTheMainMenuAndPressTheirButtons)
{
    addButton("&Kapat");
    addButton("&Yıl Sonu Devir");
    addButton("&Ekle");
    auto lock = new QRadioButton("Kayıtları &Kilitle");
    auto all = new QRadioButton("&BÜTÜN KAYITLAR");
    auto show = new QCheckBox("&GÖSTER");
    auto caption = new QLabel("&İLK TARİH");
    auto date = new QDateEdit;
    caption->setBuddy(date);
    auto tabs = new QTabBar;
    tabs->addTab("GENEL");
    tabs->addTab("&ALIŞ/SATIŞ");
    for (QWidget* w : std::initializer_list<QWidget*>{lock, all, show, caption, date, tabs})
        s->layout->addWidget(w);
    showScreen();

    // The button "&Kapat" and the option "&Kilitle" both claim K, so the key is ambiguous and may
    // move the focus but press nothing. The main menu has a K as well and must stay shut.
    pressKey(s->txtFields[1], 'K', AltMask); // two controls share K: the focus moves between them
    EXPECT_TRUE(clicked.isEmpty());
    // The controls added by this test have no object name while the text boxes do, so an empty
    // name means that the focus has left the boxes for one of the added controls.
    EXPECT_TRUE(lock->hasFocus() || QApplication::focusWidget()->objectName().isEmpty());
    s->txtFields[1]->setFocus();

    struct Case {
        int key;
        std::function<bool()> done;
        const char* what;
    };
    // Each kind of control answers its letter in its own way: a button is pressed, an option
    // chosen, a box ticked, a label's field focused, a tab selected. Code 222 is the key of "İ",
    // the letter of "&İLK TARİH".
    const Case cases[] = {
        {'Y', [&] { return clicked == QStringList{"&Yıl Sonu Devir"}; }, "year-end button pressed"},
        {'E', [&] { return clicked == QStringList{"&Ekle"}; }, "add button pressed"},
        {'B', [&] { return all->isChecked() && all->hasFocus(); }, "option chosen"},
        {'G', [&] { return show->isChecked(); }, "check box ticked"},
        {222, [&] { return date->hasFocus(); }, "the label's field focused"},
        {'A', [&] { return tabs->currentIndex() == 1; }, "tab chosen"},
    };
    for (const Case& c : cases) {
        clicked.clear();
        s->txtFields[1]->setFocus();
        pressKey(s->txtFields[1], c.key, AltMask);
        EXPECT_TRUE(c.done()) << c.what;
    }
    EXPECT_EQ(menusOpened, 0);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The key record is not cleared in this test and Y is pressed once, so a count of 1 also rules
    // out a second delivery on the way to the button.
    EXPECT_EQ(codes(s).count('Y'), 1) << "Form_KeyDown still sees the key first";

    // A letter the screen does not use still opens the main menu.
    s->txtFields[1]->setFocus();
    pressKey(s->txtFields[1], 'P', AltMask);
    EXPECT_TRUE(QTest::qWaitFor([this] { return menusOpened == 1; }, 5000));
}

// Caps Lock, or a keyboard without the Turkish layout, types I for i: an Alt letter of one I that
// neither the screen nor the main menu has takes the other I; one that either has stays its own.
TEST_F(MdiScreenTest, AnIThatNothingHasTakesTheOtherI)
{
    addButton("&İptal");
    showScreen();
    QTest::sendKeyEvent(QTest::Click, s->txtFields[0], Qt::Key_I, QStringLiteral("I"), Qt::AltModifier);
    EXPECT_EQ(clicked, QStringList{"&İptal"});
    EXPECT_EQ(menusOpened, 0);

    int dotlessOpened = 0;
    // Adding a menu with the dotless letter changes the answer for the same key: an exact match in
    // the main menu now wins over the screen's other I.
    QObject::connect(main.menuBar()->addMenu(QStringLiteral("&Işık")), &QMenu::aboutToShow, [&] { ++dotlessOpened; });
    clicked.clear();
    s->txtFields[0]->setFocus();
    QTest::sendKeyEvent(QTest::Click, s->txtFields[0], Qt::Key_I, QStringLiteral("I"), Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dotlessOpened == 1; }, 5000)) << "the menu has the typed I";
    EXPECT_TRUE(clicked.isEmpty());
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// Closed over another screen, a screen gives the focus back to the control the dealer left there,
// also when the focus moved on by itself meanwhile (that control hidden for a moment, as the MDI
// area does with a maximised screen), and unless the screen's activation gave it to another one.
TEST_F(MdiScreenTest, AScreenClosedOverAnotherGivesTheFocusBackWhereTheDealerLeftIt)
{
    showScreen();
    for (bool activationMoves : {false, true}) {
        SCOPED_TRACE(activationMoves ? "activation moves the focus" : "focus given back");
        QLineEdit* left = s->txtFields[2];
        // The mouse reason marks this as the user's own choice of control, the one to come back
        // to.
        left->setFocus(Qt::MouseFocusReason);
        // Hiding a focused widget makes Qt move the focus on by itself. Such a move must not
        // replace the remembered control.
        left->hide();
        ASSERT_NE(QApplication::focusWidget(), left);
        left->show();
        auto over = Screens::get<OtherChildScreen>();
        over->Show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return over->isAncestorOf(QApplication::focusWidget()); }, 5000));
        // Connected after the other screen has been shown, so the next activation is the one
        // caused by closing it. A single shot keeps the handler from acting on later activations.
        if (activationMoves)
            QObject::connect(area, &QMdiArea::subWindowActivated, s, [this] { s->txtFields[1]->setFocus(); },
                             Qt::SingleShotConnection);
        over->Unload();
        // When the activation handler has chosen a box, that choice stands; otherwise the focus
        // returns to the box left by the user.
        QWidget* expected = activationMoves ? s->txtFields[1] : left;
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == expected; }, 5000))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

TEST_F(MdiScreenTest, TheWindowsCloseShortcutIsLeftToTheMainMenu)
{
    showScreen();
    pressQtKey(s->txtFields[0], Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(menuRuns, 1);
    EXPECT_EQ(Screens::find<ChildScreen>(), s) << "the screen stays open";
}

TEST_F(MdiScreenTest, TheMainMenusKeysWorkOverAScreenInAWindowOfItsOwnUnlessItUsesThem)
{
    // A top-level screen beside the main window. Qt's usual menu shortcuts work within their own
    // window, so reaching the main menu from here takes the screen's help.
    auto own = Screens::get<ProbeScreen>();
    own->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(own));
    pressQtKey(own->txtFields[0], Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(menuRuns, 1);
    EXPECT_TRUE(codes(own).contains('W')) << "the screen saw the key first";

    own->swallow.insert('W');
    pressQtKey(own->txtFields[0], Qt::Key_W, Qt::ControlModifier);
    // The counter is never reset in this test, so staying at 1 means that the menu did not run
    // again, here and in the modal case after it.
    EXPECT_EQ(menuRuns, 1) << "a key the screen used is not the menu's";

    own->swallow.clear();
    own->setWindowModality(Qt::ApplicationModal);
    pressQtKey(own->txtFields[0], Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(menuRuns, 1) << "nothing opens behind a modal screen";
}

// Ctrl+A selects the text of a box that takes typing, in a screen of its own window as in one inside
// the main window; elsewhere it runs the main menu's command.
TEST_F(MdiScreenTest, CtrlASelectsATypedBoxsTextInEveryScreen)
{
    // Gives the main menu a Ctrl+A command that competes with "select all" in the boxes.
    main.menuBar()->actions().first()->menu()->actions().first()->setShortcut(QKeySequence("Ctrl+A"));
    showScreen();
    auto own = Screens::get<ProbeScreen>();
    own->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(own));
    own->txtFields[1]->setReadOnly(true);
    s->txtFields[1]->setReadOnly(true);
    // A grid's cell editors, laid over its cells: a line box and a data-bound combo.
    auto cellEditors = [](ProbeScreen* screen) {
        auto grid = new QTableWidget(3, 3, screen);
        grid->setObjectName("Grid");
        screen->layout->addWidget(grid);
        // Parented to the grid's viewport, as editors laid over cells are, so the rule is also
        // tried on a box whose parent is a grid.
        auto box = ui::makeControl<QLineEdit>(grid->viewport(), "txtCell");
        auto combo = ui::makeControl<data::DataCombo>(grid->viewport(), "dbcCell");
        combo->move(0, 40);
        return std::pair<QWidget*, QWidget*>{box, combo};
    };
    const auto [ownBox, ownCombo] = cellEditors(own);
    const auto [childBox, childCombo] = cellEditors(s);

    struct Case {
        Screen* screen;
        QWidget* box;
        bool selects;
    };
    const Case cases[] = {
        {own, own->txtFields[0], true},
        {own, own->txtFields[1], false}, // read only: the menu's
        {s, s->txtFields[0], true},
        {s, s->txtFields[1], false},
        {own, ownBox, true},   {own, ownCombo, true},
        {s, childBox, true},   {s, childCombo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + (c.screen == own ? " in its own window" : " inside"));
        // The child screen has no window of its own; to give it the keyboard the main window must
        // be activated.
        QWidget* window = c.screen == own ? static_cast<QWidget*>(own) : &main;
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto combo = qobject_cast<QComboBox*>(c.box);
        // In a combo the text and its selection belong to the inner line edit, while the key is
        // sent to the combo itself.
        QLineEdit* text = combo ? combo->lineEdit() : static_cast<QLineEdit*>(c.box);
        // The cell editors were created under screens that are already visible, and Qt keeps such
        // new children hidden until they are shown.
        c.box->show();
        text->setText(QStringLiteral("ÇİFTÇİ"));
        c.box->setFocus();
        // Gaining the focus can select the text, which would look like the work of Ctrl+A.
        text->deselect();
        const int runs = menuRuns;
        pressQtKey(c.box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(text->selectedText(), c.selects ? QStringLiteral("ÇİFTÇİ") : QString());
        // The key must have one effect: either the text is selected and the menu stays quiet, or
        // the menu runs once and nothing is selected.
        EXPECT_EQ(menuRuns - runs, c.selects ? 0 : 1);
    }

    // A grid whose cells take typing keeps Ctrl+A for its cell; a list leaves it to the menu.
    for (Screen* screen : {static_cast<Screen*>(own), static_cast<Screen*>(s)}) {
        auto grid = screen->findChild<QTableWidget*>("Grid");
        QWidget* window = screen == own ? static_cast<QWidget*>(own) : &main;
        for (bool typed : {true, false}) {
            SCOPED_TRACE(std::string(typed ? "typed grid" : "list") + (screen == own ? " in its own window" : " inside"));
            // An invalid QVariant removes a dynamic property, so the list round does not inherit
            // the mark of the typed round before it. With edit triggers off in both rounds, the
            // call to setCellsTakeTyping is what tells them apart.
            grid->setProperty("cellsTakeTyping", QVariant());
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
            if (typed)
                ui::setCellsTakeTyping(grid);
            QApplication::setActiveWindow(window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            grid->setFocus();
            const int runs = menuRuns;
            pressQtKey(grid, Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(menuRuns - runs, typed ? 0 : 1);
        }
    }
}

// The first Down or Up in a list box moves on from the item it shows, also one the program wrote
// in as text.
TEST_F(ScreenTest, TheFirstArrowKeyMovesOnFromTheShownItem)
{
    const std::pair<Qt::Key, const char*> cases[] = {{Qt::Key_Down, "KÖY DEPOSU"}, {Qt::Key_Up, "ANA DEPO"}};
    for (const auto& [key, next] : cases) {
        data::DataCombo combo;
        combo.addItems({"ANA DEPO", "MERKEZ DEPO", "KÖY DEPOSU"});
        // Adding items to an empty combo selects the first one. Without a current index the arrow
        // key has to find its place from the text: "MERKEZ DEPO" is item 1, so Down gives item 2
        // and Up item 0.
        combo.setCurrentIndex(-1);
        combo.setEditText("MERKEZ DEPO");
        pressQtKey(&combo, key);
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(next));
    }
}

// A window of its own shows its whole caption: a narrow one grows to its title's width, a fixed one
// stays fixed.
TEST_F(ScreenTest, AWindowOfItsOwnIsWideEnoughForItsCaption)
{
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed" : "sizeable");
        auto s = Screens::get<ProbeScreen>();
        s->setWindowTitle("ÇEK SENET DURUM DEĞİŞİKLİKLERİ VE CİRO İŞLEMLERİ");
        if (fixed)
            s->setFixedSize(200, 150);
        else
            s->resize(200, 150);
        s->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
        QFont title = s->font();
        // Measured in bold, so the width asked for also covers a caption drawn heavier than the
        // screen's own font.
        title.setBold(true);
        EXPECT_GT(s->width(), QFontMetrics(title).horizontalAdvance(s->windowTitle()));
        // Equal limits mean a fixed width. The fixed window must also have grown from its 200
        // pixels to fit the caption, yet stay fixed at the new width.
        EXPECT_EQ(s->minimumWidth() == s->maximumWidth(), fixed);
        delete s;
    }
}

// The grid or list that has the focus frames its current cell; with the focus elsewhere, no frame.
TEST_F(ScreenTest, TheGridOrListWithTheFocusFramesItsCurrentCell)
{
    auto s = Screens::get<ProbeScreen>();
    auto grid = new QTableWidget(4, 3, s);
    auto list = new QListWidget(s);
    list->addItems({"BİR", "İKİ", "ÜÇ"});
    s->layout->addWidget(grid);
    s->layout->addWidget(list);
    s->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{grid, list}) {
        SCOPED_TRACE(view->metaObject()->className());
        view->setFocus();
        // Row 1 leaves a row below it for the Down key to move to, in the grid as well as in the
        // three-item list.
        view->setCurrentIndex(view->model()->index(1, 0));
        auto frame = view->viewport()->findChild<QWidget*>("currentCellFrame");
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->isVisible(); }, 3000));
        // Checks that the frame surrounds the cell, not that it has exactly the cell's size.
        EXPECT_TRUE(frame->geometry().contains(view->visualRect(view->currentIndex())));
        pressQtKey(view, Qt::Key_Down);
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->geometry().contains(view->visualRect(view->model()->index(2, 0))); }, 3000));
        s->txtFields[0]->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame->isHidden(); }, 3000));
    }
}

TEST_F(ScreenTest, TabAndEnterTakeTheDeclaredFieldsFirstThenTheLaidOutOnes)
{
    auto s = Screens::get<ProbeScreen>();
    auto extra = ui::makeControl<QLineEdit>(s, "txtExtra");
    s->layout->addWidget(extra);
    // Names two of the four fields, out of their laid-out order. The rest follow as laid out, so
    // the full order is boxes 2, 0, 1 and then the extra one.
    s->setFieldOrder({s->txtFields[2], s->txtFields[0]});
    s->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));

    QStringList names;
    for (QWidget* w : s->fieldOrder())
        names << w->objectName();
    EXPECT_EQ(names, (QStringList{"txtFields_2", "txtFields_0", "txtFields_1", "txtExtra"}));
    EXPECT_EQ(QApplication::focusWidget(), s->txtFields[2]) << "the first field takes the focus";
    pressQtKey(s->txtFields[2], Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s->txtFields[0]);
}

namespace {

// A screen with the three kinds of date box: a bare picker, a picker with a tick box, a masked box.
class DateScreen : public Screen {
public:
    DateScreen() : Screen(ScreenKind::TopLevel)
    {
        // A plain box ahead of the date boxes: a place to put the focus before each try and the
        // one from which Tab enters the picker.
        first = ui::makeControl<QLineEdit>(this, "first");
        picker = ui::makeControl<QDateEdit>(this, "picker");
        picker->setDisplayFormat("dd.MM.yyyy");
        picker->setCalendarPopup(true);
        ticked = ui::makeControl<ui::DatePicker>(this, "ticked");
        ticked->setChecked(true);
        masked = ui::makeControl<QLineEdit>(this, "masked");
        // Each 9 asks for a digit and the underscore shows an empty place, while the dots belong
        // to the mask. Typing with or without dots can therefore give the same text.
        masked->setInputMask("99.99.9999;_");
        auto layout = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{first, picker, ticked, masked})
            layout->addWidget(w);
    }
    QLineEdit* first;
    QDateEdit* picker;
    ui::DatePicker* ticked;
    QLineEdit* masked;
};

} // namespace

TEST_F(ScreenTest, DateBoxesTakeATypedDateAfterAClickOrTheFocus)
{
    auto s = Screens::get<DateScreen>();
    s->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    // Starting value of the boxes in every try. A case that expects it back, such as "32.01.2026",
    // says that the typed text is refused.
    const QDate before(2025, 5, 17);

    struct Case {
        const char* typed;
        bool click;
        QDate expected;
    };
    const Case cases[] = {
        {"01122026", false, QDate(2026, 12, 1)}, {"01.12.2026", false, QDate(2026, 12, 1)},
        {"01122026", true, QDate(2026, 12, 1)},  {"01.12.2026", true, QDate(2026, 12, 1)},
        {"5.3.2024", true, QDate(2024, 3, 5)}, // a picker only   {"31022026", false, before}, // no 31st of February: refused
        {"32.01.2026", true, before},            {"29022024", true, QDate(2024, 2, 29)},
    };
    // Same order as the boxes array, with the index shared between them. The masked box holds
    // text, so its value is parsed with the pattern it is filled with.
    const std::function<QDate()> values[] = {
        [s] { return s->picker->date(); },
        [s] { return s->ticked->date(); },
        [s] { return QDate::fromString(s->masked->text(), "dd.MM.yyyy"); },
    };
    QWidget* boxes[] = {s->picker, s->ticked->dateEdit(), s->masked};
    for (int b = 0; b < 3; ++b) {
        for (const Case& c : cases) {
            // Short dotted input such as "5.3.2024" is tried on the pickers alone, since the mask
            // wants two digits for day and month. "01122026" is just as short but has no dots, so
            // it stays in.
            if (b == 2 && QString(c.typed).size() < 10 && QString(c.typed).contains('.'))
                continue;
            const bool refused = c.expected == before && QString(c.typed) != before.toString("dd.MM.yyyy");
            const QDate expected = b == 2 && refused ? QDate::currentDate() : c.expected; // a masked box falls back to today
            s->picker->setDate(before);
            s->ticked->setDate(before);
            s->masked->setText(before.toString("dd.MM.yyyy"));
            s->first->setFocus();
            QWidget* box = boxes[b];
            if (c.click) {
                // The click has to land on the text part of a picker, which is a child line edit.
                // The masked box is itself the line edit and has no such child.
                QWidget* text = box->findChild<QLineEdit*>();
                QTest::mouseClick(text ? text : box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
            } else {
                // For each box, the control that comes just before it in Tab order; for the masked
                // box that is the second picker's inner date edit. In this block the name hides
                // the starting date declared above.
                QWidget* before[] = {s->first, s->ticked->checkBox(), s->ticked->dateEdit()};
                before[b]->setFocus();
                pressQtKey(before[b], Qt::Key_Tab);
            }
            ASSERT_TRUE(box->hasFocus()) << b << c.typed;
            typeText(box, c.typed);
            // Leaving the box is what settles the typed text, so the value is read after this key.
            pressQtKey(box, Qt::Key_Tab);
            EXPECT_EQ(values[b](), expected) << "box " << b << " typed " << c.typed << (c.click ? " after a click" : "");
            EXPECT_FALSE(box->hasFocus()) << "Tab leaves the date box";
        }
    }
}

TEST_F(ScreenTest, AMaskedDateBoxLeftEmptyStaysEmpty)
{
    auto s = Screens::get<DateScreen>();
    s->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    s->masked->clear();
    s->masked->setFocus();
    pressQtKey(s->masked, Qt::Key_Tab);
    // With its blanks removed, an empty masked text is just the two dots. An empty box is not a
    // refused date and must not be filled with today's.
    EXPECT_EQ(s->masked->text(), "..");
}

TEST_F(ScreenTest, EnterMovesOnFromAFieldTheScreenLeftItTo)
{
    auto s = Screens::get<ProbeScreen>();
    int returns = 0;
    // This connection is what makes the third box act on Enter. The first two have nothing
    // attached to returnPressed, so Enter moves the focus on from them.
    QObject::connect(s->txtFields[2], &QLineEdit::returnPressed, [&] { ++returns; });
    auto check = new QCheckBox("&GÖSTER");
    s->layout->addWidget(check);
    s->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));

    s->txtFields[0]->setFocus();
    pressKey(s->txtFields[0], KeyEnter);
    EXPECT_EQ(QApplication::focusWidget(), s->txtFields[1]);
    pressKey(s->txtFields[1], KeyEnter);
    EXPECT_EQ(QApplication::focusWidget(), s->txtFields[2]);
    pressKey(s->txtFields[2], KeyEnter);
    EXPECT_EQ(QApplication::focusWidget(), s->txtFields[2]) << "a box that acts on Enter keeps it";
    EXPECT_EQ(returns, 1);
    check->setFocus();
    pressKey(check, KeyEnter);
    // The check box is the last field, so moving on from it wraps round to the first.
    EXPECT_EQ(QApplication::focusWidget(), s->txtFields[0]);
    // Four Enters so far, one each on the three boxes and the check box, including the one that
    // the third box kept.
    EXPECT_EQ(codes(s), QList<int>(4, KeyEnter)) << "Form_KeyDown saw every Enter first";

    s->swallow.insert(KeyEnter);
    pressKey(s->txtFields[0], KeyEnter);
    EXPECT_EQ(QApplication::focusWidget(), s->txtFields[0]) << "an Enter the screen used stays used";
}

TEST_F(ScreenTest, TheFocusColourLeavesAFieldTheFocusLeftWhileTheWindowWasInactive)
{
    auto s = Screens::get<ProbeScreen>();
    s->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    // Read while the second box is still unfocused, so it is the colour that a box must return to.
    const QColor white = s->txtFields[1]->palette().color(QPalette::Base);
    s->txtFields[0]->setFocus();
    ASSERT_EQ(s->txtFields[0]->palette().color(QPalette::Base), ui::focusColor());

    QWidget box; // a message box over the screen, say
    box.show();
    QApplication::setActiveWindow(&box);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    // In an inactive window this just notes which widget gets the focus on activation. The first
    // box was focused when the window lost activation, and its colour must still go although the
    // focus comes back elsewhere.
    s->txtFields[1]->setFocus(); // a save moves the cursor on meanwhile
    box.close();
    QApplication::setActiveWindow(s);
    ASSERT_TRUE(QTest::qWaitFor([s] { return s->txtFields[1]->hasFocus(); }, 5000));
    EXPECT_EQ(s->txtFields[0]->palette().color(QPalette::Base), white);
    EXPECT_EQ(s->txtFields[1]->palette().color(QPalette::Base), ui::focusColor());
}

TEST_F(ScreenTest, AControlDisabledForAWhileTakesTheFocusBack)
{
    auto s = Screens::get<ProbeScreen>();
    auto frame = new QFrame;
    auto option = new QRadioButton("&Yıl Sonu Devir", frame);
    (new QVBoxLayout(frame))->addWidget(option);
    s->layout->addWidget(frame);
    s->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    option->setFocus(Qt::ShortcutFocusReason);

    // Disabling the frame disables the option inside it, and Qt takes the focus from a disabled
    // widget. The screen has to remember the option and give the focus back once it is enabled
    // again.
    frame->setEnabled(false); // while the option's work runs
    EXPECT_FALSE(option->hasFocus());
    frame->setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([option] { return option->hasFocus(); }, 5000));
}

namespace {

// A screen closed while its work runs hears nothing of the work's end, though it lives on until
// the event loop deletes it (or a modal loop returns).
TEST_F(ScreenTest, AClosedScreenHearsNothingOfItsWork)
{
    auto* s = new ProbeScreen;
    s->Show();
    const QPointer<ProbeScreen> alive(s);
    bool told = false;
    ASSERT_TRUE(data::Work::start<bool>(
        s->txtFields[0], nullptr,
        [](dao::WorkState& state) -> failure::Result<bool> {
            // The work ends only when told to stop, so it is certain to be still running when the
            // screen is unloaded.
            while (!state.stopped())
                std::this_thread::yield();
            return true;
        },
        [&told](const failure::Result<bool>&) { told = true; }));
    ASSERT_TRUE(s->Unload());
    // The object still exists, so the silence checked below cannot be put down to its owner having
    // been destroyed.
    ASSERT_TRUE(alive);
    // Waits for the work to end before the flag is read and before the test returns, as the
    // callback refers to a local variable.
    ASSERT_TRUE(data::Work::current() && data::Work::current()->endWithin(5000));
    EXPECT_FALSE(told);
}

} // namespace
