/*
 * Creates, replaces, copies and removes files and folders through Linux system calls. New content
 * is written under another name in the target's folder, flushed, given its mode and renamed over
 * the target; the folder is flushed last. ReplacingFile does this for data the program writes,
 * copyOver and replaceFile for files that already exist. Failure texts are built from errno, so it
 * has to be read before a further call can change it.
 */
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
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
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
    // errno is copied first because building the strings may change it; the caller must come here
    // straight from the failed call.
    const int errnum = errno;
    return failure::file(errnum, QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(errnum))),
                         copyFailed());
}

// The technical text of the last system call's failure: path and the system's reason.
QString reasonFor(const QString& path)
{
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    // fsync works on a read-only descriptor, which is the only kind a folder can be opened with.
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
    // Offset 0 with length 0 means up to the end of the file. The call only starts the writing, so
    // syncFile is still needed before the data can be relied on after a power cut.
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

failure::Result<> openNewPrivateFile(QFile& file, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the call fail with EEXIST when the name is taken, even by a link that points
    // nowhere.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateFileMode);
    if (fd < 0)
        return failure::Failed{reasonFor(path)};
    // The process's mask cuts the mode given to open: a mask of 0277 would leave 0400. fchmod is
    // not subject to the mask and sets 0600.
    if (::fchmod(fd, PrivateFileMode) != 0) {
        // The reason is taken before close and unlink, which may overwrite errno.
        const QString reason = reasonFor(path);
        ::close(fd);
        ::unlink(name.constData());
        return failure::Failed{reason};
    }
    // On success file owns the descriptor and closes it; on failure it is still ours to close.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(name.constData());
        return failure::Failed{QStringLiteral("%1: %2").arg(path, file.errorString())};
    }
    return {};
}

failure::Result<> createPrivateFile(const QString& path)
{
    QFile file;
    // The prefix goes in front, so the text still ends with the system's reason, by which fileText
    // finds the errno.
    if (const failure::Result<> made = openNewPrivateFile(file, path); !made.ok())
        return failure::Failed{failure::fileText(QStringLiteral("cannot create ") + made.error(), copyFailed())};
    return {};
}

ReplacingFile::ReplacingFile(QString target, Mode mode) : m_target(std::move(target)), m_mode(mode) {}

ReplacingFile::~ReplacingFile()
{
    cancel();
}

failure::Result<> ReplacingFile::open()
{
    cancel();
    // mkostemp writes the chosen letters over the six X in place, so "/d/a.ini" becomes something
    // like "/d/a.ini.Ab12Cd". The file sits beside the target because rename cannot cross file
    // systems.
    QByteArray name = QFile::encodeName(m_target) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return failure::Failed{reasonFor(m_target)};
    // Set before the QFile is opened, so that cancel() can remove the new file if that fails.
    m_temp = QFile::decodeName(name);
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        const QString reason = QStringLiteral("%1: %2").arg(m_target, m_file.errorString());
        cancel();
        return failure::Failed{reason};
    }
    return {};
}

failure::Result<> ReplacingFile::commit()
{
    if (!m_file.isOpen())
        return failure::Failed{QStringLiteral("%1: not open").arg(m_target)};
    QString reason;
    // A failure inside Qt may leave errno alone; zero then selects QFile's own error text.
    errno = 0;
    // flush hands QFile's buffer to the kernel and fsync takes it to the disk; without the flush,
    // buffered bytes would miss the fsync.
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
        reason = errno ? reasonFor(m_target) : QStringLiteral("%1: %2").arg(m_target, m_file.errorString());
    m_file.close();
    if (reason.isEmpty()) {
        // Must come before the rename, after which the old file's mode can no longer be read from
        // the target's name.
        if (m_mode == KeepMode)
            keepMode(m_temp, m_target);
        if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0)
            reason = reasonFor(m_target);
    }
    if (!reason.isEmpty()) {
        cancel();
        return failure::Failed{reason};
    }
    // The temporary name no longer exists; clearing it keeps the destructor's cancel() from
    // unlinking whatever might take that name later.
    m_temp.clear();
    // The rename is a change to the folder's entries, which flushing the file itself does not
    // cover.
    syncFolder(QFileInfo(m_target).absolutePath());
    return {};
}

void ReplacingFile::cancel()
{
    if (m_file.isOpen())
        m_file.close();
    // exchange empties m_temp, so calling cancel() again does nothing.
    if (!m_temp.isEmpty())
        ::unlink(QFile::encodeName(std::exchange(m_temp, QString())).constData());
}

failure::Result<> writeWhole(const QString& path, const QByteArray& data)
{
    ReplacingFile out(path);
    if (failure::Result<> opened = out.open(); !opened.ok())
        return opened;
    errno = 0;
    // Returning here drops out without commit(), so its destructor removes the new file and path
    // stays as it was. QFile buffers, so a write error may also surface only in commit().
    if (out.device().write(data) != data.size())
        return failure::Failed{errno ? reasonFor(path) : QStringLiteral("%1: %2").arg(path, out.device().errorString())};
    return out.commit();
}

bool makePrivate(const QString& path)
{
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer. The checks and the change
    // then go through one descriptor, and so concern the same file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // The owner's bits are kept: 0644 & 077 is 044, so the mode becomes 0600, while 0700 needs no
    // change.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && ((st.st_mode & 077) == 0 || ::fchmod(fd, st.st_mode & 07700) == 0);
    ::close(fd);
    return ok;
}

