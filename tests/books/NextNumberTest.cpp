#include "tests/support/EngineFixture.h"

#include "books/NextNumber.h"
#include "goods/mdlMalHareket.h"
#include "goods/mdlStoksuzHareket.h"
#include "yearend/mdlYilSonu.h"

namespace {

class NextNumberTest : public testing_engine::CompanyDatabaseTest {};

// -1 with the failure's text for a number that could not be given.
qint32 failedNumber(const failure::Result<qint32>& next, QString* error)
{
    *error = next.error();
    return next.ok() ? next.value() : -1;
}

// The goods entry, the stockless entry and the year-end number from one count, each book on its own;
// a failure reaches each caller with the database's message.
TEST_F(NextNumberTest, EveryCallerCountsEachBookAlike)
{
    exec("INSERT INTO tblMalHareketUst (HareketID) VALUES (7)");
    exec("INSERT INTO tblStoksuzHareketUst (HareketID) VALUES (3)");
    EXPECT_EQ(NextDocumentNumber(db, DocumentBook::Goods).value(), 8);
    EXPECT_EQ(NextDocumentNumber(db, DocumentBook::Stockless).value(), 4);
    EXPECT_EQ(GetNextHareketID(db).value(), 8);
    EXPECT_EQ(GetNextStoksuzHareketID(db).value(), 4);
    EXPECT_EQ(YeniHareketNo(db, true).value(), 8);
    EXPECT_EQ(YeniHareketNo(db, false).value(), 4);

    exec("ALTER TABLE tblMalHareketUst RENAME TO tblGone");
    exec("ALTER TABLE tblStoksuzHareketUst RENAME TO tblGoneToo");
    const struct {
        const char* caller;
        std::function<qint32(QString*)> next;
        qint32 fallback;
    } cases[] = {
        {"core", [this](QString* e) { return failedNumber(NextDocumentNumber(db, DocumentBook::Goods), e); }, -1},
        {"GetNextHareketID", [this](QString* e) { return failedNumber(GetNextHareketID(db), e); }, -1},
        {"GetNextStoksuzHareketID", [this](QString* e) { return failedNumber(GetNextStoksuzHareketID(db), e); }, -1},
        {"YeniHareketNo goods", [this](QString* e) { return failedNumber(YeniHareketNo(db, true), e); }, -1},
        {"YeniHareketNo stockless", [this](QString* e) { return failedNumber(YeniHareketNo(db, false), e); }, -1},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(c.next(&error), c.fallback) << c.caller;
        EXPECT_FALSE(error.isEmpty()) << c.caller;
    }
}

} // namespace
