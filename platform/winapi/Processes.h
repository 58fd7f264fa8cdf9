#pragma once

#include <QList>
#include <QString>

// Running processes, read from /proc.
namespace winapi {

struct ProcessEntry {
    qint64 pid = 0;
    QString executable; // full path of the executable; processes whose path cannot be read are left out
    uint owner = 0;     // the user the process runs as
};

// Every readable process, in ascending process id.
QList<ProcessEntry> runningProcesses();

// Ids of the running processes whose executable has exactly this file name, in ascending order.
QList<qint64> processesNamed(const QString& fileName);

// Ids of the running processes of this program's own user whose executable is the file at path
// (symbolic links resolved; also when that file was replaced while the process ran), ascending.
QList<qint64> ownProcessesOf(const QString& executablePath);

// Asks the process to end, as closing its windows would; it may take its time or refuse.
// True when the request was delivered.
bool requestEnd(qint64 pid);

// True when the process is gone or only waits to be reaped.
bool hasEnded(qint64 pid);

// Ends the process and waits up to waitMs for it to go; true only when it really ended.
bool terminateProcess(qint64 pid, int waitMs = 3000);

} // namespace winapi
