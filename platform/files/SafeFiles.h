#pragma once

#include "platform/errors/Result.h"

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

// Creates the missing folders of path for their owner only; folders that exist keep their mode.
bool makePrivateFolder(const QString& path);

// Gives source the mode of target when target exists (before source takes its place).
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
// digits). Every other file stays.
void removeScratchFiles(const QString& target);

// Removes a file; true when it is gone (also when it never existed).
bool removeFile(const QString& path);

} // namespace files
