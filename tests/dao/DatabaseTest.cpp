/*
 * Exercises the database layer on real SQLite files: opening and its failures, the lock file,
 * transactions, Turkish text rules, recordsets, stored and cached queries, copying and compacting,
 * and the modes of the files written. Most tests start from the four rows the fixture makes and
 * use its open connection db; those that damage, replace or lock the file close db first, then
 * open the path again and look at the OpenError. Results are often read back through a separate
 * scalar query or a second connection, so that a call's own report is not its proof. The last
 * tests leave SQL and check files, links and folders.
 */
#include "DaoFixture.h"

#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "platform/files/SafeFiles.h"
#include "platform/ini/IniFile.h"
#include "platform/zip/Zip.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <functional>
#include <sys/stat.h>

using namespace dao;

TEST(DatabaseOpen, FailureKinds)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("Yok.mdb");
    OpenError e;
    EXPECT_FALSE(Database::open(missing, &e).isOpen());
    EXPECT_EQ(e.kind, OpenError::NotFound);
    EXPECT_FALSE(QFile::exists(missing)) << "opening must never create a file";

    struct Bad { const char* name; QByteArray content; };
    // SQLite by itself takes a file of zero length for a new, empty database, so the empty case
    // needs a refusal of its own. The other two have content without a valid header.
    const Bad cases[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray(4096, 'x')},
        {"textfile", QByteArray("Standard Jet DB\nnot really")},
    };
    for (const Bad& c : cases) {
        const QString p = dir.filePath(QString::fromLatin1(c.name) + ".mdb");
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        EXPECT_FALSE(Database::open(p, &e).isOpen()) << c.name;
        EXPECT_EQ(e.kind, OpenError::Damaged) << c.name;
        // The message opens with a fixed sentence and closes with details in brackets; the test
        // leaves the wording of the details open.
        EXPECT_TRUE(e.message.startsWith("Veritabanı dosyası bozuk. ") && e.message.endsWith(")")) << e.message.toStdString();
        QFile check(p);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), c.content) << "a failed open changes nothing";
    }
}

TEST_F(DaoFixture, TruncatedFileIsDamaged)
{
    // 200 names of 300 characters are some 60,000 bytes, about fifteen blocks of 4096, so cutting
    // the file in half takes away pages that hold rows.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(db.execute("INSERT INTO tblCari (Adi) VALUES (?)", {QString(300, QChar('a' + i % 26))}));
    db.close();
    const qint64 size = QFileInfo(path).size();
    // Half the size is rounded down to a multiple of 4096: 86,016 bytes give 43,008 and then
    // 40,960. The file keeps whole blocks and a good header, so the loss has to be noticed from
    // the pages that are gone.
    ASSERT_TRUE(QFile::resize(path, size / 2 - (size / 2) % 4096));
    OpenError e;
    EXPECT_FALSE(Database::open(path, &e).isOpen());
    EXPECT_EQ(e.kind, OpenError::Damaged);
    EXPECT_TRUE(e.message.startsWith("Veritabanı dosyası bozuk. ") && e.message.contains("(" + path + ": "))
        << e.message.toStdString();
}

// A file noted as checked opens without the check until it is written: a page damaged after the
// note is found, one damaged before it is not read (the note stands for the check).
TEST_F(DaoFixture, CheckedNoteSkipsTheCheckUntilTheFileChanges)
{
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(db.execute("INSERT INTO tblCari (Adi) VALUES (?)", {QString(300, QChar('a' + i % 26))}));
    db.close();
    // Overwrites the last 4096 bytes in place. The size stays the same and the header at the start
    // stays good, so neither of them gives the damage away.
    const auto damage = [&] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() - 4096));
        f.write(QByteArray(4096, 'x'));
    };
    OpenError e;
    // The note is made after the rows are written and db is closed, because a later write would
    // void it, as the damage below does.
    noteChecked(path);
    EXPECT_TRUE(checkedSinceWritten(path));
    EXPECT_TRUE(Database::open(path, &e).isOpen()) << e.message.toStdString();

    damage();
    EXPECT_FALSE(checkedSinceWritten(path));
    EXPECT_FALSE(Database::open(path, &e).isOpen());
    EXPECT_EQ(e.kind, OpenError::Damaged);

    // noteChecked does not look at the content: here it marks a file that is known to be damaged,
    // and the open then succeeds. A caller must have checked the file before noting it.
    noteChecked(path);
    EXPECT_TRUE(Database::open(path, &e).isOpen()) << "the note stands for the check";
    // The temporary QFile creates an empty journal and closes it at the end of the statement. Its
    // presence is enough to void the note, although the database file is unchanged.
    QFile(path + "-journal").open(QIODevice::WriteOnly);
    EXPECT_FALSE(checkedSinceWritten(path)) << "a journal beside the file may still change it";
}

