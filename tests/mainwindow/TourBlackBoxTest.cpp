// The real program on a virtual desktop at 1280 x 1024 and at 1024 x 768, with a small company's
// data: every item of the menu opened from the keyboard as a dealer opens it (Alt and the menu's
// letter, the arrow keys, Enter), a picture of the desktop kept in the build folder, the screen
// closed again.

#include "shell/mdlMenu.h"
#include "tests/support/BlackBoxDesktop.h"
#include "tests/support/TourData.h"
#include "tests/support/XView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kCode = QStringLiteral("ACME");
// Items that start another program, change the company or ask for a file first.
const QStringList kNotOpened{"mnuHesapMakinesi", "mnuNotDefteri", "mnuYaziciAyarlari", "mnuYardim",
                             "mnuVeriTabaniniYedektenGeriYukle", "mnuAktifFirmaDegistir"};

struct Item {
    QString name;
    QStringList keys; // xdotool key names from the main window to the item
};

// The keys of every item: Alt+C opens the second menu, the arrows reach the others; in an open
// menu Down steps over the entries (separators skipped), Right opens a submenu.
QList<Item> itemsByKeys()
{
    QList<Item> items;
    int menu = -1;
    int entry = -1;
    int subEntry = -1;
    for (const MenuEntry& e : MainMenuTable()) {
        switch (e.kind) {
        case MenuKind::Menu:
            ++menu;
            entry = -1;
            continue;
        case MenuKind::Separator:
            continue;
        case MenuKind::Submenu:
            ++entry;
            subEntry = -1;
            continue;
        case MenuKind::Item:
            ++entry;
            break;
        case MenuKind::SubItem:
            ++subEntry;
            break;
        }
        if (!e.command || kNotOpened.contains(QString::fromLatin1(e.name)))
            continue;
        QStringList keys{QStringLiteral("alt+c")};
        for (int m = 1; m < menu; ++m)
            keys << QStringLiteral("Right");
        if (menu == 0)
            keys << QStringLiteral("Left");
        for (int i = 0; i < entry; ++i)
            keys << QStringLiteral("Down");
        if (e.kind == MenuKind::SubItem) {
            keys << QStringLiteral("Right");
            for (int i = 0; i < subEntry; ++i)
                keys << QStringLiteral("Down");
        }
        keys << QStringLiteral("Return");
        items << Item{QString::fromLatin1(e.name), keys};
    }
    return items;
}

class TourBlackBoxTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TourBlackBoxTest, EveryMenuItemOpensAndIsPictured)
{
    const QString size = QString::fromLatin1(GetParam());
    blackbox::Desktop desktop;
    if (!desktop.startServer(size + QStringLiteral("x24")))
        GTEST_SKIP() << "no X server can be started here";
    ASSERT_TRUE(desktop.startWindowManager()) << "openbox and wmctrl come with scripts/install-deps.sh";
    const blackbox::XView view(desktop.display);
    ASSERT_TRUE(view.isOpen());
    QTemporaryDir root;
    blackbox::makeWorld(root.path(), kCode);
    {
        dao::Database db = dao::Database::open(root.filePath(QStringLiteral("firmalar/")) + kCode + QStringLiteral(".mdb"));
        ASSERT_TRUE(tour::fillCompany(db));
    }
    const QString prog = root.filePath(QStringLiteral("prog"));
    // At the small size the program reports every value, header or grid its screens cut.
    const QString layoutReport = root.filePath(QStringLiteral("layout.txt"));
    if (size == QLatin1String("1024x768"))
        qputenv("VELMORA_LAYOUT_REPORT", layoutReport.toLocal8Bit());
    else
        qunsetenv("VELMORA_LAYOUT_REPORT");
    std::unique_ptr<QProcess> fendra;
    unsigned long mainWindow = 0;
    // The program started and logged in afresh: at the start, and after a screen that would not close.
    auto start = [&] {
        if (fendra) {
            fendra->kill();
            fendra->waitForFinished(20000);
        }
        fendra = blackbox::startOn(desktop.display, prog + QStringLiteral("/Fendra"), {}, prog);
        if (!fendra->waitForStarted() || !blackbox::logIn(desktop, *fendra))
            return false;
        mainWindow = desktop.active().id.toULong();
        return mainWindow != 0;
    };
    ASSERT_TRUE(start()) << "last window: " << desktop.active().title.toStdString();

