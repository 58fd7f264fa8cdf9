/*
 * Finds and ends processes by executable name; both lookups go through firstMatch, whose 0 means
 * that nothing was found and keeps KillProcess from ending anything.
 */
#include "shell/mdlKillProg.h"

#include "platform/winapi/Processes.h"

namespace {

qint64 firstMatch(const QString& exeName)
{
    if (GetOsPlatform() != 2)
        return 0;
    return winapi::processesNamed(exeName).value(0);
}

} // namespace

qint32 FindProcess(const QVariant& varExeName)
{
    return qint32(firstMatch(varExeName.toString()));
}

bool KillProcess(const QString& strExeName)
{
    const qint64 pid = firstMatch(strExeName);
    return pid != 0 && KillProcessID(qint32(pid));
}

bool KillProcessID(qint32 lngProcessID)
{
    return winapi::terminateProcess(lngProcessID);
}

qint32 GetOsPlatform()
{
    return 2;
}

QString StripLastChar(const QString& strText)
{
    // The count drops to 0 for an empty text, as chopped must not be asked for more than there is;
    // "abc" gives "ab".
    return strText.chopped(qMin<qsizetype>(1, strText.size()));
}
