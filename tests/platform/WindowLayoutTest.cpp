// What a screen's design leaves too small grows to its least size; the title bar carries only the
// buttons the screen is given, also inside the MDI area, where such a screen is never maximised.

#include "platform/ui/Screen.h"
#include "platform/ui/WindowButtons.h"
#include "tests/support/UiHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace testing_ui;

namespace {

class SmallScreen : public Screen {
public:
    explicit SmallScreen(ScreenKind kind = ScreenKind::TopLevel) : Screen(kind)
    {
        auto layout = new QVBoxLayout(this);
        for (int i = 0; i < 6; ++i)
            layout->addWidget(checks.emplace_back(new QCheckBox(QString("BU İŞLEM BİR VADE FARKI İŞLEMİDİR %1").arg(i), this)));
        // Placed by hand, narrower than its text.
        placed = new QPushButton("TAHSİLAT / TEDİYE MAKBUZU KES", this);
        placed->setGeometry(0, 0, 40, 8);
        setFixedSize(120, 60);
    }
    std::vector<QCheckBox*> checks;
    QPushButton* placed;
};

class OtherScreen : public SmallScreen {
public:
    OtherScreen() : SmallScreen(ScreenKind::MdiChild) {}
};

using WindowLayoutTest = UiTest;

TEST_F(WindowLayoutTest, NoControlIsSmallerThanItsLeastSize)
{
    auto screen = Screens::get<SmallScreen>();
    screen->Show();
    testing_ui::runEventLoopOnce();
    for (QWidget* w : std::initializer_list<QWidget*>{screen->checks.front(), screen->checks.back(), screen->placed}) {
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->property("text").toString().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->property("text").toString().toStdString();
    }
    EXPECT_EQ(screen->minimumSize(), screen->maximumSize()) << "a fixed window stays fixed, larger";
}

TEST_F(WindowLayoutTest, TitleBarButtonsFollowTheScreenAlsoInTheMdiArea)
{
    auto top = Screens::get<SmallScreen>();
    ui::setWindowButtons(top, ui::CloseOnly);
    EXPECT_TRUE(top->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(top->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(top->windowFlags() & Qt::WindowCloseButtonHint);

    QMainWindow main;
    auto area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1000, 800);
    main.show();
    Screens::setMdiArea(area);
    // A maximised child is open; the fixed screen opened over it keeps its own size.
    auto big = new QWidget;
    area->addSubWindow(big)->showMaximized();
    auto child = Screens::get<OtherScreen>();
    ui::setWindowButtons(child, ui::MinimiseButton);
    child->Show();
    auto sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sub->isMaximized(); }));
    EXPECT_LT(sub->width(), area->width());
    Screens::destroyAll();
    Screens::setMdiArea(nullptr);
}

} // namespace
