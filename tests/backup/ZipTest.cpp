/*
 * Checks packing files into a zip archive and unpacking them, on real files in a temporary folder
 * made anew for each test. Two fixture helpers run the compressor and the extractor with fixed
 * options and hand back the result code, 0 meaning success. Around them the tests cover the round
 * trip, entry names that would leave the target folder, broken archives, links and modes at the
 * archive's name, and what a killed or failed backup leaves.
 */
#include "tests/backup/BackupFixture.h"

#include "platform/zip/Zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testing_ui::writeArchive;

// A failed ASSERT_TRUE returns only from this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ZipTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    int compress(const QString& archive, const QStringList& files, QString* errorText = nullptr)
    {
        archive::ZipCompressor zip;
        zip.ArchiveFile = archive;
        zip.CompressOption = 0;
        for (const QString& f : files)
            zip.AddFile(f);
        const int result = zip.Compress();
        if (errorText)
            *errorText = zip.ErrorText();
        return result;
    }

    // A caller that needs the error text or the list of extracted files passes its own extractor;
    // the local one is gone when the call returns.
    int extract(const QString& archive, const QString& target, archive::ZipExtractor* out = nullptr)
    {
        archive::ZipExtractor local;
        archive::ZipExtractor& zip = out ? *out : local;
        zip.ArchiveFile = archive;
        zip.TargetFolder = target;
        zip.OverwriteFiles = true;
        zip.ExtractOption = 0;
        return zip.ExtractAll(QString(), QString());
    }
};

