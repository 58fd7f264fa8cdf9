#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The zip archive component: ZipCompressor packs files into an archive, ZipExtractor unpacks an
// archive into a folder. Both give a numeric result (0 = success) and ErrorText() after a failure.
namespace archive {

// Result codes, read by the callers as numbers from 0 to 255.
enum Result {
    ZipOk = 0,
    ZipFailed = 1,          // any failure without a code of its own
    ZipWriteProtected = 2,  // the target cannot be written (read-only medium or folder)
    ZipDamagedArchive = 3,  // not a zip archive, cut off, bad checksum, or an unsafe entry name
    ZipStopped = 4,         // the caller's progress asked to stop: nothing was written
    ZipArchiveMissing = 9,  // the archive to unpack is not there
    ZipDamagedMedium = 11,  // an input/output error of the medium
};

class ZipCompressor {
public:
    QString ArchiveFile;
    int CompressOption = 0;   // 0: the normal compression, a fast deflate

    // Told the bytes of the added files read so far of all, from the thread that compresses, a
    // block at a time, and last with done equal to total once every file is read, before the
    // archive takes its name. false stops the compression: no archive is written (ZipStopped).
    std::function<bool(qint64 done, qint64 total)> Progress;

    // Adds a file, stored at the archive's top level under entryName (its own name when empty).
    int AddFile(const QString& path, const QString& entryName = {});
    // Writes the archive; an existing archive of that name is replaced once the new one is complete.
    int Compress();
    QString ErrorText() const { return m_error; }

private:
    struct Entry {
        QString path;
        QString name;
    };
    QList<Entry> m_files;
    QString m_error;
};

class ZipExtractor {
public:
    QString ArchiveFile;
    QString TargetFolder;     // created when missing
    bool OverwriteFiles = false;
    int ExtractOption = 0;    // 0: keep the archive's folders
    // Told the bytes unpacked so far of all the entries hold, a block at a time; false stops the
    // unpacking (ZipStopped), the file being written removed.
    std::function<bool(qint64 done, qint64 total)> Progress;

    // Unpacks every entry into TargetFolder. The two texts (a file mask and a password) are taken
    // for compatibility and must be empty. An archive with an absolute or ".." entry name is
    // refused as a whole before anything is written.
    int ExtractAll(const QString& mask = {}, const QString& password = {});
    QString ErrorText() const { return m_error; }
    // Full paths of the files written by the last ExtractAll.
    QStringList ExtractedFiles() const { return m_extracted; }

private:
    QString m_error;
    QStringList m_extracted;
};

// True for an entry name that stays inside the target folder: relative, without ".." parts.
bool isSafeEntryName(const QString& name);

} // namespace archive
