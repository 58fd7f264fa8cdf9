#include "tests/dao/DaoFixture.h"

#include "platform/dao/SqlText.h"

using namespace dao;

namespace {

struct Rewrite {
    const char* sql;
    const char* expected;
};

struct Judged {
    const char* sql;
    bool plain;
};

// The statement read from its end: every key turned round, the subquery bounded by :rows_needed
// with it; nothing when the order is not the statement's own or cannot be turned.
TEST(DaoSqlText, ReversedStatement)
{
    const Rewrite cases[] = {
        {"SELECT * FROM t ORDER BY a", "SELECT * FROM t ORDER BY a DESC"},
        {"SELECT * FROM t ORDER BY a DESC, b asc, c", "SELECT * FROM t ORDER BY a ASC, b DESC, c DESC"},
        {"SELECT * FROM t ORDER BY a NULLS FIRST, b DESC NULLS LAST", "SELECT * FROM t ORDER BY a DESC NULLS LAST, b ASC NULLS FIRST"},
        {"select * from t order by Adi COLLATE TURKISH, CariID ;;", "select * from t ORDER BY Adi COLLATE TURKISH DESC, CariID DESC"},
        {"SELECT * FROM t ORDER\n  BY COALESCE(a, b), [x, y] DESC", "SELECT * FROM t ORDER BY COALESCE(a, b) DESC, [x, y] ASC"},
        {"SELECT ROW_NUMBER() OVER (ORDER BY a) AS n FROM t ORDER BY b", "SELECT ROW_NUMBER() OVER (ORDER BY a) AS n FROM t ORDER BY b DESC"},
        {"SELECT * FROM t WHERE id IN (SELECT id FROM t ORDER BY a, id LIMIT :rows_needed) ORDER BY a, id",
         "SELECT * FROM t WHERE id IN (SELECT id FROM t ORDER BY a DESC, id DESC LIMIT :rows_needed) ORDER BY a DESC, id DESC"},
        // A comment is no part of a key; a text that looks like one is.
        {"SELECT * FROM t ORDER BY a -- by name", "SELECT * FROM t ORDER BY a DESC"},
        {"SELECT * FROM t ORDER BY a -- first\n, b /* then */", "SELECT * FROM t ORDER BY a DESC, b DESC"},
        {"SELECT * FROM t WHERE a <> '--' ORDER BY a", "SELECT * FROM t WHERE a <> '--' ORDER BY a DESC"},
        // A name that ends in a word of the clause is a name.
        {"SELECT * FROM t ORDER BY Kredi_Limit, Sira_Offset", "SELECT * FROM t ORDER BY Kredi_Limit DESC, Sira_Offset DESC"},
        {"SELECT * FROM t", ""},
        {"SELECT * FROM (SELECT * FROM t ORDER BY a)", ""},
        {"SELECT * FROM t ORDER BY a LIMIT 10", ""},
        {"SELECT * FROM t ORDER BY a OFFSET 3", ""},
        {"SELECT * FROM t WHERE Adi = 'x ORDER BY y'", ""},
        {"SELECT * FROM t WHERE Adi = 'x ORDER BY y", ""},
        {"SELECT * FROM t ORDER BY a, ", ""},
        {"SELECT * FROM t ORDER BY a LIMIT :rows_needed", ""},
        {"SELECT * FROM t WHERE id IN (SELECT id FROM t LIMIT :rows_needed) ORDER BY a", ""},
    };
    for (const Rewrite& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(reversedStatement(QString::fromUtf8(c.sql)).toStdString(), c.expected);
    }
}

// The count leaves the statement's own order out (it changes no count) and keeps one a LIMIT needs.
TEST(DaoSqlText, CountStatement)
{
    const Rewrite cases[] = {
        {"SELECT * FROM t ORDER BY a;", "SELECT COUNT(*) FROM (SELECT * FROM t)"},
        {"SELECT * FROM t", "SELECT COUNT(*) FROM (SELECT * FROM t)"},
        {"SELECT * FROM t ORDER BY a LIMIT 5", "SELECT COUNT(*) FROM (SELECT * FROM t ORDER BY a LIMIT 5)"},
        {"SELECT * FROM t -- every row", "SELECT COUNT(*) FROM (SELECT * FROM t)"},
        {"SELECT * FROM (SELECT * FROM t ORDER BY a) ORDER BY b", "SELECT COUNT(*) FROM (SELECT * FROM (SELECT * FROM t ORDER BY a))"},
    };
    for (const Rewrite& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(countStatement(QString::fromUtf8(c.sql)).toStdString(), c.expected);
    }
}

// A page is the statement bounded by its rows and offset; a statement with a LIMIT of its own is
// bounded from outside.
TEST(DaoSqlText, PageStatement)
{
    struct Page {
        const char* sql;
        int count, offset;
        const char* expected;
    };
    const Page cases[] = {
        {"SELECT * FROM t ORDER BY a;", 64, 128, "SELECT * FROM t ORDER BY a LIMIT 64 OFFSET 128"},
        {"SELECT * FROM t ORDER BY Kredi_Limit", 64, 0, "SELECT * FROM t ORDER BY Kredi_Limit LIMIT 64 OFFSET 0"},
        {"SELECT * FROM t ORDER BY a -- by name\n;", 64, 0, "SELECT * FROM t ORDER BY a LIMIT 64 OFFSET 0"},
        {"SELECT * FROM t ORDER BY a LIMIT 10", 64, 0, "SELECT * FROM (SELECT * FROM t ORDER BY a LIMIT 10) LIMIT 64 OFFSET 0"},
        {"SELECT * FROM t WHERE id IN (SELECT id FROM t ORDER BY a limit :rows_needed) ORDER BY a", 32, 64,
         "SELECT * FROM (SELECT * FROM t WHERE id IN (SELECT id FROM t ORDER BY a limit :rows_needed) ORDER BY a) LIMIT 32 OFFSET 64"},
    };
    for (const Page& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(pageStatement(QString::fromUtf8(c.sql), c.count, c.offset).toStdString(), c.expected);
    }
}

// Only a statement whose text leaves each row one row of its table may be changed through the rowid.
TEST(DaoSqlText, PlainSelect)
{
    const Judged cases[] = {
        {"SELECT * FROM tblCari", true},
        {"  select Adi, Il FROM tblCari WHERE Il = ? ORDER BY Adi", true},
        {"SELECT Il, SUM(Bakiye) FROM tblCari GROUP BY Il", false},
        {"SELECT DISTINCT Il FROM tblCari", false},
        {"SELECT COUNT(distinct Il) FROM tblCari", false},
        {"SELECT * FROM tblCari WHERE Il IN (SELECT Il FROM tblCari GROUP BY Il HAVING COUNT(*) > 1)", false},
        {"WITH c AS (SELECT * FROM tblCari) SELECT * FROM c", false},
        {"UPDATE tblCari SET Il = NULL", false},
        // Words of a text, a name or a comment are not the statement's own; a grouping is one however spaced.
        {"SELECT * FROM tblCari WHERE Adi = 'GROUP BY'", true},
        {"SELECT * FROM tblCari WHERE Adi LIKE '%distinct%' ESCAPE '\\'", true},
        {"SELECT [Group By], NotDistinct, Is_Distinct FROM t -- DISTINCT", true},
        {"SELECT Il, SUM(Bakiye) FROM tblCari GROUP\n  BY Il", false},
        {"SELECT Il, SUM(Bakiye) FROM tblCari /* by city */ GROUP\tBY Il", false},
        {"SELECT * FROM tblCari WHERE Adi = 'GROUP BY", false},
    };
    for (const Judged& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(plainSelect(QString::fromUtf8(c.sql)), c.plain);
    }
}

// The judgement is the one a recordset opened as a dynaset follows.
TEST_F(DaoFixture, ADynasetCanBeChangedWhenItsTextIsPlain)
{
    const Judged cases[] = {
        {"SELECT * FROM tblCari WHERE Il = 'ISPARTA'", true},
        {"SELECT Il, MAX(CariID) AS Son FROM tblCari GROUP BY Il", false},
        {"SELECT * FROM tblCari WHERE Adi <> 'DISTINCT'", true},
        {"SELECT Il, MAX(CariID) AS Son FROM tblCari GROUP\nBY Il", false},
    };
    for (const Judged& c : cases) {
        SCOPED_TRACE(c.sql);
        Recordset rs = db.openRecordset(QString::fromUtf8(c.sql));
        ASSERT_TRUE(rs.isOpen()) << rs.lastError().toStdString();
        EXPECT_EQ(rs.updatable(), c.plain);
    }
}

} // namespace