namespace {

// The folders above may be reached through links (a company folder on another disk).
bool makeFolders(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QString parent = QFileInfo(folder).absolutePath();
    // The missing parents are made first, from the top down. The root is its own parent, which
    // ends the recursion.
    if (parent != folder && !makeFolders(parent))
        return false;
    const QByteArray name = QFile::encodeName(folder);
    // EEXIST means something took the name after the check above; a folder there is accepted with
    // the mode it has.
    if (::mkdir(name.constData(), PrivateFolderMode) != 0)
        return errno == EEXIST && QFileInfo(folder).isDir();
    return ::chmod(name.constData(), PrivateFolderMode) == 0;
}

} // namespace

bool makePrivateFolder(const QString& path)
{
    // cleanPath drops a trailing slash, with which lstat would follow a link instead of reporting
    // it.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (isLink(folder)) {
        errno = ELOOP;
        return false;
    }
    return makeFolders(folder) && !isLink(folder);
}

void keepMode(const QString& source, const QString& target)
{
    struct stat st;
    // lstat looks at the name itself, so a link or a missing target leaves source's mode alone.
    // The mask drops the file type: 0100640 becomes 0640.
    if (::lstat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::chmod(QFile::encodeName(source).constData(), st.st_mode & 07777);
}

failure::Result<> replaceFile(const QString& source, const QString& target)
{
    // The mode is set before the flush, and the flush comes before the rename, so the target's
    // name never passes to data that is not yet on the disk.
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
        // sendfile moves offset on, so the start of the piece is kept for sync_file_range. A 20
        // MiB file goes in pieces of at most 8 MiB, such as 8, 8 and 4.
        const off_t start = offset;
        const ssize_t n = ::sendfile(out, in, &offset, size_t(std::min(piece, size - offset)));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the source ended before size was reached. The caller falls back to the buffer
        // only if written is still false.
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
        // The end of the source; the flush is needed because the caller's fsync works on the bare
        // descriptor.
        if (n == 0)
            return out.flush();
    }
}

} // namespace

failure::Result<> renameToNew(const QString& source, const QString& target, bool* taken)
{
    *taken = false;
    const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
    // The kernel checks the name and renames in one step, so nothing can take the name in between.
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // A file system that cannot rename so: a second name, which is never given over an existing one.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        // Until the unlink, both names refer to the same file, so an interruption here loses no
        // data.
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
    // NewOnly refuses an existing target, so the removals further down delete only a file made
    // here. The permissions are given at creation, and setPermissions then undoes what the
    // process's mask took away.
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
    // The sizes are compared because a source that changed during the copy can leave a wrong
    // length without any call failing.
    ok = ok && out.size() == in.size() && ::fsync(out.handle()) == 0;
    // Saved before close and remove can change it. A value without its own sentence, including 0,
    // gives the general one.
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
    // A leftover from an interrupted run would make copyFile refuse the name; removeScratchFiles
    // does not match ".tmp", as it looks for six characters.
    QFile::remove(temp);
    if (failure::Result<> copied = copyFile(source, temp); !copied.ok())
        return copied;
    // copyFile made temp with 0600. Without a target it takes the source's permissions plus owner
    // read and write, so 0444 becomes 0644.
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
    // Both names then share one content: writing into either in place changes both, while
    // replacing one by rename separates them. Where linking fails, as across file systems, the
    // copy is tried.
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0) {
        syncFolder(QFileInfo(target).absolutePath());
        return {};
    }
    return copyFile(source, target);
}

void removeScratchFiles(const QString& target)
{
    // An empty name would reduce the pattern to the suffix alone, which fits unrelated hidden
    // files such as ".abc123".
    if (target.isEmpty())
        return;
    const QFileInfo fi(target);
    const QDir folder = fi.absoluteDir();
    // For "a.zip" this matches "a.zip.Ab12Cd" and "a.zip.Ab12Cd.x9Y8z7", but not "a.zip.old".
    // Escaping makes the dot in the name match only a dot.
    const QRegularExpression scratch(
        QStringLiteral("^%1(\\.[A-Za-z0-9]{6}){1,2}$").arg(QRegularExpression::escape(fi.fileName())));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (scratch.match(name).hasMatch())
            removeFile(folder.filePath(name));
}

bool isLink(const QString& path)
{
    struct stat st;
    // False also covers a missing path and a failed lstat, so it does not mean that something is
    // there.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool removeFile(const QString& path)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    // A folder is refused. ENOENT from unlink means the file vanished after the lstat, which
    // counts as removed.
    return !S_ISDIR(st.st_mode) && (::unlink(name.constData()) == 0 || errno == ENOENT);
}

bool removeFolder(const QString& path)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(name.constData()) == 0;
    // Entries are taken as they are: a link inside is removed itself, never gone into.
    std::error_code failed;
    // This overload reports file system errors through failed instead of throwing.
    std::filesystem::remove_all(std::filesystem::path(name.toStdString()), failed);
    return !failed;
}

bool ownWorkFolder(const QString& path)
{
    if (isLink(path) && !removeFile(path))
        return false;
    // The path is looked at again afterwards, since it may have changed meanwhile. An existing
    // folder keeps its mode; a plain file there gives false.
    return makePrivateFolder(path) && !isLink(path) && QFileInfo(path).isDir();
}

bool ownPrivateFolder(const QString& path)
{
    if (!ownWorkFolder(path))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // The whole mode is compared, special bits included, so 02750 becomes 0700. A folder already
    // at 0700 is not touched.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)
        && ((st.st_mode & 07777) == PrivateFolderMode || ::fchmod(fd, PrivateFolderMode) == 0);
    ::close(fd);
    return ok;
}

} // namespace files
