/*
 * Drives the main window on a real X display and checks what the X server reports back: captions,
 * focus and Caps Lock. The tests bring FrmAnaMenu::instance() up, give it input and then wait with
 * qWaitFor, because captions and focus pass through the server and arrive only while the event
 * loop runs. Caps Lock is the server's own state and outlasts a test, so TearDown lets go of it.
 */
#include "tests/desktop/XDesktop.h"
#include "tests/shell/ShellFixture.h"

#include "platform/ui/Dialogs.h"
#include "platform/winapi/Keyboard.h"
#include "shell/frmFirmaSec.h"

#include <QApplication>
#include <QCompleter>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace testing_ui;

namespace {

class DesktopTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Only under xcb is winId() an X window that the xdesktop helpers can address; a failure
        // here keeps the test body from running.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under xvfb-run with QT_QPA_PLATFORM=xcb";
    }
    void TearDown() override
    {
        // A failed assertion leaves its test at once, so the script switch and the Caps Lock hold
        // are put back here for the next test.
        ui::script::setEnabled(true);
        winapi::releaseCapsLock();
        ShellTest::TearDown();
    }

    // The caption the desktop shows for a window, once the window has one.
    static QString shownTitle(QWidget* w)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !xdesktop::windowTitle(w->winId()).isEmpty(); }, 5000));
        return xdesktop::windowTitle(w->winId());
    }

    // The user clicks into the main window.
    static FrmAnaMenu* activeMainWindow()
    {
        FrmAnaMenu* main = FrmAnaMenu::instance();
        main->show();
        // The order matters: the X server refuses the focus to a window that is not yet viewable,
        // and Qt counts the window as active only once the focus event has come in.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
        xdesktop::giveFocus(main->winId());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main; }, 5000));
        return main;
    }
};

TEST_F(DesktopTest, StartUpShowsCaptionsAsWrittenAndSpeaksTurkish)
{
    dbAktifFirma.close();
    QString selection;
    // Queued before Main, because this handler is what closes the selection: it reads the caption,
    // then sends Escape. The cast is unchecked, so the modal window has to be a frmFirmaSec.
    queueModal([&](QWidget* w) {
        selection = shownTitle(w);
        static_cast<frmFirmaSec*>(w)->SendKey(KeyEscape);
    });
    Main();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends > 0; }, 10000));
    EXPECT_EQ(selection, "Aktif Firma Seçimi");

    FrmAnaMenu* main = FrmAnaMenu::instance();
    for (const char* caption : {"Velmora - [DEPO TANITIMI]", "TALNIX Yazılım Dorvena Raporları", "Velmora"}) {
        main->setWindowTitle(QString::fromUtf8(caption));
        // Waits for the exact text, as the former caption still stands until the server has the
        // new one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return xdesktop::windowTitle(main->winId()) == QString::fromUtf8(caption); }, 5000))
            << caption << " shows as " << xdesktop::windowTitle(main->winId()).toStdString();
    }

    // Weekday names and Qt's own dialogs in Turkish.
    main->PrepareMainToolbar();
    auto day = main->Bar->findChild<QLabel*>("Gun");
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->text(), QLocale(QLocale::Turkish, QLocale::Turkey).toString(QDate::currentDate(), "dddd"));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(dialog.labelText(QFileDialog::LookIn), "Arama konumu:");
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName), "Dosya a&dı:");
}

TEST_F(DesktopTest, CtrlAOpensTheAccountCardUnderItsCaption)
{
    FrmAnaMenu* main = activeMainWindow();
    main->SetCompanyMenusEnabled(true);
    // Qt matches a window's shortcut only while that window is active, hence activeMainWindow
    // first. keyClick goes in through Qt and not the X keyboard, so Caps Lock plays no part.
    QTest::keyClick(main, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return xdesktop::windowTitle(main->winId()) == "Velmora - [CARİ HESAP TANITIMI]"; }, 5000))
        << "shows as " << xdesktop::windowTitle(main->winId()).toStdString();
}

TEST_F(DesktopTest, CtrlFOpensTheAccountLedgerUnderItsCaption)
{
    FrmAnaMenu* main = activeMainWindow();
    main->SetCompanyMenusEnabled(true);
    QTest::keyClick(main, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return xdesktop::windowTitle(main->winId()) == "Velmora - [CARİ HESAP DEFTERİ]"; }, 5000))
        << "shows as " << xdesktop::windowTitle(main->winId()).toStdString();
}

TEST_F(DesktopTest, CtrlTOpensTheStockLedger)
{
    FrmAnaMenu* main = activeMainWindow();
    main->SetCompanyMenusEnabled(true);
    QTest::keyClick(main, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return xdesktop::windowTitle(main->winId()) == "Velmora - [STOK HAREKETLERİ  DEFTERİ ]"; }, 5000))
        << "shows as " << xdesktop::windowTitle(main->winId()).toStdString();
}

