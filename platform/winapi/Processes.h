#pragma once

#include <QList>
#include <QString>

// Running processes, read from /proc.
namespace winapi {

struct ProcessEntry {
    qint64 pid = 0;
    QString executable; // full path of the executable; processes whose path cannot be read are left out
};

// Every readable process, in ascending process id.
QList<ProcessEntry> runningProcesses();

// Ends the process and waits up to waitMs for it to go; true only when it really ended.
bool terminateProcess(qint64 pid, int waitMs = 3000);

} // namespace winapi
