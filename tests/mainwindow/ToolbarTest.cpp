/*
 * Checks the toolbars that screens build from lists of key names, and their echo in the main
 * window's status bar and caption. The small screen classes here hand over their keys in
 * LocalToolBar, show the toolbar when activated and record what reaches Form_KeyDown. Most tests
 * go through build, which sets the keys, shows the screen and runs the event loop once, so that
 * activation has filled the toolbar before anything is compared. A triggered button then comes
 * back as a key code in the received list. Unloading a screen asks for the main layout again.
 */
#include "tests/mainwindow/MainWindowFixture.h"

#include "platform/ui/KeyCodes.h"
#include "platform/ui/Screen.h"
#include "shell/mdlToolbar.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

using namespace mainwindow_test;
using namespace testing_ui;

namespace {

// A toolbar screen as every later screen builds one.
class KeyScreen : public Screen {
public:
    // The header goes into Label31, and the tests expect it in brackets in the main caption. The
    // toolbar is still empty here; its buttons come from keys once the screen is activated.
    explicit KeyScreen(ScreenKind kind = ScreenKind::MdiChild, const QString& header = "DEPO TANITIMI")
        : Screen(kind)
    {
        Label31->setText(header);
        ToolBar = CreateScreenToolbar(this);
        auto layout = new QVBoxLayout(this);
        layout->addWidget(Label31);
        layout->addWidget(ToolBar);
    }
    // Hands the keys over through strToolBarKeys, which PrepareLocalToolbar turns into buttons; it
    // must therefore run first.
    void LocalToolBar() override { strToolBarKeys = keys; }
    // Records the key instead of acting on it, so a test can compare the exact codes, their order
    // and their number.
    void Form_KeyDown(int& KeyCode, int Shift) override { received.append({KeyCode, Shift}); }