TEST_F(ZipTest, FilesGoBackUnchangedAtTheTopLevelAndAnArchiveIsReplaced)
{
    QDir().mkpath(path("in/sub"));
    QByteArray big(3 << 20, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((i * 7919) >> 3);
    writeFile(path("in/sub/ABC.mdb"), big);
    writeFile(path("in/other.txt"), "eski");
    ASSERT_EQ(compress(path("TALNIXABC.zip"), {path("in/other.txt")}), 0);
    // Same archive name, another file: other.txt must be gone afterwards, not joined by ABC.mdb.
    ASSERT_EQ(compress(path("TALNIXABC.zip"), {path("in/sub/ABC.mdb")}), 0);

    archive::ZipExtractor zip;
    ASSERT_EQ(extract(path("TALNIXABC.zip"), path("out/new"), &zip), 0) << zip.ErrorText().toStdString();
    // in/sub/ABC.mdb comes out as out/new/ABC.mdb, without the folders of its source path, and the
    // target folder did not exist before.
    EXPECT_EQ(zip.ExtractedFiles(), QStringList{QDir(path("out/new")).absoluteFilePath("ABC.mdb")});
    EXPECT_EQ(readFile(path("out/new/ABC.mdb")), big);
    EXPECT_FALSE(QFile::exists(path("out/new/other.txt")));
}

TEST_F(ZipTest, UnsafeNamesAreRecognised)
{
    // Two dots count only as a whole part of the path, so a..b.mdb passes and sub/../../x does
    // not. Backslashes and a drive prefix are refused too, although a Unix file name may hold
    // both.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"ABC.mdb", true},          {"sub/ABC.mdb", true},  {"a..b.mdb", true},
        {"../ABC.mdb", false},      {"sub/../../x", false}, {"..\\x", false},
        {"/etc/x", false},          {"\\x", false},         {"C:x", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(archive::isSafeEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

TEST_F(ZipTest, BadArchivesAreRefusedBeforeAnythingIsWritten)
{
    // ok.txt stands before the bad name: an extractor that checked each entry just before writing
    // it would leave ok.txt behind, which the last expectation would catch.
    writeArchive(path("escape.zip"), {"ok.txt", "../escaped.txt"});
    writeArchive(path("good.zip"), {"ABC.mdb"});
    const QByteArray good = readFile(path("good.zip"));
    // A zip keeps its central directory at the end, so the first half comes without it.
    writeFile(path("cut.zip"), good.left(good.size() / 2));
    writeFile(path("text.zip"), "not an archive at all");

    const struct {
        const char* archive;
        int result;
    } cases[] = {
        {"escape.zip", archive::ZipDamagedArchive},
        {"cut.zip", archive::ZipDamagedArchive},
        {"text.zip", archive::ZipDamagedArchive},
        {"missing.zip", archive::ZipArchiveMissing},
    };
    for (const auto& c : cases) {
        archive::ZipExtractor zip;
        EXPECT_EQ(extract(path(c.archive), path("out/x"), &zip), c.result) << c.archive;
        EXPECT_FALSE(zip.ErrorText().isEmpty()) << c.archive;
        EXPECT_TRUE(zip.ExtractedFiles().isEmpty()) << c.archive;
    }
    // Seen from the target out/x, ../escaped.txt would land in out.
    EXPECT_FALSE(QFile::exists(path("out/escaped.txt")));
    EXPECT_FALSE(QFile::exists(path("out/x/ok.txt")));
}

// An archive is its user's alone: a link at its name is replaced by the archive and what it pointed
// to stays as it was; a regular archive that is replaced keeps its mode.
TEST_F(ZipTest, AnArchiveReplacesALinkAtItsNameAndKeepsOnlyARegularFilesMode)
{
    writeFile(path("ABC.mdb"), "veri");
    // lstat looks at the name itself and does not follow a link; -1 means there is nothing at that
    // name.
    const auto modeOf = [](const QString& p) {
        struct stat st;
        return ::lstat(QFile::encodeName(p).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    // With an empty umask, an archive's 0600 must come from the mode the compressor gives it, not
    // from the settings of whoever runs the test. The umask belongs to the whole process, hence
    // the reset after the loop.
    const mode_t previous = ::umask(0);
    struct Case {
        const char* at;
        bool link;
        int mode, expected;
    };
    for (const Case& c : {Case{"a link to a file readable by all", true, 0644, 0600}, Case{"a link to a file open to all", true, 0666, 0600},
                          Case{"an archive readable by all", false, 0644, 0644}}) {
        SCOPED_TRACE(c.at);
        const QString archivePath = path("TALNIXABC.zip"), other = path("baska.zip");
        QFile::remove(archivePath);
        QFile::remove(other);
        // In a link case the old content and mode belong to baska.zip, and neither may pass to the
        // new archive or change.
        writeFile(c.link ? other : archivePath, "eski");
        ::chmod(QFile::encodeName(c.link ? other : archivePath).constData(), mode_t(c.mode));
        if (c.link) {
            ASSERT_TRUE(QFile::link(other, archivePath));
        }
        ASSERT_EQ(compress(archivePath, {path("ABC.mdb")}), 0);
        EXPECT_FALSE(QFileInfo(archivePath).isSymLink());
        EXPECT_EQ(modeOf(archivePath), c.expected);
        if (c.link) {
            EXPECT_EQ(readFile(other), "eski");
            EXPECT_EQ(modeOf(other), c.mode);
        }
        EXPECT_EQ(QDir(dir.path()).entryList({"TALNIXABC.zip.*"}, QDir::Files | QDir::Hidden), QStringList());
    }
    ::umask(previous);
}

// A backup killed while it wrote its archive leaves the archive being written beside its name, and
// the zip component's own file beside that: the next start removes both and nothing else.
TEST_F(ZipTest, WhatAKilledBackupLeftBesideItsArchiveIsRemoved)
{
    // The names to be removed carry one or two suffixes of six characters. Those kept are the
    // archive itself, a name with a third suffix and one whose suffix has four characters.
    const QStringList left{"TALNIXABC.zip.a1B2c3", "TALNIXABC.zip.a1B2c3.d4E5f6"};
    const QStringList kept{"TALNIXABC.zip", "TALNIXABC.zip.a1B2c3.d4E5f6.g7", "TALNIXABC.zip.eski"};
    for (const QString& name : left + kept)
        writeFile(path(name), "x");
    RemoveBackupLeftovers(path("TALNIXABC.zip"));
    EXPECT_EQ(QDir(dir.path()).entryList({"TALNIXABC.zip*"}, QDir::Files, QDir::Name), kept);
}

TEST_F(ZipTest, AnArchiveThatCannotBeWrittenIsAFailureWithItsText)
{
    writeFile(path("ABC.mdb"), "veri");
    writeFile(path("afile"), "x");
    QString text;
    // afile is a regular file, so no archive can be created under it, even by root.
    EXPECT_NE(compress(path("afile/TALNIXABC.zip"), {path("ABC.mdb")}, &text), 0);
    EXPECT_FALSE(text.isEmpty());
    // A missing input fails the whole run, and no archive may appear at the name.
    EXPECT_NE(compress(path("TALNIXABC.zip"), {path("missing.mdb")}, &text), 0);
    EXPECT_FALSE(QFile::exists(path("TALNIXABC.zip")));
}

} // namespace