TEST_F(DaoFixture, LockFileBesideOpenDatabase)
{
    // The lock file has the database's base name with the ending ldb; it appears with the open and
    // goes with the close.
    const QString ldb = dir.filePath("Test.ldb");
    EXPECT_TRUE(QFile::exists(ldb));
    db.close();
    EXPECT_FALSE(QFile::exists(ldb));

    // Another live program holding the lock: the open is refused.
    QProcess holder;
    // sleep serves as a program that is certainly alive, with a process id and a name that are
    // known here.
    holder.start("sleep", {"30"});
    ASSERT_TRUE(holder.waitForStarted());
    QFile lock(ldb);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // A lock file holds three lines: process id, program name and host name. All three match the
    // running process, so the lock counts as held.
    lock.write(QByteArray::number(holder.processId()) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    OpenError e;
    EXPECT_FALSE(Database::open(path, &e).isOpen());
    EXPECT_EQ(e.kind, OpenError::Locked);
    EXPECT_FALSE(e.message.isEmpty());
    holder.kill();
    // Waiting also collects the ended child. Until then a killed process still has its entry in
    // the process table, and its id could pass for a live one.
    holder.waitForFinished();
    // A lock left by a program that has ended is stale.
    EXPECT_TRUE(Database::open(path, &e).isOpen()) << e.message.toStdString();
}

TEST_F(DaoFixture, TransactionThatFailsHalfwayLeavesNoRow)
{
    const qint64 before = db.scalar("SELECT COUNT(*) FROM tblCari").asLong();
    {
        // The block is what ends the transaction: leaving it without commit rolls back the first
        // insert, although that one succeeded by itself.
        Transaction tx(db);
        ASSERT_TRUE(db.execute("INSERT INTO tblCari (Adi) VALUES ('yeni')"));
        EXPECT_FALSE(db.execute("INSERT INTO tblYok (Adi) VALUES ('x')"));
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCari").asLong(), before);

    // An inner scope left without commit spoils the outer commit.
    {
        Transaction outer(db);
        ASSERT_TRUE(db.execute("INSERT INTO tblCari (Adi) VALUES ('a')"));
        {
            // The inner scope ends uncommitted before the outer one commits. The outer commit then
            // returns false, and neither row is kept, not even the one inserted before the inner
            // scope.
            Transaction inner(db);
            ASSERT_TRUE(db.execute("INSERT INTO tblCari (Adi) VALUES ('b')"));
        }
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCari").asLong(), before);

    {
        // The counterpart of the block above: with both scopes committed, inner first, both rows
        // stay. The count ends at before + 2 since the earlier blocks left nothing.
        Transaction outer(db);
        ASSERT_TRUE(db.execute("INSERT INTO tblCari (Adi) VALUES ('a')"));
        Transaction inner(db);
        ASSERT_TRUE(db.execute("INSERT INTO tblCari (Adi) VALUES ('b')"));
        EXPECT_TRUE(inner.commit());
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCari").asLong(), before + 2);
}

// Another program holds the file's write lock past the busy timeout and lets it go just after: the
// statements of the transaction whose BEGIN failed would otherwise each be stored on their own.
TEST_F(DaoFixture, TransactionWhoseBeginFailedRefusesEveryStatement)
{
    const qint64 before = db.scalar("SELECT COUNT(*) FROM tblCari").asLong();
    Database other = Database::open(path);
    ASSERT_TRUE(other.isOpen());
    // Prepared while the file is still free, so its refusal further down comes from the failed
    // transaction and not from a failed prepare.
    Statement prepared = db.prepare("INSERT INTO tblCari (Adi) VALUES (?)");
    ASSERT_TRUE(prepared.isValid());
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write.
    ASSERT_TRUE(other.execute("BEGIN IMMEDIATE"));
    {
        // The constructor cannot report failure by a return value, so the failed BEGIN shows in
        // the statements that follow and in commit.
        Transaction tx(db);
        // With the lock released, the inserts below could succeed on their own. That they fail
        // shows the refusal comes from the state of the transaction and not from the file.
        ASSERT_TRUE(other.execute("ROLLBACK"));
        EXPECT_FALSE(db.execute("INSERT INTO tblCari (Adi) VALUES ('a')"));
        // Kept as the reference: the prepared statement, the inner scope and the outer commit must
        // all report this first cause and not a later one.
        const QString beginError = db.lastError();
        EXPECT_TRUE(beginError.contains("database is locked")) << beginError.toStdString();
        EXPECT_FALSE(prepared.execute({"b"}));
        EXPECT_EQ(prepared.lastError(), beginError);
        EXPECT_FALSE(db.executeScript("INSERT INTO tblCari (Adi) VALUES ('c')"));
        // Reads are refused as well, so code inside the scope cannot go on with figures read
        // outside a transaction.
        EXPECT_FALSE(db.scalarRead("SELECT COUNT(*) FROM tblCari").ok());
        {
            // A nested scope inherits the failure: its statement and its commit fail, and the
            // error is still that of the outer BEGIN.
            Transaction inner(db);
            EXPECT_FALSE(db.execute("INSERT INTO tblCari (Adi) VALUES ('d')"));
            EXPECT_FALSE(inner.commit());
            EXPECT_EQ(db.lastError(), beginError);
        }
        EXPECT_FALSE(tx.commit());
        EXPECT_EQ(db.lastError(), beginError);
        // "not an error" is SQLite's text for a connection whose last call succeeded, which is
        // what asking it afresh after the ROLLBACK could give.
        EXPECT_FALSE(db.lastError().contains("not an error"));
    }
    EXPECT_EQ(other.scalar("SELECT COUNT(*) FROM tblCari").asLong(), before);
    // Once it has ended the connection works as before.
    {
        Transaction tx(db);
        EXPECT_TRUE(db.execute("INSERT INTO tblCari (Adi) VALUES ('e')"));
        // The statement refused above works again without a new prepare, so the refusal did not
        // invalidate it.
        EXPECT_TRUE(prepared.execute({"f"}));
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCari").asLong(), before + 2);
}

TEST_F(DaoFixture, TurkishCaseInsensitiveMatching)
{
    struct Case { const char* pattern; const char* expected; };
    // In Turkish i pairs with İ and ı with I. Iğdır begins with the dotless letter, so iğdır finds
    // no row and ığdır finds C4.
    const Case cases[] = {
        {"istanbul", "C1"}, {"ısparta", "C2"}, {"izmir", "C3"}, {"iğdır", ""}, {"ığdır", "C4"},
    };
    for (const Case& c : cases) {
        QStringList found;
        // The pattern has no wildcard, so LIKE acts here as an equality test that ignores case.
        Query q = db.query("SELECT CariKodu FROM tblCari WHERE Il LIKE ? ORDER BY CariID", {QString::fromUtf8(c.pattern)});
        while (q.next())
            found << q.value(0).asString();
        EXPECT_EQ(found.join(","), QString::fromLatin1(c.expected)) << c.pattern;
    }
    // Typed % and _ match themselves once escaped.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCari WHERE Adi LIKE ? ESCAPE '\\'", {likeEscape("%50_") + "%"}).asLong(), 1);
    // Unescaped, _ followed by % would match every name of at least one character. Escaped, it
    // asks for a name that begins with an underscore, and there is none.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCari WHERE Adi LIKE ? ESCAPE '\\'", {likeEscape("_") + "%"}).asLong(), 0);
    EXPECT_EQ(db.scalar("SELECT TrUpper('ılık iş')").asString(), QString::fromUtf8("ILIK İŞ"));
    // The subquery sorts and group_concat joins the names in that order. CariID < 4 leaves out the
    // row whose name starts with a percent sign.
    EXPECT_EQ(db.scalar("SELECT group_concat(Adi, ',') FROM (SELECT Adi FROM tblCari WHERE CariID < 4 ORDER BY Adi COLLATE TURKISH)").asString(),
              QString::fromUtf8("Ali,Ayşe,Veli"));
}

// A text column declared COLLATE TURKISH: equality, keys, DISTINCT and ORDER BY fold case the
// Turkish way, and the database agrees with trCompare.
TEST_F(DaoFixture, TurkishCollationFoldsCaseAndOrdersTheAlphabet)
{
    ASSERT_TRUE(db.execute("CREATE TABLE tblKod (Kod TEXT(20) COLLATE TURKISH PRIMARY KEY)"));
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        {"ab1", "AB1", 0}, {"ılık", "ILIK", 0}, {"iyi", "İYİ", 0}, {"çöğüş", "ÇÖĞÜŞ", 0},
        {"istanbul", "ISTANBUL", 1}, {"Işık", "İlk", -1},            // I and İ are two letters
        {"CAN", "ÇAM", -1}, {"ÇAM", "DAL", -1}, {"GÜL", "ĞA", -1}, {"HAN", "IRMAK", -1},
        {"ODA", "ÖZ", -1}, {"ÖZ", "PUL", -1}, {"SU", "ŞU", -1}, {"ŞU", "TAŞ", -1}, {"UN", "ÜN", -1},
        {"üzüm", "ZEYTİN", -1}, {"ZEYTİN", "çay", 1},
        {"ab1", "AB1 ", -1}, {"AB", "AB1", -1}, {"2", "A", -1}, {"", "A", -1},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        // Greater minus less gives 1, 0 or -1: ZEYTİN against çay is 1 - 0 = 1. COLLATE on the
        // left operand decides the collation of the whole comparison.
        const Value sql = db.scalar("SELECT (?1 COLLATE TURKISH > ?2) - (?1 COLLATE TURKISH < ?2)", {a, b});
        EXPECT_EQ(sql.asInt(), c.expected) << c.a << " / " << c.b;
        // trCompare promises a sign and not a size here, so its result is reduced to 1, 0 or -1 in
        // the same way.
        EXPECT_EQ((trCompare(a, b) > 0) - (trCompare(a, b) < 0), c.expected) << c.a << " / " << c.b;
        // With the sides swapped the sign has to turn round. An order without this property would
        // break sorting and index lookups.
        EXPECT_EQ((trCompare(b, a) > 0) - (trCompare(b, a) < 0), -c.expected) << c.b << " / " << c.a;
    }

    // Inserted out of order, so the sorted list below comes from the collation and not from the
    // order of insertion.
    for (const char* kod : {"ZEYTİN", "çay", "İncir", "ılgın", "Şeker", "ÖRDEK", "ayva", "Üzüm", "IRMAK", "incir2"})
        ASSERT_TRUE(db.execute("INSERT INTO tblKod VALUES (?)", {QString::fromUtf8(kod)})) << kod;
    EXPECT_EQ(db.scalar("SELECT group_concat(Kod, ',') FROM (SELECT Kod FROM tblKod ORDER BY Kod)").asString(),
              QString::fromUtf8("ayva,çay,ılgın,IRMAK,İncir,incir2,ÖRDEK,Şeker,Üzüm,ZEYTİN"));
    // Under the collation zeytin equals the stored ZEYTİN, and the primary key uses the column's
    // collation, so the insert is refused.
    EXPECT_FALSE(db.execute("INSERT INTO tblKod VALUES ('zeytin')")) << "a key that differs only in case";
    // The lookup ignores case but returns the text as it was stored, not as it was asked for.
    EXPECT_EQ(db.scalar("SELECT Kod FROM tblKod WHERE Kod = 'ÇAY'").asString(), QString::fromUtf8("çay"));
    // ırmak finds IRMAK and İNCİR finds İncir, while irmak with a dotted i is another word and
    // adds nothing.
    EXPECT_EQ(db.scalar("SELECT group_concat(Kod, ',') FROM tblKod WHERE Kod IN ('ırmak', 'İNCİR', 'irmak')").asString(),
              QString::fromUtf8("IRMAK,İncir"));
}

TEST_F(DaoFixture, SqlFunctionsKeepStatementsShape)
{
    // Expected values are compared as text, so the number 2 and a result of 2 agree whatever type
    // the database returns.
    struct Case { const char* sql; QVariant expected; };
    // The date range takes in both ends: of the four rows, 10 February and 15 March fall inside,
    // which gives 2. A day that does not exist becomes NULL instead of rolling into the next
    // month. FormatAmount divides by 10,000: 12345678900 is 1,234,567.89, and 12345.6 is about
    // 1.23.
    const Case cases[] = {
        {"SELECT DateValue('05.01.2026')", "2026-01-05"},
        {"SELECT COUNT(*) FROM tblCari WHERE Tarih >= DateValue('01.02.2026') AND Tarih <= DateValue('15.03.2026')", 2},
        {"SELECT DateValue('31.02.2026') IS NULL", 1},
        {"SELECT IsDate('29.02.2024')", 1},
        {"SELECT IsDate('29.02.2025')", 0},
        {"SELECT Val('12abc')", 12},
        {"SELECT Val('abc')", 0},
        {"SELECT IIf(1 > 0, 'evet', 'hayır')", "evet"},
        {"SELECT Nz(NULL, 7)", 7},
        {"SELECT Year('2026-03-15') * 100 + Month('2026-03-15')", 202603},
        // A stored amount (whole or, read as the program reads it, fractional) in a money format.
        {"SELECT FormatAmount(12345678900, '##,##0.00')", "1.234.567,89"},
        {"SELECT FormatAmount(-50000, '##,##0.00')", "-5,00"},
        {"SELECT FormatAmount(12345.6, '0.00')", "1,23"},
        {"SELECT FormatAmount(NULL, '0.00') IS NULL", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db.scalar(c.sql).variant().toString(), c.expected.toString()) << c.sql;
}

TEST_F(DaoFixture, RecordsetNavigationAndChanges)
{
    // A plain SELECT * over one table stays updatable, which the edits further down need.
    Recordset rs = db.openRecordset("SELECT * FROM tblCari ORDER BY CariID");
    ASSERT_TRUE(rs.isOpen()) << rs.lastError().toStdString();
    ASSERT_TRUE(rs.updatable());
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.fieldType(rs.fieldIndex("Bakiye")), FieldType::Currency);
    EXPECT_EQ(rs.fieldType(rs.fieldIndex("Tarih")), FieldType::Date);
    EXPECT_EQ(rs.fieldType(rs.fieldIndex("Aktif")), FieldType::YesNo);
    EXPECT_EQ(rs["Bakiye"].asCurrency(), Currency::fromRaw(125000));
    EXPECT_EQ(rs["Tarih"].asDate(), QDate(2026, 1, 5));
    rs.moveLast();
    // Positions count from zero, so the last of four rows is at 3. One step further is eof, and
    // one step before the first row is bof.
    EXPECT_EQ(rs.absolutePosition(), 3);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());

    EXPECT_TRUE(rs.findFirst("CariKodu", "C3"));
    EXPECT_EQ(rs["Adi"].asString(), QString::fromUtf8("Ayşe"));
    // After a failed find, noMatch tells the result, and the recordset still stands on C3, which
    // the edit below relies on.
    EXPECT_FALSE(rs.findFirst("CariKodu", "C9"));
    EXPECT_TRUE(rs.noMatch());
    EXPECT_EQ(rs["CariKodu"].asString(), "C3") << "a failed find keeps the position";

    // Changes go between edit and update, and update writes them. The queries after it read the
    // table itself: 99.99 is stored as 999900 and the date as ISO text.
    ASSERT_TRUE(rs.edit());
    rs.setValue("Bakiye", QVariant::fromValue(Currency::fromDouble(99.99)));
    rs.setValue("Tarih", QDate(2026, 12, 31));
    ASSERT_TRUE(rs.update()) << rs.lastError().toStdString();
    EXPECT_EQ(db.scalar("SELECT Bakiye FROM tblCari WHERE CariKodu='C3'").asLong(), 999900);
    EXPECT_EQ(db.scalar("SELECT Tarih FROM tblCari WHERE CariKodu='C3'").asString(), "2026-12-31");

    ASSERT_TRUE(rs.addNew());
    rs.setValue("CariKodu", "C5");
    ASSERT_TRUE(rs.update());
    // Moves to the row just added before reading it. The table had four rows, so the new key is 5.
    ASSERT_TRUE(rs.moveToLastModified());
    EXPECT_EQ(rs["CariID"].asLong(), 5) << "the autonumber is read back";
    EXPECT_TRUE(rs["Aktif"].asBool()) << "defaults are read back";
    EXPECT_EQ(rs.recordCount(), 5);

    // cancelUpdate drops the edit and leaves the recordset on the added row, which deleteCurrent
    // then removes; the count goes back to 4.
    ASSERT_TRUE(rs.edit());
    rs.cancelUpdate();
    ASSERT_TRUE(rs.deleteCurrent());
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tblCari").asLong(), 4);

    // A grouped row stands for several table rows and cannot be written back, so the recordset
    // opens read-only and refuses addNew.
    Recordset sums = db.openRecordset("SELECT Il, SUM(Bakiye) AS T FROM tblCari GROUP BY Il");
    EXPECT_FALSE(sums.updatable());
    EXPECT_FALSE(sums.addNew());
}

TEST_F(DaoFixture, StoredQueriesAndMeta)
{
    QueryDef q = db.queryDef("Genel");
    ASSERT_TRUE(q.exists());
    // The stored text uses :pCariID; the parameter is set by its name without the colon.
    q.setParameter("pCariID", 2);
    Recordset rs = q.openRecordset();
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs["Adi"].asString(), "Veli");
    // quote adds the surrounding apostrophes and doubles the one inside, so O'Neil becomes
    // 'O''Neil' and stays one text value.
    ASSERT_TRUE(q.setSql("SELECT Adi FROM tblCari WHERE Adi = " + quote("O'Neil")));
    // A QueryDef fetched anew shows that setSql stored the text in the database and not just in q.
    EXPECT_EQ(db.queryDef("Genel").sql(), "SELECT Adi FROM tblCari WHERE Adi = 'O''Neil'");
    EXPECT_EQ(db.queryDef("Genel").openRecordset().recordCount(), 0);

    // The list is sorted and leaves out SQLite's own tables: the AUTOINCREMENT key makes it create
    // sqlite_sequence, which does not appear.
    EXPECT_EQ(db.tableNames(), QStringList({"FieldProps", "QueryDefs", "tblCari"}));
    EXPECT_EQ(db.fieldCaption("tblCari", "Adi"), QString::fromUtf8("Cari Adı"));
    // Without a row in FieldProps the caption is empty. The decimal places are -1 when the stored
    // value is NULL, as for Adi.
    EXPECT_EQ(db.fieldCaption("tblCari", "Il"), "");
    EXPECT_EQ(db.decimalPlaces("tblCari", "Bakiye"), 2);
    EXPECT_EQ(db.decimalPlaces("tblCari", "Adi"), -1);
}

TEST_F(DaoFixture, CompactCopyAndRepair)
{
    const QString copy = dir.filePath("Kopya.mdb");
    // The copy is made while db is open; compaction and repair below run after it is closed.
    ASSERT_TRUE(db.copyTo(copy).ok());
    EXPECT_EQ(Database::open(copy).scalar("SELECT COUNT(*) FROM tblCari").asLong(), 4);
    db.close();
    const QString compacted = dir.filePath("Temp.mdb");
    const failure::Result<> done = compactDatabase(path, compacted);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    EXPECT_EQ(Database::open(compacted).scalar("SELECT COUNT(*) FROM tblCari").asLong(), 4);
    // The target exists from the first compaction, so the same call now has to fail.
    EXPECT_FALSE(compactDatabase(path, compacted).ok()) << "never overwrites";
    EXPECT_TRUE(repairDatabase(path).ok());
}

// A copy told how far it is goes forward to all its pages; stopped on the way, it leaves no file.
TEST_F(DaoFixture, ACopyTellsItsPagesAndAStopLeavesNoFile)
{
    ASSERT_TRUE(db.execute("CREATE TABLE tblBuyuk (Veri BLOB)"));
    ASSERT_TRUE(db.execute("INSERT INTO tblBuyuk WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "SELECT randomblob(4000) FROM n")); // some three thousand pages
    QList<std::pair<qint64, qint64>> told;
    const QString copy = dir.filePath("Kopya.mdb");
    // The callback receives the pages done and the total, and returning true lets the copy go on.
    ASSERT_TRUE(db.copyTo(copy, [&told](qint64 done, qint64 total) {
        told.append({done, total});
        return true;
    }).ok());
    // Two reports are needed to see progress at all. The last one must have done equal to total,
    // so a bar driven by it reaches its end.
    ASSERT_GE(told.size(), 2);
    EXPECT_GT(told[1].first, told[0].first);
    EXPECT_EQ(told.last().first, told.last().second);
    EXPECT_EQ(Database::open(copy).scalar("SELECT COUNT(*) FROM tblBuyuk").asLong(), 3000);

    const QString stopped = dir.filePath("Durdu.mdb");
    // Returning false at the first report stops the copy, and copyTo reports failure. Neither the
    // target nor a .part file may then remain.
    EXPECT_FALSE(db.copyTo(stopped, [](qint64, qint64) { return false; }).ok());
    EXPECT_FALSE(QFile::exists(stopped));
    EXPECT_FALSE(QFile::exists(stopped + ".part"));
}

// A file of several megabytes whose two tables and their indexes lie interleaved, with free pages
// and values longer than a page: the compaction holds every row and index entry, and nothing else.
TEST_F(DaoFixture, CompactionOfALargeInterleavedFileKeepsEveryRow)
{
    ASSERT_TRUE(db.executeScript(R"(
CREATE TABLE a (id INTEGER PRIMARY KEY, ad TEXT, veri BLOB);
CREATE TABLE b (id INTEGER PRIMARY KEY, ad TEXT);
CREATE INDEX ix_a ON a (ad COLLATE TURKISH);
CREATE INDEX ix_b ON b (ad);
)"));
    {
        // A single transaction for the 12,000 inserts avoids a commit, with its wait for the disk,
        // after each of them.
        Transaction tx(db);
        Statement a = db.prepare("INSERT INTO a (ad, veri) VALUES (?, zeroblob(?))");
        Statement b = db.prepare("INSERT INTO b (ad) VALUES (?)");
        for (int i = 0; i < 6000; ++i) {
            // 7919 is prime and does not divide 6000, so (i * 7919) % 6000 gives every number from
            // 0 to 5999 once, in scattered order: 0, 1919, 3838. The index thus fills out of
            // order. Every 500th row has a blob of 70,000 bytes, which needs overflow pages; the
            // others have 0 to 299 bytes.
            ASSERT_TRUE(a.execute({QStringLiteral("İlaç %1").arg((i * 7919) % 6000), i % 500 == 0 ? 70000 : i % 300}));
            // Inserting into both tables in turn makes their pages alternate in the file. The
            // names are repeated one to five times so that row lengths differ.
            ASSERT_TRUE(b.execute({QStringLiteral("Şube %1").arg(i).repeated(1 + i % 5)}));
        }
        ASSERT_TRUE(tx.commit());
    }
    // Random bytes of the same length replace the zeros in every third row, so pages swapped or
    // lost in the compaction would change what is read.
    ASSERT_TRUE(db.execute("UPDATE a SET veri = randomblob(length(veri)) WHERE id % 3 = 0"));
    ASSERT_TRUE(db.execute("DELETE FROM b WHERE id % 4 = 0"));
    // Ensures that there really are free pages; otherwise the later check for zero would prove
    // nothing.
    ASSERT_GT(db.scalar("PRAGMA freelist_count").asLong(), 0);
    // Reads both tables by their keys and then through each index. INDEXED BY makes SQLite use the
    // named index or fail, so index entries are compared as well as rows.
    const auto rows = [](Database& d) {
        QStringList all;
        for (const char* sql : {"SELECT id, ad, hex(veri) FROM a ORDER BY id", "SELECT id, ad FROM b ORDER BY id",
                                "SELECT ad, id FROM a INDEXED BY ix_a ORDER BY ad COLLATE TURKISH, id",
                                "SELECT ad, id FROM b INDEXED BY ix_b ORDER BY ad, id"}) {
            Query q = d.query(sql);
            while (q.next())
                all << q.value(0).asString() + '|' + q.value(1).asString() + '|' + q.value(2).asString();
        }
        return all;
    };
    // Must be read before the compaction: the random blobs cannot be worked out again afterwards.
    const QStringList before = rows(db);
    db.close();

    const QString compacted = dir.filePath("Temp.mdb");
    const failure::Result<> done = compactDatabase(path, compacted);
    ASSERT_TRUE(done.ok()) << done.error().toStdString();
    Database after = Database::open(compacted);
    ASSERT_TRUE(after.isOpen());
    EXPECT_EQ(after.scalar("PRAGMA integrity_check").asString(), "ok");
    EXPECT_EQ(after.scalar("PRAGMA freelist_count").asLong(), 0);
    // Page count times page size has to equal the file size, so the file has no bytes beyond its
    // last page.
    EXPECT_EQ(after.scalar("PRAGMA page_count").asLong() * after.scalar("PRAGMA page_size").asLong(), QFileInfo(compacted).size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both lists with all their blobs.
    EXPECT_TRUE(rows(after) == before);
}

TEST_F(DaoFixture, PreparedStatementRunsManyTimes)
{
    Statement st = db.prepare("INSERT INTO tblCari (CariKodu, Bakiye) VALUES (?, ?)");
    ASSERT_TRUE(st.isValid()) << st.lastError().toStdString();
    Transaction tx(db);
    // The same statement runs three times with new values, without a reset by the caller.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(st.execute({QString("P%1").arg(i), QVariant::fromValue(Currency::fromUnits(i))})) << st.lastError().toStdString();
    // One value for two placeholders is refused. The failure does not spoil the transaction, whose
    // commit below succeeds.
    EXPECT_FALSE(st.execute({QString("eksik")})) << "a missing value is an error, not NULL";
    ASSERT_TRUE(tx.commit());
    // The amounts are 0, 1 and 2 units, stored as 0, 10000 and 20000; the sum 30000 reads back as
    // 3 units. The failed call added no row.
    EXPECT_EQ(db.scalar("SELECT SUM(Bakiye) FROM tblCari WHERE CariKodu LIKE 'P%'").asCurrency(), Currency::fromUnits(3));
    // An unknown table is noticed at prepare already, before any execute.
    EXPECT_FALSE(db.prepare("SELECT * FROM tblYok").isValid());
}

TEST_F(DaoFixture, RowReadersReadWhatValueReads)
{
    // One row for each kind of stored value: whole, negative and real numbers, numeric, padded and
    // plain text, text beyond ASCII, NULL and a blob. The direct readers must agree with Value on
    // all of them.
    Query q = db.query("SELECT column1 FROM (VALUES (15000), (-7), (12.75), ('12'), (' true '), ('abc'), ('Çağrı'), (NULL), (x'4142'))");
    int rows = 0;
    while (q.next()) {
        ++rows;
        const Value v = q.value(0);
        SCOPED_TRACE(v.asString().toStdString());
        EXPECT_EQ(q.currency(0), v.asCurrency());
        EXPECT_EQ(q.integer(0), v.asLong());
        EXPECT_EQ(q.isNull(0), v.isNull());
        // A null byte array stands for NULL and nothing else here, so an empty text can be told
        // from no value.
        EXPECT_EQ(q.utf8(0).isNull(), v.isNull());
        if (v.variant().typeId() == QMetaType::QString) {
            EXPECT_EQ(QString::fromUtf8(q.utf8(0)), v.asString());
        }
    }
    // Without the count, a query that failed or stopped early would pass with few or no
    // comparisons made.
    EXPECT_EQ(rows, 9);
}

TEST_F(DaoFixture, CachedQueryRunsAgainFromItsStart)
{
    // Code A gets two rows, the second with NULL in name and amount; code B gets one row whose
    // amount is a real number.
    ASSERT_TRUE(db.execute("INSERT INTO tblCari (CariKodu, Adi, Bakiye) VALUES ('A', 'Çağrı', 15000), ('A', NULL, NULL), "
                           "('B', '12', 12.5)"));
    const QString sql = "SELECT Adi, Bakiye FROM tblCari WHERE CariKodu = ? ORDER BY CariID";
    // Runs the same SQL text through the cache and reads it to the end. A NULL name is written out
    // as NULL, and a NULL amount reads as raw 0.
    auto names = [&](const QString& code) {
        QStringList out;
        Query q = db.cachedQuery(sql, {code});
        while (q.next()) {
            out << (q.utf8(0).isNull() ? QStringLiteral("NULL") : QString::fromUtf8(q.utf8(0))) + "=" + QString::number(q.currency(1).raw());
            EXPECT_EQ(q.currency(1), q.value(1).asCurrency());
        }
        EXPECT_TRUE(q.lastError().isEmpty()) << q.lastError().toStdString();
        return out;
    };
    EXPECT_EQ(names("A"), (QStringList{"Çağrı=15000", "NULL=0"}));
    EXPECT_EQ(names("B").size(), 1); // a real amount, read as value().asCurrency() reads it

    {
        // While first stands on its first row, names runs the same text with another parameter.
        // first must afterwards still give its second row and then end, so the two readers cannot
        // share one running statement.
        Query first = db.cachedQuery(sql, {"A"});
        ASSERT_TRUE(first.next());
        EXPECT_EQ(names("B").size(), 1) << "a second reader of the same text while one is open";
        ASSERT_TRUE(first.next());
        EXPECT_FALSE(first.next());
    }
    {
        // Destroyed after one of two rows. The next use must neither go on from the second row nor
        // keep the old position.
        Query left = db.cachedQuery(sql, {"A"});
        ASSERT_TRUE(left.next()); // left after its first row
    }
    EXPECT_EQ(names("A").size(), 2) << "a reader left half way starts again from the first row";

    // No value is passed for the placeholder. It must not run with NULL or with the value left
    // from an earlier call.
    Query missing = db.cachedQuery(sql);
    EXPECT_FALSE(missing.next());
    EXPECT_FALSE(missing.lastError().isEmpty()) << "a missing parameter is an error";
    ASSERT_TRUE(db.execute("ALTER TABLE tblCari ADD COLUMN Yeni TEXT"));
    EXPECT_EQ(names("A").size(), 2) << "after a change of the schema";
    // A Statement prepared before a close stays unusable, but cachedQuery takes the SQL text and
    // has to work on the new connection too.
    ASSERT_TRUE(db.reopen());
    EXPECT_EQ(names("B").size(), 1) << "on the connection opened again";
}

TEST_F(DaoFixture, EmptyLockFileLeftByACrashIsTakenOver)
{
    db.close();
    const QString ldb = dir.filePath("Test.ldb");
    QFile lock(ldb);
    // Opening for writing and closing again leaves a lock file of zero bytes, with no process id
    // to look up.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    OpenError e;
    // Fresh: perhaps a program writing its lock right now.
    EXPECT_FALSE(Database::open(path, &e).isOpen());
    EXPECT_EQ(e.kind, OpenError::Locked);
    // ReadWrite keeps the file as it is, and setting the time needs an open file. The file stays
    // empty; just its age changes.
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    // One minute back is old enough for the empty lock to be taken over, while the fresh one above
    // was respected.
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    lock.close();
    EXPECT_TRUE(Database::open(path, &e).isOpen()) << e.message.toStdString();
}

// A failure is the error of the call that met it: the next call, whatever kind, starts clean, and
// a failing one tells its own failure.
TEST_F(DaoFixture, AnErrorBelongsToItsCall)
{
    // Each call succeeds without doing much: CariID = 0 matches no row, and the transaction is
    // empty. An update of no rows and a read without a row are successes, not errors.
    const std::pair<const char*, std::function<bool()>> calls[] = {
        {"execute", [this] { return db.execute("UPDATE tblCari SET Il = Il WHERE CariID = 0"); }},
        {"script", [this] { return db.executeScript("SELECT 1; SELECT 2"); }},
        {"scalar", [this] { return db.scalarRead("SELECT Adi FROM tblCari WHERE CariID = 0").ok(); }},
        {"query", [this] { return db.query("SELECT Adi FROM tblCari").isValid(); }},
        {"cached query", [this] { return db.cachedQuery("SELECT Adi FROM tblCari").isValid(); }},
        {"prepare", [this] { return db.prepare("SELECT Adi FROM tblCari").isValid(); }},
        {"recordset", [this] { return db.openRecordset("tblCari").isOpen(); }},
        {"commit", [this] {
             Transaction tx(db);
             return tx.commit();
         }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // Every round starts with a new failure, so that each kind of call has an old error to
        // clear.
        EXPECT_FALSE(db.execute("DELETE FROM tblYok"));
        EXPECT_TRUE(db.lastError().contains("tblYok")) << db.lastError().toStdString();
        // The schema readers leave the failure for its caller.
        EXPECT_EQ(db.fieldCaption("tblCari", "Adi"), "Cari Adı");
        EXPECT_TRUE(db.lastError().contains("tblYok"));
        EXPECT_TRUE(call());
        // Success leaves an empty error text, so lastError can be read after any of these calls
        // without checking first whether it is left over.
        EXPECT_EQ(db.lastError(), "");
    }
    EXPECT_FALSE(db.execute("DELETE FROM tblYok"));
    // Here a failure follows a failure: the text must name tblHic, the newer one.
    EXPECT_FALSE(db.query("SELECT * FROM tblHic").isValid());
    EXPECT_TRUE(db.lastError().contains("tblHic")) << db.lastError().toStdString();
}

TEST_F(DaoFixture, AScalarReadTellsRowNullAndFailureApart)
{
    struct Case {
        const char* sql;
        bool row, null, failed;
    };
    // A value that is null has three causes: no row, a row holding NULL, or a failed statement.
    // row tells the first two apart, and ok tells the third.
    const Case cases[] = {
        {"SELECT Adi FROM tblCari WHERE CariKodu = 'C1'", true, false, false},
        {"SELECT Il FROM tblCari WHERE CariKodu = 'C1' AND Il IS NULL", false, true, false},
        {"SELECT NULL FROM tblCari WHERE CariKodu = 'C1'", true, true, false},
        {"SELECT Adi FROM tblYok", false, true, true},
    };
    ASSERT_FALSE(db.execute("DELETE FROM tblYok")); // an earlier failure changes none of them
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const ScalarRead r = db.scalarRead(c.sql);
        EXPECT_EQ(r.row, c.row);
        EXPECT_EQ(r.value.isNull(), c.null);
        EXPECT_EQ(!r.ok(), c.failed);
        // The error travels with the result and equals the connection's; on success both are
        // empty.
        EXPECT_EQ(r.error, db.lastError());
    }
}

namespace {

// Gives the nine permission bits, or -1 when the file cannot be examined, which no expected mode
// equals. stat follows links, so for a link this is the mode of its target.
int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// The process's file-creation mask for as long as the guard lives.
struct Umask {
    // umask sets the new mask and returns the old one, which is kept for the destructor. The mask
    // belongs to the whole process, so without the restore later tests would run with it.
    explicit Umask(mode_t mask) : previous(::umask(mask)) {}
    ~Umask() { ::umask(previous); }
    mode_t previous;
};

} // namespace

// What the program makes of the books (copies, compactions, settings, archives, folders) is its
// user's alone whatever the mask; what it replaces keeps its mode.
TEST_F(DaoFixture, FilesOfTheBooksAreMadeForTheirUserAlone)
{
    // A zero mask takes no bits away: a file created with 0666 would stay open to everyone. The
    // 0600 found below must therefore come from the mode the code asks for.
    const Umask open(0);
    const QString copied = dir.filePath("Kopya.mdb"), compacted = dir.filePath("Sikistirilmis.mdb");
    const QString settings = dir.filePath("Test.ini"), zipFile = dir.filePath("Yedek.zip");
    const QString folder = dir.filePath("Yedek/Alt"), plain = dir.filePath("Dosya.mdb");
    ASSERT_TRUE(db.copyTo(copied).ok());
    ASSERT_TRUE(dao::compactDatabase(path, compacted).ok());
    ASSERT_TRUE(ini::write(settings, "Parametre", "UserName", "bayi").ok());
    archive::ZipCompressor zip;
    zip.ArchiveFile = zipFile;
    zip.AddFile(copied);
    ASSERT_EQ(zip.Compress(), archive::ZipOk) << zip.ErrorText().toStdString();
    ASSERT_TRUE(files::makePrivateFolder(folder));
    ASSERT_TRUE(files::copyFile(path, plain).ok());
    for (const QString& made : {copied, compacted, settings, zipFile, plain})
        EXPECT_EQ(modeOf(made), 0600) << made.toStdString();
    // Both levels are checked, because the call creates the parent folder Yedek as well as Alt.
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(dir.filePath("Yedek")), 0700);

    // Replaced, each keeps the mode it had.
    for (const QString& replaced : {copied, settings, zipFile})
        ASSERT_TRUE(QFile::setPermissions(replaced, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // The modes were just set to 0640, which is neither the 0600 of a new file nor the 0666 an
    // open mask allows, so finding it again shows that it was carried over.
    ASSERT_TRUE(db.copyTo(copied).ok());
    ASSERT_TRUE(ini::write(settings, "Parametre", "UserName", "diger").ok());
    ASSERT_EQ(zip.Compress(), archive::ZipOk) << zip.ErrorText().toStdString();
    // copied is replaced a second time, now through copyOver from a source with mode 0600: the
    // target's mode counts, not the source's.
    ASSERT_TRUE(files::copyOver(compacted, copied).ok());
    for (const QString& replaced : {copied, settings, zipFile})
        EXPECT_EQ(modeOf(replaced), 0640) << replaced.toStdString();
    // Shows that the settings file really was rewritten; an untouched file would have kept its
    // mode as well.
    EXPECT_EQ(ini::read(settings, "Parametre", "UserName"), "diger");
}

// A file the program writes is never written through a link left in its place (one to a private
// file of the dealer's, one that points nowhere): the link is replaced and what it points to stays.
TEST_F(DaoFixture, NothingIsWrittenThroughALink)
{
    const Umask open(0);
    const QString secret = dir.filePath("gizli.txt"), nowhere = dir.filePath("yok.txt");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("GIZLI\n");
    }
    // 0600 is set explicitly since the mask is zero here; the last check of the test relies on it.
    ASSERT_TRUE(QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner));
    // The archive holds Ayar.txt, and the unpacking writer later extracts it into acilan, where a
    // link of that name stands.
    const QString packed = dir.filePath("paket.zip"), source = dir.filePath("kaynak/Ayar.txt");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("kaynak")));
    ASSERT_TRUE(files::writeWhole(source, "YENI\n").ok());
    archive::ZipCompressor zip;
    zip.ArchiveFile = packed;
    zip.AddFile(source);
    ASSERT_EQ(zip.Compress(), archive::ZipOk) << zip.ErrorText().toStdString();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("acilan")));

    // Each entry has a label, the path where the link is laid and the call that writes there. The
    // unpacking one ignores its argument, because its target follows from the folder and the
    // entry's name.
    const struct {
        const char* what;
        QString path;
        std::function<bool(const QString&)> write;
    } writers[] = {
        {"settings", dir.filePath("talnix.ini"), [](const QString& p) { return ini::write(p, "Parametre", "UserName", "bayi").ok(); }},
        {"settings, several keys", dir.filePath("TEST.ini"),
         [](const QString& p) { return ini::write(p, {{"A", "B", "1"}, {"A", "C", "2"}}).ok(); }},
        {"whole file", dir.filePath("Aktarim Dosyasi.txt"), [](const QString& p) { return files::writeWhole(p, "kayit\n").ok(); }},
        {"unpacked file", dir.filePath("acilan/Ayar.txt"),
         [&](const QString&) {
             archive::ZipExtractor out;
             out.ArchiveFile = packed;
             out.TargetFolder = dir.filePath("acilan");
             out.OverwriteFiles = true;
             return out.ExtractAll() == archive::ZipOk;
         }},
    };
    for (const auto& w : writers)
        for (const QString& target : {secret, nowhere}) {
            // Clears what the round before left at the path, since a link cannot be created over
            // an existing file. Removing a link leaves its target alone.
            QFile::remove(w.path);
            ASSERT_TRUE(QFile::link(target, w.path));
            EXPECT_TRUE(w.write(w.path)) << w.what;
            // Has to be checked beside the mode: modeOf follows links, and the private file also
            // has 0600.
            EXPECT_FALSE(QFileInfo(w.path).isSymLink()) << w.what;
            EXPECT_EQ(modeOf(w.path), 0600) << w.what;
            QFile f(secret);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "GIZLI\n") << w.what;
            // Writing through a link that points nowhere would create its target, so the target
            // must still not exist.
            EXPECT_FALSE(QFileInfo::exists(nowhere)) << w.what;
        }
    // A new file is made new: never over a link.
    QFile made;
    ASSERT_TRUE(QFile::link(secret, dir.filePath("106.zip.part")));
    // Unlike the writers above, which replace the link, this call refuses when something already
    // stands at the path.
    EXPECT_FALSE(files::openNewPrivateFile(made, dir.filePath("106.zip.part")).ok());
    EXPECT_EQ(modeOf(secret), 0600);
}

