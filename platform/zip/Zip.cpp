#include "platform/zip/Zip.h"
#include "platform/files/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <zip.h>

namespace archive {

namespace {

QString errorText(const zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(const_cast<zip_error_t*>(error)));
}

// A failure to write an archive as a result code.
int writeResult(const zip_error_t* error)
{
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
        return zip_error_code_system(error) == EIO ? ZipDamagedMedium : ZipDamagedArchive;
    default:
        return ZipFailed;
    }
}

struct ArchiveCloser {
    zip_t* za = nullptr;
    ~ArchiveCloser()
    {
        if (za)
            zip_discard(za);
    }
};

} // namespace

bool isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
        || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return false;
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

int ZipCompressor::AddFile(const QString& path)
{
    m_files << path;
    return ZipOk;
}

int ZipCompressor::Compress()
{
    m_error.clear();
    int code = 0;
    ArchiveCloser archive;
    // An archive the program makes holds the books: its user's alone. One that is replaced keeps its mode.
    const bool made = !QFileInfo::exists(ArchiveFile);
    archive.za = zip_open(QFile::encodeName(ArchiveFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive.za) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = QStringLiteral("%1: %2").arg(ArchiveFile, errorText(&error));
        const int result = writeResult(&error);
        zip_error_fini(&error);
        return result;
    }
    for (const QString& file : std::as_const(m_files)) {
        zip_source_t* source = zip_source_file(archive.za, QFile::encodeName(file).constData(), 0, -1);
        const QByteArray name = QFileInfo(file).fileName().toUtf8();
        if (!source || zip_file_add(archive.za, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            m_error = QStringLiteral("%1: %2").arg(file, errorText(zip_get_error(archive.za)));
            return readResult(zip_get_error(archive.za)) == ZipDamagedMedium ? ZipDamagedMedium : ZipFailed;
        }
    }
    // libzip writes a temporary file beside the archive and renames it into place when complete.
    if (zip_close(archive.za) != 0) {
        m_error = QStringLiteral("%1: %2").arg(ArchiveFile, errorText(zip_get_error(archive.za)));
        return writeResult(zip_get_error(archive.za));
    }
    archive.za = nullptr;
    if (made && !QFile::setPermissions(ArchiveFile, QFile::ReadOwner | QFile::WriteOwner)) {
        m_error = QStringLiteral("%1: cannot set its mode").arg(ArchiveFile);
        return ZipWriteProtected;
    }
    return ZipOk;
}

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
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!isSafeEntryName(name)) {
            m_error = QStringLiteral("%1: güvensiz dosya adı \"%2\"").arg(ArchiveFile, name);
            return ZipDamagedArchive;
        }
        names << QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    }
    const QDir target(TargetFolder);
    if (!QDir().mkpath(TargetFolder)) {
        m_error = QStringLiteral("%1 oluşturulamıyor.").arg(TargetFolder);
        return ZipWriteProtected;
    }
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString& name = names[int(i)];
        const QString path = target.absoluteFilePath(name);
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(path)) {
                m_error = QStringLiteral("%1 oluşturulamıyor.").arg(path);
                return ZipWriteProtected;
            }
            continue;
        }
        if (QFileInfo::exists(path) && !OverwriteFiles)
            continue;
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
        while (written.ok() && (n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            if (out.device().write(buffer.constData(), n) != n)
                written = failure::Failed{QStringLiteral("%1: %2").arg(path, out.device().errorString())};
        if (written.ok() && n < 0) {
            m_error = QStringLiteral("%1: %2").arg(name, errorText(zip_file_get_error(entry)));
            const int result = readResult(zip_file_get_error(entry));
            zip_fclose(entry);
            return result;
        }
        zip_fclose(entry);
        if (written.ok())
            written = out.commit();
        if (!written.ok()) {
            m_error = written.error();
            return ZipWriteProtected;
        }
        m_extracted << path;
    }
    return ZipOk;
}

} // namespace archive
