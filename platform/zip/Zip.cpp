/*
 * Packs files into a zip archive and unpacks one through libzip, turning libzip's errors into the
 * numeric result codes. When packing, files are only registered at first; zip_close does the
 * reading, pulling each file through a FileSource callback that also reports progress and can stop
 * the run. The archive is built under a temporary name and then moved over the real one. When
 * unpacking, every entry name is checked before the first file is written, and each file takes its
 * name only on commit.
 */
#include "platform/zip/Zip.h"
#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QDateTime>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

namespace archive {

namespace {

// libzip keeps the text it builds inside the error object, hence the cast; the QString copies it
// at once.
QString errorText(const zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(const_cast<zip_error_t*>(error)));
}

// A failure to write an archive as a result code.
int writeResult(const zip_error_t* error)
{
    // Judged by the errno kept with the error: a full disk (ENOSPC), for instance, ends as plain
    // ZipFailed.
    switch (zip_error_code_system(error)) {
    case EROFS:
    case EACCES:
    case EPERM:
        return ZipWriteProtected;
    case EIO:
        return ZipDamagedMedium;
    default:
        return ZipFailed;
    }
}

// A failure to read an archive as a result code.
int readResult(const zip_error_t* error)
{
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOENT:
        return ZipArchiveMissing;
    case ZIP_ER_OPEN:
        return zip_error_code_system(error) == ENOENT ? ZipArchiveMissing : ZipFailed;
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_EOF:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        // The same libzip error has two causes: with EIO the medium failed, otherwise the
        // archive's content is at fault.
        return zip_error_code_system(error) == EIO ? ZipDamagedMedium : ZipDamagedArchive;
    default:
        return ZipFailed;
    }
}

// Discards the archive on every early return, so pending changes are dropped unwritten. After a
// successful zip_close the handle is already freed, and za must be set to null first.
struct ArchiveCloser {
    zip_t* za = nullptr;
    ~ArchiveCloser()
    {
        if (za)
            zip_discard(za);
    }
};

// The deflate level of the normal compression: a fast one, about as small as the strongest on a
// database file and several times quicker.
constexpr zip_uint32_t kDeflateLevel = 1;