    QToolBar* ToolBar;
    QStringList keys{"Kaydet", "separator", "Kapat"};
    QList<std::pair<int, int>> received;

protected:
    // Each activation brings this screen's own buttons and panels to the front, which is how the
    // bar follows a change of screen.
    void Form_Activate() override { ShowLocalToolbar(this, ToolBar); }
    void Form_Unload() override { PrepareMainToolbar(); }
};

// Screens::get keeps one instance per type, so a test with two screens open at once needs a second
// class.
class OtherScreen : public KeyScreen {
public:
    OtherScreen() : KeyScreen(ScreenKind::MdiChild, "STOK TANITIMI") { keys = {"Yeni Kayit", "Sil", "Kapat"}; }
};

// A top-level window of its own, outside the main window's MDI area.
class FinderScreen : public KeyScreen {
public:
    FinderScreen() : KeyScreen(ScreenKind::TopLevel, "STOK BUL") { keys = {"Tamam", "Kapat"}; }
};

// A maximised child whose window title is its header, as the entry screens are.
class EntryScreen : public KeyScreen {
public:
    EntryScreen() : KeyScreen(ScreenKind::MdiChild, "CARİ HESAP HAREKETLERİ")
    {
        // The title must not stay blank: it is what Qt adds behind the main caption while the
        // child is maximised, the case under test.
        setWindowTitle(Label31->text());
        setWindowState(Qt::WindowMaximized);
    }
};

class StockFinder : public KeyScreen {
public:
    StockFinder() : KeyScreen(ScreenKind::TopLevel, "STOK ARAMA") { keys = {"Tamam", "Kapat"}; }
};

QStringList commandCaptions(const QToolBar* toolbar)
{
    QStringList out;
    for (const QAction* a : toolbar->actions())
        if (!a->isSeparator())
            out << a->text();
    return out;
}

// Looks a button up by its key name, kept as the object name, since the caption can differ: "Cari
// Hareket" shows "KASA HARKT-F8". Returns null for a key that got no button.
QAction* button(const QToolBar* toolbar, const QString& key)
{
    for (QAction* a : toolbar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

// Gets the screen of type S and replaces its default keys before Show, because activation reads
// them. The event loop runs once so that activation is done on return.
template <class S>
S* build(const QStringList& keys)
{
    S* s = Screens::get<S>();
    s->keys = keys;
    s->Show();
    testing_ui::runEventLoopOnce();
    return s;
}

} // namespace

TEST(ToolBarKeyTableTest, HoldsThirtyTwoUniqueKeysWithKnownTags)
{
    const auto table = ToolBarKeyTable();
    ASSERT_EQ(table.size(), 32u);
    // Sets drop repeats, so 32 entries in each mean that no key and no caption occurs twice.
    QSet<QString> keys, captions;
    for (const ToolBarKeyInfo& k : table) {
        keys << QString::fromUtf8(k.key);
        captions << QString::fromUtf8(k.caption);
        // A tag that did not translate would leave its button without a key to send.
        EXPECT_TRUE(TagToKeyCode(QString::fromLatin1(k.tag)).has_value()) << k.key;
    }
    EXPECT_EQ(keys.size(), 32);
    EXPECT_EQ(captions.size(), 32) << "panel keys must be unique";
}

TEST(TagToKeyCodeTest, GivesTheCommandKeyOrNothing)
{
    // Numbers count from 1 to 12 only, so "0" and "13" give nothing. The match is exact: lower
    // case, a leading blank or an F in front is refused. UP and DOWN mean the page keys, not the
    // arrows.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1", KeyF1}, {"9", KeyF9}, {"12", KeyF12}, {"ESC", KeyEscape}, {"ENTER", KeyEnter},
        {"UP", KeyPageUp}, {"DOWN", KeyPageDown},
        {"esc", std::nullopt}, {"", std::nullopt}, {"13", std::nullopt}, {"0", std::nullopt},
        {" 1", std::nullopt}, {"F1", std::nullopt},
    };
    for (const auto& [tag, code] : cases)
        EXPECT_EQ(TagToKeyCode(tag), code) << '"' << tag << '"';
}

TEST_F(MainWindowTest, WarehouseCardListGivesButtonsPanelsAndCaption)
{
    auto s = build<KeyScreen>({"separator", "Yeni Kayit", "separator", "Sil", "separator", "Kaydet", "separator",
                               "Suz", "separator", "Rapor", "separator", "Tum Kayitlar", "separator", "Detay",
                               "separator", "Kapat"});
    const QStringList captions{"YENİ KAYIT-F3", "SİL-F4", "KAYDET-F5", "SÜZ-F7",
                               "RAPOR-F9", "TÜMÜ-F10", "DETAY-F12", "KAPAT-ESC"};
    // Eight commands, each with a separator before it, make 16 actions; separators get neither
    // caption nor panel.
    EXPECT_EQ(s->ToolBar->actions().size(), 16);
    EXPECT_EQ(commandCaptions(s->ToolBar), captions);
    EXPECT_EQ(PanelTexts(main->Bar), captions);
    EXPECT_EQ(main->windowTitle(), "Velmora - [DEPO TANITIMI]");
    QAction* save = button(s->ToolBar, "Kaydet");
    EXPECT_EQ(save->toolTip(), "KAYDET-F5");
    // The action carries the tag from the key table; TagToKeyCode turns "5" into F5, which matches
    // the caption.
    EXPECT_EQ(save->data().toString(), "5");
    EXPECT_FALSE(save->icon().isNull());
}

TEST_F(MainWindowTest, LayoutWordsGetNoPanelAndNoCommand)
{
    auto s = build<KeyScreen>({"Kapat", "placeholder", "Ileri", "Geri", "Diger"});
    // Five names give five actions: layout words do take a place in the toolbar, though they get
    // no panel.
    EXPECT_EQ(s->ToolBar->actions().size(), 5);
    EXPECT_EQ(main->windowTitle(), "Velmora - [DEPO TANITIMI]") << "set by the command keys before Diger";
    EXPECT_EQ(PanelTexts(main->Bar).first(), "KAPAT-ESC");
    EXPECT_FALSE(PanelTexts(main->Bar).contains("Diğer İşl."));

    QMenu* menu = DigerMenu(s->ToolBar);
    ASSERT_NE(menu, nullptr);
    QAction* entry = menu->addAction("Fatura Kopyala");
    bool entryChosen = false;
    QObject::connect(entry, &QAction::triggered, [&] { entryChosen = true; });
    entry->trigger();
    EXPECT_TRUE(entryChosen);
    EXPECT_TRUE(s->received.isEmpty()) << "an entry of the drop-down is no key";

    for (const char* key : {"Diger", "Ileri", "Geri"}) {
        s->received.clear();
        QAction* a = button(s->ToolBar, key);
        // Only Diger may have a picture; the other two must have none.
        EXPECT_TRUE(key == QString("Diger") || a->icon().isNull()) << key;
        a->trigger();
        // Layout words have no key code, yet a click still calls Form_KeyDown once, with code 0
        // and shift 0.
        EXPECT_EQ(s->received, (QList<std::pair<int, int>>{{0, 0}})) << key;
    }
}

TEST_F(MainWindowTest, DuplicateKeyAndMissingPictureAreSkippedAfterAMessage)
{
    // Two messages are expected, and each needs its answer queued before the toolbar is built.
    queueAnswer(Answer::OK);
    queueAnswer(Answer::OK);
    auto s = build<KeyScreen>({"Kaydet", "Ekstre", "Kaydet", "Kapat"});
    // Messages come in list order: Ekstre is second in the list, the repeated Kaydet third. The
    // first Kaydet stays, and building goes on to Kapat.
    EXPECT_EQ(shownTexts(), QStringList({"\"Ekstre\" düğmesinin resmi bulunamadı.",
                                         "Araç çubuğunda \"Kaydet\" düğmesi zaten var."}));
    EXPECT_EQ(commandCaptions(s->ToolBar), QStringList({"KAYDET-F5", "KAPAT-ESC"}));
    EXPECT_EQ(PanelTexts(main->Bar), QStringList({"KAYDET-F5", "KAPAT-ESC"}));
}

TEST_F(MainWindowTest, ClickReachesFormKeyDownAsItsKey)
{
    // Rapor and Yazdir both send F9, so a code does not identify a button; the loop therefore
    // looks them up by key name.
    const std::pair<const char*, int> cases[] = {
        {"Sonraki", KeyPageDown}, {"Onceki", KeyPageUp}, {"Kapat", KeyEscape}, {"Tamam", KeyEnter},
        {"Rapor", KeyF9},         {"Yazdir", KeyF9},     {"Cari Hareket", KeyF8}, {"Detay", KeyF12},
    };
    QStringList keys;
    for (const auto& [key, code] : cases)
        keys << key;
    auto s = build<KeyScreen>(keys);
    EXPECT_EQ(button(s->ToolBar, "Cari Hareket")->text(), "KASA HARKT-F8");
    for (const auto& [key, code] : cases) {
        s->received.clear();
        button(s->ToolBar, key)->trigger();
        EXPECT_EQ(s->received, (QList<std::pair<int, int>>{{code, 0}})) << key;
    }
}

TEST_F(MainWindowTest, CaptionFollowsTheActiveScreenAndReturnsWhenItCloses)
{
    auto a = build<KeyScreen>({"Kaydet", "Kapat"});
    auto b = build<OtherScreen>({"Yeni Kayit", "Sil", "Kapat"});
    EXPECT_EQ(main->windowTitle(), "Velmora - [STOK TANITIMI]");
    EXPECT_EQ(PanelTexts(main->Bar), QStringList({"YENİ KAYIT-F3", "SİL-F4", "KAPAT-ESC"}));

    // Show on a screen that is already open brings it to the front again, and with it its caption
    // and panels.
    a->Show();
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(main->windowTitle(), "Velmora - [DEPO TANITIMI]");
    EXPECT_EQ(PanelTexts(main->Bar), QStringList({"KAYDET-F5", "KAPAT-ESC"}));

    // The screen at the back goes first. Once both are gone, the plain caption and the six main
    // panels must return.
    b->Unload();
    a->Unload();
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(main->windowTitle(), "Velmora");
    EXPECT_EQ(PanelTexts(main->Bar).size(), 6);
}

// The area adds a maximised child's own title behind the main caption; the caption keeps one name.
TEST_F(MainWindowTest, CaptionHoldsOneBracketOverAMaximisedScreen)
{
    auto entry = build<EntryScreen>({"Kaydet", "Kapat"});
    // Inside the MDI area a screen's parent is the QMdiSubWindow around it, and that frame holds
    // the maximised state.
    auto frame = qobject_cast<QMdiSubWindow*>(entry->parentWidget());
    ASSERT_TRUE(frame->isMaximized());
    EXPECT_EQ(main->windowTitle().toStdString(), "Velmora - [CARİ HESAP HAREKETLERİ]");
    auto finder = build<StockFinder>({"Tamam", "Kapat"});
    EXPECT_EQ(main->windowTitle().toStdString(), "Velmora - [STOK ARAMA]");
    finder->Unload();
    // The finder was a separate window, so the main window is made active again before the entry
    // screen is shown.
    main->activateWindow();
    entry->Show();
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(main->windowTitle().toStdString(), "Velmora - [CARİ HESAP HAREKETLERİ]");
    frame->showNormal();
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(frame->windowTitle().toStdString(), "CARİ HESAP HAREKETLERİ") << "its own title bar names it";
    EXPECT_EQ(main->windowTitle().toStdString(), "Velmora - [CARİ HESAP HAREKETLERİ]");
    entry->Unload();
}

TEST_F(MainWindowTest, UpkeepPutsTheMainLayoutBackOverATopLevelScreen)
{
    auto finder = build<FinderScreen>({"Tamam", "Kapat"});
    // The two steps are done by hand, in this order, so the panels are filled whether or not the
    // top-level window was activated.
    finder->LocalToolBar();
    PrepareLocalToolbar(finder->ToolBar);
    ASSERT_EQ(PanelTexts(main->Bar), QStringList({"TAMAM-ENTER", "KAPAT-ESC"}));
    main->pcbToolBar->hide();
    // Nothing in the test asks for the main layout after the hide; it has to come back from the
    // event loop alone, within two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return PanelTexts(main->Bar).size() == 6; }, 2000));
    EXPECT_TRUE(main->pcbToolBar->isVisible());
    EXPECT_EQ(main->windowTitle(), "Velmora");
}

// Derives straight from UiTest, so no main window is created for these tests.
class ToolbarWithoutMainWindow : public UiTest {};

TEST_F(ToolbarWithoutMainWindow, ButtonsStillDeliverTheirKeys)
{
    ASSERT_EQ(FrmAnaMenu::existing(), nullptr);
    auto s = build<FinderScreen>({"Tamam", "Kapat"});
    s->LocalToolBar();
    PrepareLocalToolbar(s->ToolBar);
    button(s->ToolBar, "Tamam")->trigger();
    EXPECT_EQ(s->received.last(), (std::pair<int, int>{KeyEnter, 0}));
    // existing() looks without creating, so this shows that neither building the toolbar nor the
    // click brought a main window into being.
    EXPECT_EQ(FrmAnaMenu::existing(), nullptr);
}

// A small fixed window with many buttons grows to show them all: none goes into the overflow menu.
TEST_F(MainWindowTest, EveryToolbarButtonIsOnShowInASmallFixedWindow)
{
    // build is not used here, because the size has to be fixed before the first Show.
    auto screen = Screens::get<FinderScreen>();
    screen->keys = {"Tamam", "separator", "Yeni Kayit", "separator", "Sil", "separator", "Kaydet", "separator",
                    "Suz", "separator", "Rapor", "separator", "Tum Kayitlar", "separator", "Detay", "separator", "Kapat"};
    screen->setFixedSize(300, 120);
    screen->Show();
    // Nine commands and eight separators between them make 17 actions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->ToolBar->actions().size() == 17; }));
    testing_ui::runEventLoopOnce();
    for (QAction* a : screen->ToolBar->actions()) {
        if (a->isSeparator())
            continue;
        // Qt hides the widget of an action that has moved into the overflow menu, so visibility
        // tells whether the button is on the bar.
        QWidget* button = screen->ToolBar->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << a->text().toStdString() << " is in the overflow menu";
    }
    // The fixed width of 300 must have given way to at least the width the toolbar asks for.
    EXPECT_GE(screen->width(), screen->ToolBar->sizeHint().width());
}
