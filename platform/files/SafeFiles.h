#pragma once

#include "platform/errors/Result.h"

#include <QFile>
#include <QString>

// File operations that leave either the old file or the complete new one, also after a crash or
// a power cut: data is flushed to disk before a rename makes it visible.
namespace files {

// Flushes a file's data, or a folder's entries, to the disk.
bool syncFile(const QString& path);
bool syncFolder(const QString& folder);

// Starts writing a file's changed data to the disk without waiting for it, so that a later flush
// finds less to write.
bool startWriteback(const QString& path);

// The books, their settings and their copies are for the program's user only: a file the program
// makes for them is readable and writable by its owner alone, a folder open to its owner alone,
// whatever the process's file-creation mask. A file that replaces another keeps that one's mode.
constexpr int PrivateFileMode = 0600;
constexpr int PrivateFolderMode = 0700;

// Creates path as a new empty file for its owner only; never over a file or a link that is there.
failure::Result<> createPrivateFile(const QString& path);

// Creates path as createPrivateFile does and opens file on it for writing. A failure's text is the
// technical one (the file's name and the system's reason), for the caller's sentence.
failure::Result<> openNewPrivateFile(QFile& file, const QString& path);

// Writes a file whole or not at all, and never through a link: the data goes to a new file beside
// target (target's name, a dot, six letters or digits; for its owner only), and commit() flushes it
// and renames it over target's name, which replaces a link there rather than following it. A
// regular file that is replaced keeps its mode. Dropped without commit(), the new file is removed.
// A failure's text is the technical one (the file's name and the system's reason), for the caller's
// sentence.
class ReplacingFile {
public:
    // Private: the new file stays its owner's alone whatever the mode of the file it replaces.
    enum Mode { KeepMode, Private };
    explicit ReplacingFile(QString target, Mode mode = KeepMode);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    failure::Result<> open();
    QFile& device() { return m_file; }
    failure::Result<> commit();
    void cancel();

private:
    QString m_target;
    QString m_temp;
    QFile m_file;
    Mode m_mode;
};

// Writes data as the whole content of path through a ReplacingFile.
failure::Result<> writeWhole(const QString& path, const QByteArray& data);

// Takes every access of group and others from path, a regular file (never a link's target).
bool makePrivate(const QString& path);

// Creates the missing folders of path for their owner only; folders that exist keep their mode.
// False when path is a link (errno ELOOP): nothing is made or used through it.
bool makePrivateFolder(const QString& path);

// Gives source the mode of target when target is a regular file (before source takes its place).
void keepMode(const QString& source, const QString& target);

// Puts source in target's place in one step (target replaced when it exists, its mode kept); both
// in one folder.
failure::Result<> replaceFile(const QString& source, const QString& target);

// Gives the finished file source the name target only when nothing has that name (no file, no
// link, also none that points nowhere); taken tells that something had it. Both in one folder.
failure::Result<> renameToNew(const QString& source, const QString& target, bool* taken);

// Copies source to target (which must not exist, and is made for its owner only) and flushes the copy.
failure::Result<> copyFile(const QString& source, const QString& target);

// Replaces target with a copy of source: written under a temporary name in target's folder, with
// target's mode (source's when there is no target), then renamed over target; a failed copy leaves
// target as it was.
failure::Result<> copyOver(const QString& source, const QString& target);

// Gives target the content of source without touching source: a second name for the same file
// where the file system allows it, a flushed copy otherwise. target must not exist.
failure::Result<> linkOrCopy(const QString& source, const QString& target);

// Removes what interrupted replacements of target left beside it: the scratch files that the
// zip component and the settings writer name after it (target's name, a dot, six letters or
// digits; twice for the zip component's own file beside the archive being written). Every other
// file stays.
void removeScratchFiles(const QString& target);

// Removes a file; true when it is gone (also when it never existed). A link is removed as a link.
bool removeFile(const QString& path);

// Removes a folder and everything in it without following links: a link in its place, or in it,
// is removed as a link and what it points to stays. True when it is gone.
bool removeFolder(const QString& path);

// The program's own work folder at path, made for its owner only when missing. A link in its place
// is removed first, so that the work never reaches another folder; false when no folder could be made.
bool ownWorkFolder(const QString& path);

// As ownWorkFolder, and a folder that was there becomes its owner's alone too.
bool ownPrivateFolder(const QString& path);

// True when path is a link (also one that points nowhere).
bool isLink(const QString& path);

} // namespace files