// A file read for the archive a block at a time, telling the caller's progress how far the files
// are and hearing its stop.
class FileSource {
public:
    // progress and stopped are kept as references, so both must outlive the source.
    FileSource(const QString& path, qint64 before, qint64 total, const std::function<bool(qint64, qint64)>& progress,
               bool& stopped)
        : m_file(path), m_before(before), m_total(total), m_progress(progress), m_stopped(stopped)
    {
        zip_error_init(&m_error);
    }
    ~FileSource() { zip_error_fini(&m_error); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool failed() const { return m_result != ZipOk; }
    int result() const { return m_result; }

    static zip_int64_t call(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<FileSource*>(self)->on(data, length, command);
    }

private:
    // Records the failure twice: m_error is what libzip asks for through ZIP_SOURCE_ERROR,
    // m_result is the code Compress returns after zip_close has failed.
    zip_int64_t fail(int zipError, int systemError, int result)
    {
        zip_error_set(&m_error, zipError, systemError);
        m_result = result;
        return -1;
    }
    bool goOn(qint64 done)
    {
        if (!m_progress || m_progress(done, m_total))
            return true;
        m_stopped = true;
        return false;
    }
    // Answers libzip's requests for one file. A negative return makes libzip fetch the reason with
    // ZIP_SOURCE_ERROR, so each failing branch sets m_error first.
    zip_int64_t on(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            // The -1 ends the argument list. Seeking is not offered, so libzip reads the file from
            // start to end; a new command needs both a case below and an entry here.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            // Asked by path, not through m_file, because libzip may want the size before it opens
            // the source.
            const QFileInfo info(m_file.fileName());
            if (!info.isFile())
                return fail(ZIP_ER_READ, ENOENT, ZipFailed);
            st->size = zip_uint64_t(info.size());
            st->mtime = time_t(info.lastModified().toSecsSinceEpoch());
            // Only the fields flagged here are taken as known by libzip.
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(*st);
        }
        case ZIP_SOURCE_OPEN:
            m_read = 0;
            if (!m_file.open(QIODevice::ReadOnly))
                return fail(ZIP_ER_OPEN, errno, ZipFailed);
            return 0;
        case ZIP_SOURCE_READ: {
            const qint64 n = m_file.read(static_cast<char*>(data), qint64(length));
            if (n < 0)
                return fail(ZIP_ER_READ, errno, errno == EIO ? ZipDamagedMedium : ZipFailed);
            // With files of 100 and 50 bytes, the second has m_before 100 and reports 150 of 150
            // after its last byte. At the end of the file n is 0, which reports the same figure
            // once more.
            m_read += n;
            // Every block, and the end of the file, which comes before the archive takes its name.
            if (!goOn(m_before + m_read))
                return fail(ZIP_ER_CANCELLED, 0, ZipStopped);
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            m_file.close();
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        // Nothing to release: the object belongs to the vector in Compress, not to libzip.
        case ZIP_SOURCE_FREE:
            return 0;
        default:
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    QFile m_file;
    qint64 m_before; // the bytes of the files before this one
    qint64 m_total;
    qint64 m_read = 0;
    const std::function<bool(qint64, qint64)>& m_progress;
    // Shared by all sources of one run; it tells Compress that zip_close failed because of a stop.
    bool& m_stopped;
    zip_error_t m_error;
    int m_result = ZipOk;
};

} // namespace

bool isSafeEntryName(const QString& name)
{
    // The colon test catches drive names such as "C:x", which would not be relative everywhere.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    // Backslashes count as separators too. Only whole parts are compared: "a/../b" is refused,
    // "a..b" passes.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

// Only notes the file; it is first looked at in Compress, so a missing one shows up there.
int ZipCompressor::AddFile(const QString& path, const QString& entryName)
{
    m_files.append({path, entryName.isEmpty() ? QFileInfo(path).fileName() : entryName});
    return ZipOk;
}

int ZipCompressor::Compress()
{
    m_error.clear();
    int code = 0;
    // The files' sources live until the archive is closed or discarded below.
    qint64 total = 0;
    for (const Entry& e : std::as_const(m_files))
        total += std::max<qint64>(0, QFileInfo(e.path).size());
    bool stopped = false;
    // Declared before the ArchiveCloser and so destroyed after it, since discarding the archive
    // still calls into these objects. The unique_ptr keeps each address fixed while the vector
    // grows.
    std::vector<std::unique_ptr<FileSource>> sources;
    // The archive holds the books: it is written as a new file of its user's alone beside its name
    // and renamed over it once complete, so a link at the name is replaced, never followed; a
    // regular archive that is replaced keeps its mode.
    QByteArray staged = QFile::encodeName(ArchiveFile) + ".XXXXXX";
    // mkostemp writes the chosen name into staged and creates the file; only the name is needed
    // from here on, as libzip opens it itself.
    const int fd = ::mkostemp(staged.data(), O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because building the message could change errno.
        const int errnum = errno;
        m_error = QStringLiteral("%1: %2").arg(ArchiveFile, QString::fromLocal8Bit(std::strerror(errnum)));
        return errnum == EROFS || errnum == EACCES || errnum == EPERM ? ZipWriteProtected : ZipFailed;
    }
    ::close(fd);
    // Removes the staged file on every way out until its path is cleared. It stands before the
    // ArchiveCloser, so the archive is let go before the file is deleted.
    struct StagedRemover {
        QByteArray path;
        ~StagedRemover()
        {
            if (!path.isEmpty())
                ::unlink(path.constData());
        }
    } stagedFile{staged};
    ArchiveCloser archive;
    // ZIP_TRUNCATE starts an empty archive instead of reading the zero-length file just created.
    archive.za = zip_open(staged.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive.za) {
        zip_error_t error;
        // zip_open returns only a code; this call adds the current errno, so nothing may come
        // between them.
        zip_error_init_with_code(&error, code);
        m_error = QStringLiteral("%1: %2").arg(ArchiveFile, errorText(&error));
        const int result = writeResult(&error);
        zip_error_fini(&error);
        return result;
    }
    qint64 before = 0;
    for (const Entry& file : std::as_const(m_files)) {
        sources.push_back(std::make_unique<FileSource>(file.path, before, total, Progress, stopped));
        before += std::max<qint64>(0, QFileInfo(file.path).size());
        // Only registers the callback; no byte of the file is read before zip_close.
        zip_source_t* source = zip_source_function(archive.za, &FileSource::call, sources.back().get());
        const QByteArray name = file.name.toUtf8();
        // An entry name given twice leaves one entry, holding the later file.
        const zip_int64_t index =
            source ? zip_file_add(archive.za, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(archive.za, zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel) < 0) {
            // Once zip_file_add succeeds the archive owns the source; it is freed here only when
            // the adding itself failed.
            if (source && index < 0)
                zip_source_free(source);
            m_error = QStringLiteral("%1: %2").arg(file.path, errorText(zip_get_error(archive.za)));
            return readResult(zip_get_error(archive.za)) == ZipDamagedMedium ? ZipDamagedMedium : ZipFailed;
        }
    }
    // libzip writes a temporary file beside the archive and renames it into place when complete;
    // a failure, a stop included, removes the temporary file and leaves an earlier archive as it was.
    if (zip_close(archive.za) != 0) {
        m_error = QStringLiteral("%1: %2").arg(ArchiveFile, errorText(zip_get_error(archive.za)));
        // Asked first, because a stop also reaches libzip as a failed source. Next comes a file
        // that could not be read; only then is the error one of writing the archive.
        if (stopped)
            return ZipStopped;
        for (const auto& source : sources)
            if (source->failed())
                return source->result();
        return writeResult(zip_get_error(archive.za));
    }
    archive.za = nullptr;
    if (const failure::Result<> placed = files::replaceFile(QFile::decodeName(staged), ArchiveFile); !placed.ok()) {
        m_error = placed.error();
        return ZipFailed;
    }
    // The staged file now bears the archive's name, so the remover is disarmed.
    stagedFile.path.clear();
    return ZipOk;
}

// Works in passes over the entries: check all names, add up the sizes, then write. A failure or
// stop in the last pass keeps the files already finished, and m_extracted still lists them.
int ZipExtractor::ExtractAll(const QString& mask, const QString& password)
{
    m_error.clear();
    m_extracted.clear();
    if (!mask.isEmpty() || !password.isEmpty()) {
        m_error = QStringLiteral("file masks and passwords are not supported");
        return ZipFailed;
    }
    if (!QFileInfo(ArchiveFile).isFile()) {
        m_error = QStringLiteral("%1 bulunamadı.").arg(ArchiveFile);
        return ZipArchiveMissing;
    }
    int code = 0;
    ArchiveCloser archive;
    // ZIP_CHECKCONS has libzip compare the archive's headers on opening, so an inconsistent one is
    // refused before the target folder is touched.
    archive.za = zip_open(QFile::encodeName(ArchiveFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive.za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = QStringLiteral("%1: %2").arg(ArchiveFile, errorText(&error));
        const int result = readResult(&error);
        zip_error_fini(&error);
        return result;
    }
    const zip_int64_t count = zip_get_num_entries(archive.za, 0);
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        // libzip hands the name over as UTF-8, converted if need be. A name it cannot give becomes
        // empty, which the check below refuses.
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!isSafeEntryName(name)) {
            m_error = QStringLiteral("%1: güvensiz dosya adı \"%2\"").arg(ArchiveFile, name);
            return ZipDamagedArchive;
        }
        // Exactly one name is added per entry, so names[i] belongs to entry i in the writing loop.
        names << QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    const QDir target(TargetFolder);
    if (!QDir().mkpath(TargetFolder)) {
        m_error = QStringLiteral("%1 oluşturulamıyor.").arg(TargetFolder);
        return ZipWriteProtected;
    }
    qint64 total = 0, done = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive.za, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            total += qint64(st.size);
    }
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString& name = names[int(i)];
        const QString path = target.absoluteFilePath(name);
        // A trailing slash marks a folder entry, which has no content to unpack.
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path)) {
                m_error = QStringLiteral("%1 oluşturulamıyor.").arg(path);
                return ZipWriteProtected;
            }
            continue;
        }
        // An existing file is kept as it is and does not appear in m_extracted.
        if (QFileInfo::exists(path) && !OverwriteFiles)
            continue;
        // An archive need not hold entries for its folders, so the parent is created for each
        // file.
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            m_error = QStringLiteral("%1 oluşturulamıyor.").arg(QFileInfo(path).absolutePath());
            return ZipWriteProtected;
        }
        zip_file_t* entry = zip_fopen_index(archive.za, zip_uint64_t(i), 0);
        if (!entry) {
            m_error = QStringLiteral("%1: %2").arg(name, errorText(zip_get_error(archive.za)));
            return readResult(zip_get_error(archive.za));
        }
        // Written beside its name and renamed over it: a link there is replaced, never written through.
        files::ReplacingFile out(path);
        failure::Result<> written = out.open();
        zip_int64_t n = 0;
        bool stopped = false;
        // Reads at most 65536 bytes a round, so a 150000-byte entry takes at least three. n ends
        // at 0 after the last byte and below 0 on a read or checksum error; a failed open or write
        // ends the loop through written.
        while (written.ok() && !stopped && (n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) > 0) {
            if (out.device().write(buffer.constData(), n) != n)
                written = failure::Failed{QStringLiteral("%1: %2").arg(path, out.device().errorString())};
            done += n;
            stopped = Progress && !Progress(done, total);
        }
        if (stopped) {
            zip_fclose(entry);
            out.cancel();
            m_error = QStringLiteral("%1: durduruldu").arg(ArchiveFile);
            return ZipStopped;
        }
        if (written.ok() && n < 0) {
            // Text and code are taken before zip_fclose, which frees the entry together with its
            // error. Returning without commit keeps the partial file from taking the name.
            m_error = QStringLiteral("%1: %2").arg(name, errorText(zip_file_get_error(entry)));
            const int result = readResult(zip_file_get_error(entry));
            zip_fclose(entry);
            return result;
        }
        zip_fclose(entry);
        if (written.ok())
            written = out.commit();
        // Failures to open, write or commit the target all end in this one code.
        if (!written.ok()) {
            m_error = written.error();
            return ZipWriteProtected;
        }
        m_extracted << path;
    }
    return ZipOk;
}

} // namespace archive
