#include "platform/files/SafeFiles.h"
#include "platform/errors/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

const QString& copyFailed()
{
    static const QString sentence = QStringLiteral("Dosya kopyalanamadı. Diskte yer ve yazma izni olduğunu denetleyip yeniden deneyiniz.");
    return sentence;
}

QString systemError(const QString& what, const QString& path)
{
    const int errnum = errno;
    return failure::file(errnum, QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errnum))),
                         copyFailed());
}

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool startWriteback(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
    ::close(fd);
    return ok;
}

bool syncFile(const QString& path)
{
    return syncPath(path, O_RDONLY);
}

bool syncFolder(const QString& folder)
{
    return syncPath(folder, O_RDONLY | O_DIRECTORY);
}

failure::Result<> createPrivateFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          PrivateFileMode);
    if (fd < 0)
        return failure::Failed{systemError(QStringLiteral("cannot create"), path)};
    const bool ok = ::fchmod(fd, PrivateFileMode) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(QFile::encodeName(path).constData());
        return failure::Failed{systemError(QStringLiteral("cannot set the mode of"), path)};
    }
    return {};
}

bool makePrivateFolder(const QString& path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder && !makePrivateFolder(parent))
        return false;
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), PrivateFolderMode) != 0)
        return errno == EEXIST && QFileInfo(folder).isDir();
    return ::chmod(name.constData(), PrivateFolderMode) == 0;
}

void keepMode(const QString& source, const QString& target)
{
    struct stat st;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0)
        ::chmod(QFile::encodeName(source).constData(), st.st_mode & 07777);
}

failure::Result<> replaceFile(const QString& source, const QString& target)
{
    keepMode(source, target);
    if (!syncFile(source))
        return failure::Failed{systemError(QStringLiteral("cannot flush"), source)};
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        return failure::Failed{systemError(QStringLiteral("cannot rename to"), target)};
    syncFolder(QFileInfo(target).absolutePath());
    return {};
}

namespace {

// Copies the whole of in to out inside the kernel, without passing the data through this process.
// Each piece copied is sent on to the disk while the next is copied, so that the flush at the end
// waits for little more than the last piece. Gives false when the file system cannot, before
// anything was written.
bool kernelCopy(int in, int out, qint64 size, bool* written)
{
    constexpr qint64 piece = 8 << 20;
    off_t offset = 0;
    while (offset < size) {
        const off_t start = offset;
        const ssize_t n = ::sendfile(out, in, &offset, size_t(std::min(piece, size - offset)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        *written = true;
        ::sync_file_range(out, start, n, SYNC_FILE_RANGE_WRITE);
    }
    return true;
}

bool bufferedCopy(QFile& in, QFile& out)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n))
            return false;
        if (n == 0)
            return out.flush();
    }
}

} // namespace

failure::Result<> renameToNew(const QString& source, const QString& target, bool* taken)
{
    *taken = false;
    const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // A file system that cannot rename so: a second name, which is never given over an existing one.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        rc = ::link(from.constData(), to.constData());
        if (rc == 0)
            ::unlink(from.constData());
    }
    if (rc != 0) {
        *taken = errno == EEXIST;
        return failure::Failed{systemError(QStringLiteral("cannot name"), target)};
    }
    syncFolder(QFileInfo(target).absolutePath());
    return {};
}

failure::Result<> copyFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly))
        return failure::Failed{failure::fileText(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()), copyFailed())};
    QFile out(target);
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, owner))
        return failure::Failed{failure::fileText(QStringLiteral("cannot create %1: %2").arg(target, out.errorString()), copyFailed())};
    if (!out.setPermissions(owner)) {
        out.close();
        out.remove();
        return failure::Failed{failure::fileText(QStringLiteral("cannot create %1: %2").arg(target, out.errorString()), copyFailed())};
    }
    errno = 0;
    bool written = false;
    bool ok = kernelCopy(in.handle(), out.handle(), in.size(), &written);
    // A file system without the kernel's copy gets the data through a buffer.
    if (!ok && !written)
        ok = in.seek(0) && bufferedCopy(in, out);
    ok = ok && out.size() == in.size() && ::fsync(out.handle()) == 0;
    const int errnum = errno;
    out.close();
    if (!ok) {
        QFile::remove(target);
        return failure::Failed{failure::file(errnum, QStringLiteral("cannot copy %1 to %2").arg(source, target), copyFailed())};
    }
    return {};
}

failure::Result<> copyOver(const QString& source, const QString& target)
{
    const QString temp = target + QStringLiteral(".tmp");
    QFile::remove(temp);
    if (failure::Result<> copied = copyFile(source, temp); !copied.ok())
        return copied;
    if (QFileInfo::exists(target))
        keepMode(temp, target);
    else
        QFile::setPermissions(temp, QFile::permissions(source) | QFile::ReadOwner | QFile::WriteOwner);
    if (failure::Result<> replaced = replaceFile(temp, target); !replaced.ok()) {
        QFile::remove(temp);
        return replaced;
    }
    return {};
}

failure::Result<> linkOrCopy(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target))
        return failure::Failed{failure::withDetail(copyFailed(), QStringLiteral("%1 already exists").arg(target))};
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0) {
        syncFolder(QFileInfo(target).absolutePath());
        return {};
    }
    return copyFile(source, target);
}

void removeScratchFiles(const QString& target)
{
    if (target.isEmpty())
        return;
    const QFileInfo fi(target);
    const QDir folder = fi.absoluteDir();
    const QRegularExpression scratch(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(fi.fileName())));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (scratch.match(name).hasMatch())
            removeFile(folder.filePath(name));
}

bool removeFile(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink())
        return true;
    return !fi.isDir() && QFile::remove(path);
}

} // namespace files
