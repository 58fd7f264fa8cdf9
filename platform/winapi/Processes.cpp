/*
 * Lists, finds and ends processes through /proc and signals. runningProcesses takes a snapshot,
 * which processesNamed filters by bare file name and ownProcessesOf by full path and owner.
 * requestEnd sends SIGTERM and returns at once, while terminateProcess sends SIGKILL and waits.
 * Both ask hasEnded first, because kill also succeeds on a process that only waits to be reaped.
 */
#include "platform/winapi/Processes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace winapi {

// A process that is gone or only waits to be reaped has ended.
bool hasEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The name in parentheses may itself hold a ')', so the last one counts: in "12 (a) b) S 1" it
    // is at 8 and the state at 10.
    const int close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size())
        return true;
    const char state = text.at(close + 2);
    return state == 'Z' || state == 'X';
}

QList<ProcessEntry> runningProcesses()
{
    QList<ProcessEntry> list;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool numeric = false;
        const qint64 pid = name.toLongLong(&numeric);
        if (!numeric)
            continue;
        QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        // An executable replaced or removed while it runs is named with this mark.
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        // The link reads as empty for kernel threads and for processes the user may not inspect;
        // these are left out.
        if (!exe.isEmpty())
            list.append({pid, exe, QFileInfo(QStringLiteral("/proc/%1").arg(pid)).ownerId()});
    }
    std::sort(list.begin(), list.end(), [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
    return list;
}

QList<qint64> processesNamed(const QString& fileName)
{
    QList<qint64> pids;
    if (fileName.isEmpty())
        return pids;
    for (const ProcessEntry& p : runningProcesses())
        if (QFileInfo(p.executable).fileName() == fileName)
            pids.append(p.pid);
    return pids;
}

QList<qint64> ownProcessesOf(const QString& executablePath)
{
    QList<qint64> pids;
    const QFileInfo file(executablePath);
    // The links in /proc are already resolved, so a path through a symbolic link would not match
    // unless made canonical. A file that is gone can still match by its absolute path.
    const QString path = file.exists() ? file.canonicalFilePath() : file.absoluteFilePath();
    if (path.isEmpty())
        return pids;
    const uint user = ::geteuid();
    for (const ProcessEntry& p : runningProcesses())
        if (p.executable == path && p.owner == user)
            pids.append(p.pid);
    return pids;
}

bool requestEnd(qint64 pid)
{
    // For kill, 0 and negative numbers mean process groups, hence the test for a positive pid.
    return pid > 0 && !hasEnded(pid) && ::kill(pid_t(pid), SIGTERM) == 0;
}

bool terminateProcess(qint64 pid, int waitMs)
{
    if (pid <= 0 || hasEnded(pid) || ::kill(pid_t(pid), SIGKILL) != 0)
        return false;
    QDeadlineTimer deadline(waitMs);
    while (!hasEnded(pid)) {
        // False here means the signal was sent but the process outlasted waitMs.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace winapi
