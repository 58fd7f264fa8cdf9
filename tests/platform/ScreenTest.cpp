#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Screen.h"
#include "tests/support/UiHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <set>

using namespace testing_ui;

namespace {

class ProbeScreen : public Screen {
public:
    explicit ProbeScreen(ScreenKind kind = ScreenKind::TopLevel) : Screen(kind)
    {
        ui::makeControls(txtFields, this, "txtFields");
        layout = new QVBoxLayout(this);
        layout->addWidget(Label31);
        for (QLineEdit* t : txtFields)
            layout->addWidget(t);
    }

    std::array<QLineEdit*, 3> txtFields;
    QVBoxLayout* layout;
    QList<std::pair<int, int>> keys;
    std::set<int> swallow;
    std::function<void(int&)> onKeyPress;
    bool refuseClose = false;
    int loads = 0;
    int activations = 0;

    void Form_KeyDown(int& KeyCode, int Shift) override
    {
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
    void Form_QueryUnload(bool& Cancel) override { Cancel = refuseClose; }
};

class ChildScreen : public ProbeScreen {
public:
    ChildScreen() : ProbeScreen(ScreenKind::MdiChild) {}
};

QList<int> codes(const ProbeScreen* s)
{
    QList<int> out;
    for (const auto& [code, shift] : s->keys)
        out << code;
    return out;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using ScreenTest = UiTest;

} // namespace

TEST_F(ScreenTest, CommandKeysReachFormKeyDownOnceWithWindowsCodes)
{
    auto s = Screens::get<ProbeScreen>();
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
    for (const auto& [shift, mask] : {std::pair{ShiftMask, 1}, {CtrlMask, 2}, {AltMask, 4}}) {
        s->keys.clear();
        pressKey(s->txtFields[0], KeyF4, shift);
        EXPECT_EQ(s->keys.last(), (std::pair{int(KeyF4), mask}));
    }

    s->keys.clear();
    typeText(s->txtFields[0], "iışçİI5");
    EXPECT_EQ(codes(s), (QList<int>{222, 73, 186, 220, 222, 73, 53}));
    EXPECT_EQ(s->txtFields[0]->text(), "iışçİI5");
}

TEST_F(ScreenTest, ScreenSwallowsOrReplacesKeys)
{
    auto s = Screens::get<ProbeScreen>();
    QLineEdit* box = s->txtFields[2];
    s->swallow = {'A'};
    typeText(box, "abc");
    EXPECT_EQ(box->text(), "bc");

    int returns = 0;
    QObject::connect(box, &QLineEdit::returnPressed, [&] { ++returns; });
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
    EXPECT_EQ(s->SendKey(KeyF5), KeyF5);
    EXPECT_EQ(s->SendKey('A'), 0);
    EXPECT_EQ(s->keys.size(), 2);
}

TEST_F(ScreenTest, ControlsAddedLaterArePreviewedButOtherWindowsAreNot)
{
    auto s = Screens::get<ProbeScreen>();
    auto frame = new QFrame;
    auto inner = new QLineEdit(frame);
    s->layout->addWidget(frame);
    auto dialog = new QDialog(s);
    auto dialogBox = new QLineEdit(dialog);

    pressKey(inner, KeyF6);
    pressKey(dialogBox, KeyF7);
    EXPECT_EQ(codes(s), QList<int>{KeyF6});
}

TEST_F(ScreenTest, OneInstancePerClassUntilItCloses)
{
    auto s = Screens::get<ProbeScreen>();
    EXPECT_EQ(Screens::get<ProbeScreen>(), s);
    EXPECT_EQ(Screens::find<ChildScreen>(), nullptr);
    s->Show();
    s->Show();
    EXPECT_EQ(s->loads, 1);

    s->refuseClose = true;
    EXPECT_FALSE(s->Unload());
    EXPECT_EQ(Screens::find<ProbeScreen>(), s);

    s->refuseClose = false;
    QPointer<ProbeScreen> old(s);
    pressKey(s->txtFields[0], KeyEscape); // the screen unloads itself
    EXPECT_EQ(Screens::find<ProbeScreen>(), nullptr);
    flushDeletes();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(Screens::get<ProbeScreen>()->loads, 0);
}

TEST_F(ScreenTest, FocusedBoxIsPaintedInTheFocusColourAndRestored)
{
    auto s = Screens::get<ProbeScreen>();
    s->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s));
    EXPECT_GE(s->activations, 1);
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
    Screens::setMdiArea(area);

    auto s = Screens::get<ChildScreen>();
    s->Load(); // loading a child of the main window shows it
    s->Show();
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList()[0]->widget(), s);
    EXPECT_EQ(s->loads, 1);
    EXPECT_EQ(s->activations, 1);

    EXPECT_TRUE(s->Unload());
    flushDeletes();
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(Screens::find<ChildScreen>(), nullptr);
    Screens::setMdiArea(nullptr);
}

TEST_F(ScreenTest, ModalScreenIsActiveWhileTheScriptDrivesIt)
{
    auto s = Screens::get<ProbeScreen>();
    int activationsSeen = -1;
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
    EXPECT_EQ(findControl<QLineEdit>(s, "txtFields(2)"), s->txtFields[2]);
    EXPECT_EQ(findControl<QLabel>(s, "Label31"), s->Label31);
}

// Windows closed under a running modal loop stay until the outermost loop has returned: the
// window system may still deliver their events to the loops. Real loops here, not the script.
TEST_F(ScreenTest, AWindowClosedUnderAModalLoopLivesUntilTheLoopsReturn)
{
    ui::script::setEnabled(false);
    auto outer = Screens::get<ProbeScreen>();
    QPointer<Screen> inner = new ChildScreen; // a top-level window here: no MDI area is set
    QPointer<Screen> outerGuard = outer;
    bool innerAliveWhileOuterRuns = false;
    QTimer::singleShot(0, outer, [&] {
        inner->Show();
        inner->Unload();
        flushDeletes();
        innerAliveWhileOuterRuns = !inner.isNull() && !inner->isVisible();
        outer->Unload();
    });
    outer->ShowModal();
    ui::script::setEnabled(true);
    EXPECT_TRUE(innerAliveWhileOuterRuns);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inner.isNull() && outerGuard.isNull(); }, 5000));

    // Without a modal loop a closed window goes at once.
    QPointer<Screen> alone = new ChildScreen;
    alone->Show();
    alone->Unload();
    flushDeletes();
    EXPECT_TRUE(alone.isNull());
}
