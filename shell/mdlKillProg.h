#pragma once

#include <QString>
#include <QVariant>

// Finding and ending a running program by its executable's file name (shared with the updater).

// Process id of the first running process whose executable has exactly this file name; 0 when none.
qint32 FindProcess(const QVariant& varExeName);
// Ends the first such process; true only when it really ended, false when none runs.
bool KillProcess(const QString& strExeName);
// Ends the process; true only when it really ended.
bool KillProcessID(qint32 lngProcessID);
// 2: processes are listed by the process-status way (the only one here).
qint32 GetOsPlatform();
// The text without its last character.
QString StripLastChar(const QString& strText);
