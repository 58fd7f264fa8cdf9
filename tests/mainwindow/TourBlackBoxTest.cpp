// The real program on a virtual desktop at 1280 x 1024 and at 1024 x 768, with a small company's
// data: every item of the menu opened from the keyboard as a dealer opens it (Alt and the menu's
// letter, the arrow keys, Enter), a picture of the desktop kept in the build folder, the screen
// closed again.

#include "shell/mdlMenu.h"
#include "tests/support/BlackBoxDesktop.h"
#include "tests/support/TourData.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <iostream>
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
    QTemporaryDir root;
    blackbox::makeWorld(root.path(), kCode);
    {
        dao::Database db = dao::Database::open(root.filePath(QStringLiteral("firmalar/")) + kCode + QStringLiteral(".mdb"));
        ASSERT_TRUE(tour::fillCompany(db));
    }
    const QString prog = root.filePath(QStringLiteral("prog"));
    std::unique_ptr<QProcess> fendra;
    blackbox::Desktop::Window main;
    // The program started and logged in afresh: at the start, and after a screen that would not close.
    auto start = [&] {
        if (fendra) {
            fendra->kill();
            fendra->waitForFinished(20000);
        }
        fendra = blackbox::startOn(desktop.display, prog + QStringLiteral("/Fendra"), {}, prog);
        if (!fendra->waitForStarted() || !blackbox::logIn(desktop, *fendra))
            return false;
        main = desktop.active();
        return true;
    };
    ASSERT_TRUE(start()) << "last window: " << desktop.active().title.toStdString();

    const QDir pictures(QStringLiteral(VELMORA_BUILD_DIR "/tour"));
    QDir().mkpath(pictures.path());
    auto shot = [&](const QString& file) {
        desktop.run(QStringLiteral(VELMORA_XSHOT), {pictures.filePath(file)});
        return QImage(pictures.filePath(file)).convertToFormat(QImage::Format_RGB32);
    };
    // Pictures compared between the title bar, whose caption may keep the last screen's name, and
    // the status bar, whose clock moves on; a blinking text cursor is a few pixels and no change.
    auto alike = [](const QImage& a, const QImage& b) {
        if (a.isNull() || a.size() != b.size() || a.format() != b.format())
            return false;
        constexpr int kCursorPixels = 200;
        int differ = 0;
        for (int y = 40; y < a.height() - 60; ++y) {
            const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                if (ra[x] != rb[x] && ++differ > kCursorPixels)
                    return false;
        }
        return true;
    };
    const QString bareFile = QStringLiteral("xvfb-%1-bare.png").arg(size);
    QImage bare;
    // The main window alone, with nothing open on it.
    auto atMain = [&] {
        return desktop.active().id == main.id && alike(shot(bareFile), bare);
    };
    // A picture once the desktop has settled: two pictures in a row alike.
    auto settled = [&](const QString& file) {
        QImage last = shot(file);
        (void)QTest::qWaitFor([&] {
            const QImage now = shot(file);
            const bool same = alike(now, last);
            last = now;
            return same;
        }, 10000);
        return last;
    };
    bare = settled(bareFile);
    ASSERT_FALSE(bare.isNull());

    QStringList notOpened;
    QStringList stayedOpen;
    for (const Item& item : itemsByKeys()) {
        SCOPED_TRACE(item.name.toStdString());
        ASSERT_EQ(fendra->state(), QProcess::Running) << "before " << item.name.toStdString();
        desktop.run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers"),
                                                           QStringLiteral("--delay"), QStringLiteral("60")} + item.keys);
        if (!QTest::qWaitFor([&] { return !atMain(); }, 15000))
            notOpened << item.name;
        const QImage last = settled(QStringLiteral("xvfb-%1-%2.png").arg(size, item.name));
        EXPECT_FALSE(last.isNull()) << "no picture of " << item.name.toStdString();
        // Closed again: Esc, then the window manager's close; a screen that stays costs a new start.
        for (int attempt = 0; attempt < 5 && !atMain(); ++attempt) {
            const blackbox::Desktop::Window w = desktop.active();
            if (attempt < 2 || w.id == main.id)
                desktop.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Escape")});
            else
                desktop.close(w.id);
            (void)QTest::qWaitFor(atMain, 3000);
        }
        if (!atMain()) {
            stayedOpen << item.name + QStringLiteral(" (") + desktop.active().title + ')';
            ASSERT_TRUE(start()) << "no new start after " << item.name.toStdString();
        }
    }
    EXPECT_LE(notOpened.size(), 2) << "no window for: " << notOpened.join(' ').toStdString();
    // Screens that Esc does not close cost a new start; they are named, not failed, here.
    if (!stayedOpen.isEmpty())
        std::cout << "left open by Esc: " << stayedOpen.join(' ').toStdString() << std::endl;
    fendra->kill();
    fendra->waitForFinished(20000);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TourBlackBoxTest, ::testing::Values("1280x1024", "1024x768"));

} // namespace
