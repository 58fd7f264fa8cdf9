/*
 * Reads and writes the two settings files and decides how a failed write reaches the user. Writes
 * go through writeIni, which looks at two nesting counters kept by the guard classes to hold the
 * message back, show it once or show it each time. The file path is worked out at each call, so a
 * change of company or program folder takes effect at once.
 */
#include "shell/MdlAcilis.h"

#include "platform/errors/Failure.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "shell/Globals.h"

#include <utility>

namespace {

int g_oneBoxDepth = 0;   // OneIniFailureBox guards alive
bool g_failureTold = false; // a failure was told while they live
int g_heldDepth = 0;        // IniFailureHeld guards alive
QString g_held;             // the first failure's box text while they live

bool writeIni(const QString& path, const QList<ini::Entry>& entries)
{
    const failure::Result<> written = ini::write(path, entries);
    if (written.ok())
        return true;
    const QString& error = written.error();
    // The failure's own sentence (a full disk, no permission) after the general one.
    const QString general = QStringLiteral("Beklenmeyen bir hata oluştu. İni dosyasına yazılamıyor.");
    const QString told = failure::fileText(error, general);
    const QString box = told.startsWith(general) ? told : general + QLatin1Char(' ') + told;
    // Holding wins over the one-box rule and leaves g_failureTold alone, so a held failure does
    // not count as told.
    if (g_heldDepth > 0) {
        if (g_held.isEmpty())
            g_held = box;
        return false;
    }
    // Of three failures under one guard, the first finds the flag false, sets it and goes on to
    // the box; the other two return here. Without a guard the flag is not touched and each failure
    // is shown.
    if (g_oneBoxDepth > 0 && std::exchange(g_failureTold, true))
        return false;
    ui::MsgBox(box, ui::Buttons::OK, ui::Icon::None);
    return false;
}

} // namespace

OneIniFailureBox::OneIniFailureBox()
{
    // Only the outermost guard resets the flag; a nested one must not allow a second box.
    if (g_oneBoxDepth++ == 0)
        g_failureTold = false;
}

OneIniFailureBox::~OneIniFailureBox()
{
    --g_oneBoxDepth;
}

IniFailureHeld::IniFailureHeld()
{
    if (g_heldDepth++ == 0)
        g_held.clear();
}

IniFailureHeld::~IniFailureHeld()
{
    // g_held stays, so the text can still be read after the guard has gone; the next outermost
    // guard clears it.
    --g_heldDepth;
}

QString HeldIniFailure()
{
    return g_held;
}

QString ProgramIniPath()
{
    return AppPath() + QStringLiteral("/talnix.ini");
}

QString ReadFirmaIni(const QString& section, const QString& key)
{
    return ini::read(aktifFirma.files().iniPath, section, key);
}

void WriteFirmaIni(const QString& section, const QString& key, const QString& value)
{
    writeIni(aktifFirma.files().iniPath, {ini::Entry{section, key, value}});
}

bool WriteFirmaIni(const QList<ini::Entry>& entries)
{
    return writeIni(aktifFirma.files().iniPath, entries);
}

QString ReadProgramIni(const QString& section, const QString& key)
{
    return ini::read(ProgramIniPath(), section, key);
}

void WriteProgramIni(const QString& section, const QString& key, const QString& value)
{
    writeIni(ProgramIniPath(), {ini::Entry{section, key, value}});
}
