// The real program on a virtual desktop: after the login, Ctrl+K opens the cash box card and
// Ctrl+B the bank account card, each maximised inside the main window, whose caption names it.

#include "tests/support/BlackBoxDesktop.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using blackbox::Desktop;

namespace {

const QString kCode = QStringLiteral("ACME");

// Polls the active window until its title equals the text or 20 seconds have passed. The whole
// caption must match, so the bare main window title does not pass while a card's name is still in
// it.
bool waitForTitle(const Desktop& desktop, const QString& title)
{
    return QTest::qWaitFor([&] { return desktop.active().title == title; }, 20000);
}

class CashBankBlackBoxTest : public blackbox::DesktopTest {};

TEST_F(CashBankBlackBoxTest, ShortcutsOpenTheCashBoxAndBankCards)
{
    QTemporaryDir root;
    // The program is started from the prog folder below this root, so the world has to be laid out
    // before the start.
    blackbox::makeWorld(root.path(), kCode);
    const QString prog = root.filePath(QStringLiteral("prog"));
    auto fendra = blackbox::startOn(desktop.display, prog + QStringLiteral("/Fendra"), {}, prog);
    ASSERT_TRUE(fendra->waitForStarted()) << fendra->errorString().toStdString();
    ASSERT_TRUE(blackbox::logIn(desktop, *fendra)) << "last window: " << desktop.active().title.toStdString();

    desktop.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+k")});
    EXPECT_TRUE(waitForTitle(desktop, QStringLiteral("Velmora - [KASA HESABI TANITIMI]"))) << desktop.active().title.toStdString();
    // Closing the first card brings back the bare caption, which shows that Ctrl+B then starts
    // from the main window.
    desktop.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitForTitle(desktop, QStringLiteral("Velmora"))) << desktop.active().title.toStdString();
    desktop.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("ctrl+b")});
    EXPECT_TRUE(waitForTitle(desktop, QStringLiteral("Velmora - [BANKA HESABI TANITIMI]"))) << desktop.active().title.toStdString();

    // The process must have ended before root goes out of scope, because QTemporaryDir then
    // removes the folder it runs in.
    fendra->kill();
    fendra->waitForFinished(10000);
}

} // namespace
