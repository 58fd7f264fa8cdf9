/*
 * Brings the program up and takes it down. Main prepares language, icon, data files, settings and
 * Caps Lock, shows the splash screen and returns; StartCompanySelection is the later step with the
 * modal selection. EndProgram and RestartProgram leave the process at once, while QuitProgram only
 * ends the event loop. Each of the three looks first for a handler set from outside, and with one
 * in place control comes back to the caller.
 */
#include "shell/MdlAcilisMain.h"

#include "platform/data/Work.h"
#include "platform/files/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Screen.h"
#include "platform/winapi/DisplayMode.h"
#include "platform/winapi/Keyboard.h"
#include "printing/mdlInitalizePrinter.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/MdlFirmaAc.h"
#include "shell/ScreenLinks.h"
#include "shell/Version.h"
#include "shell/frmFirmaSec.h"
#include "shell/frmSplash98.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {
std::function<void()> g_endHandler;
std::function<void()> g_restartHandler;
std::function<void()> g_quitHandler;
}

void CheckScreenWidth(int screenWidth)
{
    // Only the width counts: 1024 passes, 1023 asks. Start-up goes on after either answer, whether
    // or not the mode could be changed.
    if (screenWidth >= 1024)
        return;
    const ui::Answer a = ui::MsgBox(
        QStringLiteral("Bu programın çalışabilmesi için ekran çözünürlüğünün 1024x768 pixel olması gerekir.\n\n"
                       "Çözünürlük ayarı düzeltinsinmi?"),
        ui::Buttons::YesNo, ui::Icon::Critical, QStringLiteral("Çözünürlük Uyarısı"));
    if (a == ui::Answer::Yes)
        ChangeResolution(1024, 768);
}

bool UseTurkishLanguage()
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // Set before the translation is looked for, so the Turkish locale applies even when false is
    // returned.
    QLocale::setDefault(turkish);
    static QTranslator* qtTurkish = nullptr;
    if (qtTurkish)
        return true;
    auto translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(turkish, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Remembered only after a successful load: later calls install nothing twice, while a failed
    // load can be tried again.
    qtTurkish = translator;
    return true;
}

// The program's own icon on every window, from the program's resources.
static void SetProgramIcon()
{
    // Registers the resources explicitly, which is needed when they are linked in from a static
    // library. The macro does not work inside a namespace, so this function has to stay at file
    // scope.
    Q_INIT_RESOURCE(Program);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Velmora.png")));
}

void Main()
{
    LinkScreens();
    UseTurkishLanguage();
    SetProgramIcon();
    CheckScreenWidth(winapi::screenWidth());
    ui::Hourglass();
    KeepDataFilesPrivate();
    WriteProgramIni(ProgramIni::Parametre::Section, ProgramIni::Parametre::Revision,
                    QString::number(CurrentVersion().revision));
    SetDateSeparator();
    // Only the program's own title: an application display name would make Qt on X11 append it to
    // every window caption.
    ui::setAppTitle(QStringLiteral("Velmora"));
    LoadYaziciAyari();
    winapi::holdCapsLock(); // the user's own state is remembered before it is switched
    // SetCapsLock does nothing when the wanted state is already there, so switching off first
    // makes the next call a real switch even if the lock was on.
    SetCapsLock(false);
    SetCapsLock(true);
    Screens::get<frmSplash98>()->Show();
    ui::NormalPointer();
}

void KeepDataFilesPrivate()
{
    files::makePrivate(RegistryPath());
    files::makePrivate(QDir(AppPath()).filePath(QStringLiteral("Caller.mdb")));
}

void SetDateSeparator() {}

void SetCapsLock(bool wanted)
{
    if (winapi::capsLockOn() == wanted)
        return;
    winapi::setCapsLock(wanted);
}

bool ChangeResolution(int width, int height)
{
    return winapi::changeDisplayMode(width, height) == winapi::DisplayChange::Changed;
}

QString VersionText()
{
    const ProgramVersion v = CurrentVersion();
    return QStringLiteral("Versiyon %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision);
}

void StartCompanySelection()
{
    frmFirmaSec* sec = Screens::get<frmFirmaSec>();
    sec->ShowModal();
    ui::NormalPointer();
}

void EndProgram()
{
    winapi::releaseCapsLock();
    if (g_endHandler) {
        g_endHandler();
        return;
    }
    // Work is stopped before the databases it may be using are closed. _Exit runs no destructors
    // or exit handlers, so closing and flushing have to be done by hand.
    data::Work::stopAndWait();
    dao::closeAllDatabases();
    std::fflush(nullptr);
    std::_Exit(0);
}

void SetEndProgramHandler(std::function<void()> handler)
{
    // Passing an empty function brings the real ending back.
    g_endHandler = std::move(handler);
}

void RestartProgram()
{
    if (g_restartHandler || g_endHandler) {
        (g_restartHandler ? g_restartHandler : g_endHandler)();
        return;
    }
    // The databases are closed before the new instance starts, so that it finds them free.
    data::Work::stopAndWait();
    dao::closeAllDatabases();
    // mid(1) drops the program name, which startDetached supplies itself; the new instance gets
    // the same arguments and working folder.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1),
                            QDir::currentPath());
    std::fflush(nullptr);
    std::_Exit(0);
}

void SetRestartProgramHandler(std::function<void()> handler)
{
    g_restartHandler = std::move(handler);
}

void QuitProgram()
{
    // exit(0) only tells the running event loop to end: the call returns, and the caller's
    // remaining code still runs.
    if (g_quitHandler)
        g_quitHandler();
    else
        QCoreApplication::exit(0);
}

void SetQuitProgramHandler(std::function<void()> handler)
{
    g_quitHandler = std::move(handler);
}
