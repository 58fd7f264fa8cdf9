#include "platform/dao/Database.h"
#include "platform/dao/Integrity.h"
#include "platform/dao/Schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace dao;

namespace {

// Plain and partial indexes and an index of an expression of the rowid (checked by scans), an
// expression index of other columns (checked by the pragma), a
// text primary key, numbers stored as integers in a real column, missing values, a negative rowid,
// and long texts that differ only in their last bytes. Indexes of expressions and a partial
// condition that call functions, over rows that share their values (one number, text, real and
// blob alike), and over rows that all differ.
const char* const kSchema = R"(
CREATE TABLE t (id INTEGER PRIMARY KEY, kod TEXT, ad TEXT, tutar REAL);
CREATE INDEX ix_kod ON t (kod);
CREATE INDEX ix_tutar ON t (tutar, kod);
CREATE INDEX ix_sifir ON t ((0 * id));
CREATE TABLE q (id INTEGER PRIMARY KEY, ad TEXT, tutar INTEGER);
CREATE INDEX ix_q ON q (ad) WHERE tutar > 5;
CREATE TABLE s (kod TEXT PRIMARY KEY, ad TEXT);
CREATE TABLE e (id INTEGER PRIMARY KEY, ad TEXT);
CREATE INDEX ix_e ON e (lower(ad));
CREATE TABLE u (id INTEGER PRIMARY KEY, ad TEXT, eski TEXT);
CREATE INDEX ix_u ON u (ad);
CREATE TABLE m (id INTEGER PRIMARY KEY, ad TEXT, grp INTEGER, v);
CREATE INDEX ix_m ON m (lower(ad), (quote(v)), ad, grp, v);
CREATE INDEX ix_m_grp ON m (grp, ad) WHERE lower(ad) <> 'b';
CREATE TABLE w (id INTEGER PRIMARY KEY, ad TEXT);
CREATE INDEX ix_w ON w (lower(ad), ad);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
  INSERT INTO m (ad, grp, v) SELECT CASE i % 4 WHEN 0 THEN 'A' WHEN 1 THEN 'a' WHEN 2 THEN 'B' ELSE 'b' END, i % 3,
    CASE i % 5 WHEN 0 THEN 1 WHEN 1 THEN '1' WHEN 2 THEN 1.0 WHEN 3 THEN x'31' ELSE NULL END FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
  INSERT INTO w (ad) SELECT 'Ad ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
  INSERT INTO t (kod, ad, tutar) SELECT CASE WHEN i % 9 = 0 THEN NULL ELSE 'K' || (i % 50) END, 'Ad ' || i,
    CASE WHEN i % 2 = 0 THEN i % 7 ELSE i * 1.25 END FROM n;
INSERT INTO t (id, kod, ad, tutar) VALUES (-7, 'K1', 'Eksi', 2);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
  INSERT INTO q (ad, tutar) SELECT 'Şeker ' || i, i % 10 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
  INSERT INTO s (kod, ad) SELECT 'S' || i, 'İlaç ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
  INSERT INTO e (ad) SELECT 'Ürün ' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40)
  INSERT INTO u (ad, eski) SELECT 'Ilac deposu no. ' || (i + 100), 'Ilac deposu no. ' || (i + 200) FROM n;
)";

class IntegrityTest : public ::testing::Test {
protected:
    QString make()
    {
        const QString sql = dir.filePath("schema.sql");
        QFile f(sql);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kSchema);
        f.close();
        const QString path = dir.filePath(QStringLiteral("db%1.mdb").arg(++count));
        const failure::Result<> made = createDatabaseFromSqlFile(sql, path);
        EXPECT_TRUE(made.ok()) << made.error().toStdString();
        return path;
    }
    // Rewrites the stored definition of an index, leaving its content as it was built.
    static void redefine(const QString& path, const QString& index, const QString& sql)
    {
        Database db = Database::open(path, nullptr, Database::NoCheck);
        ASSERT_TRUE(db.execute("PRAGMA writable_schema = ON"));
        ASSERT_TRUE(db.execute("UPDATE sqlite_schema SET sql = ? WHERE name = ?", {sql, index}));
        ASSERT_EQ(db.rowsAffected(), 1);
    }
    static void damageRootOf(const QString& path, const QString& table)
    {
        int root = 0, pageSize = 0;
        {
            Database db = Database::open(path, nullptr, Database::NoCheck);
            root = db.scalar("SELECT rootpage FROM sqlite_schema WHERE name = ?", {table}).asInt();
            pageSize = db.scalar("PRAGMA page_size").asInt();
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(qint64(root - 1) * pageSize + 8);
        file.write(QByteArray(24, '\x5a'));
    }
    static QString pragma(const QString& path)
    {
        Database db = Database::open(path, nullptr, Database::NoCheck);
        return db.scalar("PRAGMA integrity_check").asString();
    }

    QTemporaryDir dir;
    int count = 0;
};