// The lock file and the check's note of a database, and the shipped files with the dealer's data,
// are his alone whatever the mask; a link is no file of his to change.
TEST_F(DaoFixture, LockFilesNotesAndShippedFilesAreTheUsersAlone)
{
    const Umask open(0);
    const QString copy = dir.filePath("Kopya.mdb");
    ASSERT_TRUE(db.copyTo(copy).ok());
    // The lock file exists while the copy is open, so its mode is read before the close.
    dao::Database second = dao::Database::open(copy);
    ASSERT_TRUE(second.isOpen());
    EXPECT_EQ(modeOf(dir.filePath("Kopya.ldb")), 0600);
    second.close();
    // The note is a file of its own beside the database, with -denetim added to the full name.
    dao::noteChecked(copy);
    EXPECT_EQ(modeOf(copy + "-denetim"), 0600);

    const QString shipped = dir.filePath("Firma.mdb"), linked = dir.filePath("Caller.mdb");
    ASSERT_TRUE(files::copyFile(copy, shipped).ok());
    // Sets 0644, readable by others, so that there is something for makePrivate to narrow.
    ASSERT_TRUE(QFile::setPermissions(shipped, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::link(shipped, linked));
    // Changing the mode by path would follow the link and alter the shipped file. The call returns
    // false, and the next line shows the 0644 still there.
    EXPECT_FALSE(files::makePrivate(linked));
    EXPECT_EQ(modeOf(shipped), 0644);
    EXPECT_TRUE(files::makePrivate(shipped));
    EXPECT_EQ(modeOf(shipped), 0600);
}

// Removing a folder, or making the program's own work folder, where a link stands removes the link
// and leaves what it points to.
TEST_F(DaoFixture, AFolderLinkIsRemovedAsALink)
{
    const QString elsewhere = dir.filePath("baska"), kept = dir.filePath("baska/ABC.mdb");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(files::writeWhole(kept, "x").ok());
    const QString work = dir.filePath("Extract"), package = dir.filePath("106");
    ASSERT_TRUE(QFile::link(elsewhere, work));
    ASSERT_TRUE(QFile::link(elsewhere, package));
    // The link gives way to a real folder at the same path, so later work there does not land in
    // the folder it pointed to.
    EXPECT_TRUE(files::ownWorkFolder(work));
    EXPECT_TRUE(files::removeFolder(package));
    EXPECT_TRUE(QFileInfo(work).isDir() && !QFileInfo(work).isSymLink());
    // exists follows links and is false for one that points nowhere, so isSymLink is asked too in
    // order to see that the link itself is gone.
    EXPECT_FALSE(QFileInfo::exists(package) || QFileInfo(package).isSymLink());
    EXPECT_TRUE(QFile::exists(kept));

    // Inside a folder, a link to another folder goes as a link too.
    ASSERT_TRUE(QFile::link(elsewhere, work + "/ic"));
    // A removal that went down through the inner link would delete the file in the other folder;
    // the last line shows that it is still there.
    EXPECT_TRUE(files::removeFolder(work));
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(QFile::exists(kept));
}
