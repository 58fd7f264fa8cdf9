/*
 * Swaps a file in by copy, then rename; each early exit goes through one lambda that sets error.
 */
#include "shell/MdlDosya.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

bool ReplaceFile(const QString& source, const QString& target, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("%1 bulunamadı.").arg(source));
    const QString temp = target + QStringLiteral(".tmp");
    // QFile::copy refuses an existing destination, so a leftover temporary would block it.
    QFile::remove(temp);
    QFile in(source);
    if (!in.copy(temp))
        return fail(in.errorString());
    // The copy takes on the source's permissions; a read-only source would otherwise leave a
    // read-only target.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFile::ReadOwner | QFile::WriteOwner);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        return fail(QStringLiteral("%1 yazılamadı.").arg(target));
    }
    return true;
}
