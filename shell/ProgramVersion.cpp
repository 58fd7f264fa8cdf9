/*
 * Splits the application's version text, or the built-in one when that is empty, into three
 * numbers.
 */
#include "shell/ProgramVersion.h"

#include <QCoreApplication>
#include <QStringList>

ProgramVersion CurrentVersion()
{
    QString text = QCoreApplication::applicationVersion();
    if (text.isEmpty())
        text = QStringLiteral(VELMORA_VERSION);
    const QStringList parts = text.split(u'.');
    ProgramVersion v;
    // A missing or non-numeric part becomes 0: "4.2" gives 4, 2, 0.
    v.major = parts.value(0).toInt();
    v.minor = parts.value(1).toInt();
    v.revision = parts.value(2).toInt();
    return v;
}
