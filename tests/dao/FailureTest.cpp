#include "DaoFixture.h"

#include "platform/errors/Failure.h"
#include "platform/errors/Result.h"
#include "platform/files/SafeFiles.h"

#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <type_traits>

namespace {

const QString kDiskFull = "Diskte yer kalmadığı için değişiklik kaydedilemedi. Diskte yer açıp işlemi yeniden deneyiniz.";
const QString kDuplicate = "Bu kodla bir kayıt zaten var; aynı kod ikinci kez kaydedilemez. Başka bir kod giriniz.";
const QString kReadOnly = "Veritabanı dosyası salt okunur olduğu için değişiklik kaydedilemedi. Dosyanın yazma iznini "
                          "denetleyip işlemi yeniden deneyiniz.";
const QString kFileDiskFull = "Diskte yer kalmadığı için dosya yazılamadı. Diskte yer açıp yeniden deneyiniz.";
const QString kNotWritable = "Klasöre ya da dosyaya yazma izni yok. Klasörün izinlerini denetleyiniz ya da yazılabilir "
                             "bir klasör kullanınız.";
const QString kReadOnlyDisk = "Disk salt okunur olduğu için dosya yazılamadı. Yazılabilir bir disk kullanınız.";
const QString kGeneral = "Dosya yazılamadı.";

class FailureTest : public DaoFixture {
protected:
    // Fills the database until the page limit refuses a row; the failing statement's text.
    QString fillUntilFull()
    {
        const qint64 pages = db.scalar("PRAGMA page_count").asLong();
        db.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
        for (int i = 0; i < 100; ++i)
            if (!db.execute("INSERT INTO tblCari (Adi) VALUES (?)", {QString(2000, QChar(u'Ş'))}))
                return db.lastError();
        return "<never full>";
    }
};

// Real failures of the database and the file system, each as the dealer reads it: the sentence,
// then the technical text in brackets.
TEST_F(FailureTest, RealFailuresReadAsATurkishSentenceWithTheTechnicalTextInBrackets)
{
    ASSERT_TRUE(db.execute("CREATE TABLE tblKod (Kod TEXT PRIMARY KEY COLLATE NOCASE)"));
    ASSERT_TRUE(db.execute("CREATE UNIQUE INDEX tblCariKod ON tblCari (CariKodu)"));
    const QString source = dir.filePath("kaynak.txt");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("veri");
    }
    struct Case {
        const char* name;
        std::function<QString()> fail;
        QString sentence;
        QString detail; // exact; empty where the system's text depends on the user the test runs as
    };
    const Case cases[] = {
        {"disk full", [&] { return fillUntilFull(); }, kDiskFull, "database or disk is full"},
        {"duplicate primary key",
         [&] {
             db.execute("INSERT INTO tblKod VALUES ('ab')");
             db.execute("INSERT INTO tblKod VALUES ('AB')");
             return db.lastError();
         },
         kDuplicate, "UNIQUE constraint failed: tblKod.Kod"},
        {"duplicate unique index",
         [&] {
             db.execute("INSERT INTO tblCari (CariKodu) VALUES ('C1')");
             return db.lastError();
         },
         kDuplicate, "UNIQUE constraint failed: tblCari.CariKodu"},
        {"read-only file",
         [&] {
             dao::Database ro = dao::Database::open(path);
             ro.execute("PRAGMA query_only = 1");
             ro.execute("UPDATE tblCari SET Adi = 'X'");
             return ro.lastError();
         },
         kReadOnly, "attempt to write a readonly database"},
        // A folder nobody may create files in, also not root.
        {"folder not writable",
         [&] { return files::copyFile(source, "/sys/kaynak.txt").error(); },
         kNotWritable, ""},
        {"file system full",
         [&] {
             QFile full("/dev/full");
             full.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
             full.write("veri");
             return failure::fileText("/dev/full: " + full.errorString(), kGeneral);
         },
         kFileDiskFull, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = c.fail();
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(text, c.sentence + " (" + c.detail + ")");
        } else {
            EXPECT_TRUE(text.startsWith(c.sentence + " (")) << text.toStdString();
            EXPECT_TRUE(text.endsWith(")")) << text.toStdString();
        }
    }
}

// Failures the test cannot bring about for real are told by their system code.
TEST(Failure, FileFailuresByTheirSystemCode)
{
    const struct {
        int errnum;
        QString sentence;
    } cases[] = {
        {ENOSPC, kFileDiskFull},
        {EACCES, kNotWritable},
        {EPERM, kNotWritable},
        {EROFS, kReadOnlyDisk},
        {ENOENT, "Dosya ya da klasör bulunamadı. Dosyanın yolunu denetleyip yeniden deneyiniz."},
        {EEXIST, kGeneral},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errnum);
        EXPECT_EQ(failure::file(c.errnum, "x: y", kGeneral), c.sentence + " (x: y)");
        // The same failure known by its system text.
        EXPECT_EQ(failure::fileText("x: " + qt_error_string(c.errnum), kGeneral), c.sentence + " (x: " + qt_error_string(c.errnum) + ")");
    }
    EXPECT_EQ(failure::withDetail(kGeneral, ""), kGeneral);
}

// A failure always carries a text: none given does not compile, an empty one is not left blank.
static_assert(!std::is_default_constructible_v<failure::Failed>);
static_assert(!std::is_convertible_v<QString, failure::Failed>);
TEST(Failure, AFailureWithoutItsTextIsNotBlank)
{
    const failure::Result<int> failed = failure::Failed{QString()};
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), failure::unexplained());
    EXPECT_FALSE(failure::unexplained().isEmpty());
    EXPECT_EQ(failure::Result<>(failure::Failed{"neden"}).error(), "neden");
}

// A file of several pieces of the kernel's copy, the last one short, arrives byte for byte.
TEST(SafeFiles, CopyOfALargeFileIsExact)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("kaynak.mdb");
    QByteArray data(17 * 1024 * 1024 + 123, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 131) ^ (i >> 20));
    QFile out(source);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(data), data.size());
    out.close();
    const QString target = dir.filePath("hedef.mdb");
    const failure::Result<> copied = files::copyFile(source, target);
    ASSERT_TRUE(copied.ok()) << copied.error().toStdString();
    QFile in(target);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(in.readAll() == data);
}

} // namespace