// The check agrees with SQLite's own integrity check on a sound file and on each kind of fault.
TEST_F(IntegrityTest, FindsWhatTheFullPragmaFinds)
{
    const struct {
        const char* fault;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"none", [](const QString&) {}},
        {"index of another column", [](const QString& p) { redefine(p, "ix_kod", "CREATE INDEX ix_kod ON t (ad)"); }},
        {"index entries missing", [](const QString& p) { redefine(p, "ix_q", "CREATE INDEX ix_q ON q (ad)"); }},
        {"partial index of another condition",
         [](const QString& p) { redefine(p, "ix_q", "CREATE INDEX ix_q ON q (ad) WHERE tutar > 3"); }},
        {"unique index with duplicates",
         [](const QString& p) { redefine(p, "ix_tutar", "CREATE UNIQUE INDEX ix_tutar ON t (tutar, kod)"); }},
        {"index of a column whose texts differ only at their end",
         [](const QString& p) { redefine(p, "ix_u", "CREATE INDEX ix_u ON u (eski)"); }},
        {"expression index of another expression", [](const QString& p) { redefine(p, "ix_e", "CREATE INDEX ix_e ON e (upper(ad))"); }},
        {"index of another expression of the rowid",
         [](const QString& p) { redefine(p, "ix_sifir", "CREATE INDEX ix_sifir ON t ((1 * id))"); }},
        {"damaged table page", [](const QString& p) { damageRootOf(p, "t"); }},
        // Rows sharing the value of lower(ad) differ in grp.
        {"expression of two columns, rows sharing one of them",
         [](const QString& p) {
             redefine(p, "ix_m",
                      "CREATE INDEX ix_m ON m ((CASE WHEN grp = 2 THEN upper(ad) ELSE lower(ad) END), (quote(v)), ad, grp, v)");
         }},
        {"partial condition of two columns, rows sharing one of them",
         [](const QString& p) { redefine(p, "ix_m_grp", "CREATE INDEX ix_m_grp ON m (grp, ad) WHERE lower(ad) <> 'b' OR grp = 1"); }},
        {"expression differing in one of many rows that all differ",
         [](const QString& p) {
             redefine(p, "ix_w", "CREATE INDEX ix_w ON w ((CASE WHEN ad = 'Ad 9999' THEN upper(ad) ELSE lower(ad) END), ad)");
         }},
    };
    // Each table scanned whole, and in parts of a few rows.
    for (const qint64 rowsPerPart : {qint64(500000), qint64(64)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.fault) + ", parts of " + std::to_string(rowsPerPart) + " rows");
            const QString path = make();
            c.make(path);
            const QString found = integrityCheck(path, rowsPerPart);
            const bool sound = QLatin1String(c.fault) == QLatin1String("none");
            EXPECT_EQ(found == "ok", sound) << found.toStdString();
            EXPECT_EQ(pragma(path) == "ok", sound);
        }
    }
}

// The structure check spread over the tables finds a damaged page of any table, also of the
// last one it starts, and a freelist that leads out of the file.
TEST_F(IntegrityTest, QuickCheckFindsDamageInEveryTableAndTheFreelist)
{
    const struct {
        const char* fault;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"none", [](const QString&) {}},
        {"damaged page of the biggest table", [](const QString& p) { damageRootOf(p, "t"); }},
        {"damaged page of a small table", [](const QString& p) { damageRootOf(p, "s"); }},
        {"damaged index page", [](const QString& p) { damageRootOf(p, "ix_q"); }},
        {"freelist out of the file", [](const QString& p) {
             {
                 Database db = Database::open(p, nullptr, Database::NoCheck);
                 ASSERT_TRUE(db.execute("DELETE FROM t WHERE id > 20"));
                 ASSERT_GT(db.scalar("PRAGMA freelist_count").asInt(), 0);
             }
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(32); // the first freelist trunk page
             file.write(QByteArray("\x00\x0f\x42\x40", 4));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const QString path = make();
        c.make(path);
        const bool sound = QLatin1String(c.fault) == QLatin1String("none");
        const QString found = quickCheck(path);
        EXPECT_EQ(found == "ok", sound) << found.toStdString();
    }
}

} // namespace