    // Pictures compared between the title bar, whose caption may keep the last screen's name, and
    // the status bar, whose clock moves on; a blinking text cursor is a few pixels and no change.
    constexpr int kTop = 40;
    constexpr int kBottom = 60;
    auto alike = [](const QImage& a, const QImage& b) {
        if (a.isNull() || a.size() != b.size() || a.format() != b.format())
            return false;
        constexpr int kCursorPixels = 200;
        int differ = 0;
        for (int y = kTop; y < a.height() - kBottom; ++y) {
            const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                if (ra[x] != rb[x] && ++differ > kCursorPixels)
                    return false;
        }
        return true;
    };
    // The desktop once it has settled: no change for a while as the program draws.
    auto settled = [&](int stillMs) {
        QImage last = view.grab();
        QElapsedTimer still;
        still.start();
        (void)QTest::qWaitFor([&] {
            QImage now = view.grab();
            if (!alike(now, last)) {
                still.restart();
                last = std::move(now);
            }
            return still.elapsed() >= stillMs;
        }, 20000);
        return last;
    };
    // After the login the warnings screen shows and, with nothing due, closes itself once its
    // timer has filled it (400 ms): the bare main window is the one still for longer than that.
    const QImage bare = settled(1500);
    ASSERT_FALSE(bare.isNull());
    // The main window alone, with no menu and nothing open on it.
    auto atMain = [&] { return !view.menuOpen() && view.activeWindow() == mainWindow && alike(view.grab(), bare); };
    // A screen shown: a menu has closed, and a window of its own is active or the main one shows more.
    auto screenShown = [&] {
        return !view.menuOpen() && (view.activeWindow() != mainWindow || !alike(view.grab(), bare));
    };
    auto key = [&](const QStringList& keys) {
        desktop.run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                                           QStringLiteral("--delay"), QStringLiteral("60")} + keys);
    };
    // A screen inside the main window closes with the cross on its own title bar, the top right
    // corner of what differs from the bare main window.
    auto clickCross = [&] {
        const QImage now = view.grab();
        if (now.size() != bare.size())
            return;
        QRect changed;
        for (int y = kTop; y < now.height() - kBottom; ++y) {
            const auto* rn = reinterpret_cast<const QRgb*>(now.constScanLine(y));
            const auto* rb = reinterpret_cast<const QRgb*>(bare.constScanLine(y));
            for (int x = 0; x < now.width(); ++x)
                if (rn[x] != rb[x])
                    changed |= QRect(x, y, 1, 1);
        }
        if (changed.isEmpty())
            return;
        const QPoint cross = changed.topRight() + QPoint(-16, 12);
        desktop.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(cross.x()), QString::number(cross.y()),
                                                QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
                                                QString::number(now.width() - 1), QString::number(now.height() - 1)});
    };
    constexpr int kCloseMs = 5000;

    const QDir pictures(QStringLiteral(VELMORA_BUILD_DIR "/tour"));
    QDir().mkpath(pictures.path());
    QStringList notOpened;
    QStringList stayedOpen;
    for (const Item& item : itemsByKeys()) {
        SCOPED_TRACE(item.name.toStdString());
        ASSERT_EQ(fendra->state(), QProcess::Running) << "before " << item.name.toStdString();
        key(item.keys);
        if (!QTest::qWaitFor(screenShown, 20000))
            notOpened << item.name;
        const QString file = pictures.filePath(QStringLiteral("xvfb-%1-%2.png").arg(size, item.name));
        EXPECT_TRUE(settled(300).save(file)) << "no picture of " << item.name.toStdString();
        // Closed again: Esc; else Alt+K, the "&Kapat" button; else the window's close, from the
        // window manager for a window of its own, the cross for a screen inside the main window.
        // A screen that stays fails the tour and costs a new start.
        for (int attempt = 0; attempt < 3 && !atMain(); ++attempt) {
            if (attempt == 0) {
                key({QStringLiteral("Escape")});
            } else if (attempt == 1) {
                key({QStringLiteral("alt+k")});
                // On a screen without the button Alt+K opens the menu "Kasa İşlemleri" instead.
                if (QTest::qWaitFor([&] { return view.menuOpen() || atMain(); }, kCloseMs) && view.menuOpen()) {
                    key({QStringLiteral("Escape"), QStringLiteral("Escape")});
                    (void)QTest::qWaitFor([&] { return !view.menuOpen(); }, kCloseMs);
                }
                continue;
            } else {
                if (view.activeWindow() != mainWindow)
                    desktop.close(desktop.active().id);
                else
                    clickCross();
            }
            (void)QTest::qWaitFor(atMain, kCloseMs);
        }
        if (!atMain()) {
            stayedOpen << item.name + QStringLiteral(" (") + desktop.active().title + ')';
            ASSERT_TRUE(start()) << "no new start after " << item.name.toStdString();
        }
    }
    EXPECT_TRUE(notOpened.isEmpty()) << "no screen for: " << notOpened.join(' ').toStdString();
    EXPECT_TRUE(stayedOpen.isEmpty()) << "not closed again: " << stayedOpen.join(' ').toStdString();
    fendra->kill();
    fendra->waitForFinished(20000);
    QFile report(layoutReport);
    if (report.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(report.size(), 0) << "cut on screen:\n" << report.readAll().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TourBlackBoxTest, ::testing::Values("1280x1024", "1024x768"));

} // namespace
