#pragma once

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

// Puts source in target's place in one step (target replaced when it exists); both in one folder.
bool replaceFile(const QString& source, const QString& target, QString* error = nullptr);

// Gives the finished file source the name target only when nothing has that name (no file, no
// link, also none that points nowhere); taken tells that something had it. Both in one folder.
bool renameToNew(const QString& source, const QString& target, bool* taken, QString* error = nullptr);

// Copies source to target (which must not exist) and flushes the copy.
bool copyFile(const QString& source, const QString& target, QString* error = nullptr);

// Replaces target with a copy of source: written under a temporary name in target's folder, with
// source's permissions, then renamed over target; a failed copy leaves target as it was.
bool copyOver(const QString& source, const QString& target, QString* error = nullptr);

// Gives target the content of source without touching source: a second name for the same file
// where the file system allows it, a flushed copy otherwise. target must not exist.
bool linkOrCopy(const QString& source, const QString& target, QString* error = nullptr);

// Removes what interrupted replacements of target left beside it: the scratch files that the
// zip component and the settings writer name after it (target's name, a dot, six letters or
// digits). Every other file stays.
void removeScratchFiles(const QString& target);

// Removes a file; true when it is gone (also when it never existed).
bool removeFile(const QString& path);

} // namespace files