TEST_F(DesktopTest, CapsLockIsHeldOnlyWhileTheProgramHasTheFocus)
{
    winapi::setCapsLock(false); // the user's own state
    FrmAnaMenu* main = activeMainWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return winapi::capsLockOn(); }, 5000)) << "held while the program is active";

    // A file dialog gives it back while it is open, also across the upkeep timer's ticks.
    QTimer* upkeep = main->findChild<QTimer*>("tmrSettings");
    ASSERT_NE(upkeep, nullptr);
    int ticks = 0;
    QObject::connect(upkeep, &QTimer::timeout, [&] { ++ticks; });
    // Starts as true, so that a dialog which poll never saw fails the check below.
    bool onInDialog = true;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the wait: qWaitFor runs the event loop, and a poll still ticking would
        // enter this handler again.
        poll.stop();
        // Two of the upkeep's ticks with the dialog open: nothing switches it on again.
        const int from = ticks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= from + 2; }, 5000));
        onInDialog = winapi::capsLockOn();
        dialog->reject();
    });
    poll.start();
    ui::script::setEnabled(false);
    EXPECT_EQ(ui::GetOpenFileName(main, {"Dosya seçiniz", QDir::tempPath(), {}, {}, {}}), "");
    ui::script::setEnabled(true);
    EXPECT_FALSE(onInDialog);
    activeMainWindow();
    EXPECT_TRUE(QTest::qWaitFor([] { return winapi::capsLockOn(); }, 5000)) << "held again after the dialog";

    // Another program takes the focus: the user's state comes back.
    xdesktop::OtherProgram other;
    ASSERT_TRUE(other.focus());
    EXPECT_TRUE(QTest::qWaitFor([] { return !winapi::capsLockHeld() && !winapi::capsLockOn(); }, 5000));

    // The user switches it on in the other program; the program takes it and gives it back as it is.
    winapi::setCapsLock(true);
    activeMainWindow();
    EXPECT_TRUE(QTest::qWaitFor([] { return winapi::capsLockHeld(); }, 5000));
    ASSERT_TRUE(other.focus());
    EXPECT_TRUE(QTest::qWaitFor([] { return !winapi::capsLockHeld(); }, 5000));
    // The lock is on both while the program holds it and after, so the waits above follow
    // capsLockHeld; that it is still on here shows the user's state came back, not merely "off".
    EXPECT_TRUE(winapi::capsLockOn());
}

// Keys typed on the X server, as the keyboard sends them: Caps Lock applies.
void typeOnKeyboard(const QStringList& keys)
{
    // The keys go to whichever window has the X focus, so the caller sets that first. execute
    // blocks until xdotool has ended, but Qt may still have the key events to read, so callers
    // wait for the text.
    QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
}

TEST_F(DesktopTest, APathTypedUnderCapsLockKeepsItsCase)
{
    // The print dialog's output file is the one box there that takes a path.
    {
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        QPrintDialog dialog(&printer);
        int paths = 0;
        for (const QLineEdit* box : dialog.findChildren<QLineEdit*>())
            paths += winapi::takesPath(box);
        // Exactly one: the output file's box is recognised and no other line edit of the dialog is
        // taken for a path.
        EXPECT_EQ(paths, 1);
    }

    winapi::setCapsLock(false); // the user's own state
    activeMainWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return winapi::capsLockOn(); }, 5000));
    QWidget window;
    auto layout = new QVBoxLayout(&window);
    auto path = new QLineEdit(&window);
    // The completer over a file system model is the one difference in how the two boxes are set
    // up; the name box without it keeps Caps Lock on.
    path->setCompleter(new QCompleter(new QFileSystemModel(path), path));
    auto name = new QLineEdit(&window);
    layout->addWidget(path);
    layout->addWidget(name);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    xdesktop::giveFocus(window.winId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 5000));

    path->setFocus();
    // The lock has to be off before the first key is sent, since it applies as a key goes down:
    // typed too early, "tmp" would arrive as "TMP".
    ASSERT_TRUE(QTest::qWaitFor([] { return !winapi::capsLockOn(); }, 5000)) << "off in a path box";
    typeOnKeyboard({"slash", "t", "m", "p", "slash", "B", "e", "l", "g", "e", "period", "p", "d", "f"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return path->text() == "/tmp/Belge.pdf"; }, 5000)) << path->text().toStdString();

    name->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return winapi::capsLockOn(); }, 5000)) << "on again after";
    typeOnKeyboard({"a", "l", "i"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->text().size() == 3; }, 5000));
    // Either capital of the i passes, "ALI" or "ALİ", as both are their own upper case. An empty
    // text would be too, which is why the length is checked first.
    EXPECT_EQ(name->text().toUpper(), name->text()) << name->text().toStdString();
}

} // namespace
