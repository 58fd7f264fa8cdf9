#include "tests/support/EngineFixture.h"

#include "books/NextNumber.h"
#include "goods/mdlMalHareket.h"
#include "goods/mdlStoksuzHareket.h"
#include "yearend/mdlYilSonu.h"

namespace {

class NextNumberTest : public testing_engine::CompanyDatabaseTest {};

// The goods entry, the stockless entry and the year-end number from one count, each book on its own;
// a failure gives each caller its own fallback with the database's message.
TEST_F(NextNumberTest, EveryCallerCountsEachBookAlike)
{
    exec("INSERT INTO tblMalHareketUst (HareketID) VALUES (7)");
    exec("INSERT INTO tblStoksuzHareketUst (HareketID) VALUES (3)");
    EXPECT_EQ(NextDocumentNumber(db, DocumentBook::Goods), 8);
    EXPECT_EQ(NextDocumentNumber(db, DocumentBook::Stockless), 4);
    EXPECT_EQ(GetNextHareketID(db), 8);
    EXPECT_EQ(GetNextStoksuzHareketID(db), 4);
    EXPECT_EQ(YeniHareketNo(db, true).value(), 8);
    EXPECT_EQ(YeniHareketNo(db, false).value(), 4);

    exec("ALTER TABLE tblMalHareketUst RENAME TO tblGone");
    exec("ALTER TABLE tblStoksuzHareketUst RENAME TO tblGoneToo");
    const struct {
        const char* caller;
        std::function<qint32(QString*)> next;
        qint32 fallback;
    } cases[] = {
        {"core", [this](QString* e) { return NextDocumentNumber(db, DocumentBook::Goods, e).value_or(-1); }, -1},
        {"GetNextHareketID", [this](QString* e) { return GetNextHareketID(db, e); }, 1},
        {"GetNextStoksuzHareketID", [this](QString* e) { return GetNextStoksuzHareketID(db, e); }, 1},
        {"YeniHareketNo goods", [this](QString* e) { const auto no = YeniHareketNo(db, true); *e = no.error(); return no.value(); }, 0},
        {"YeniHareketNo stockless", [this](QString* e) { const auto no = YeniHareketNo(db, false); *e = no.error(); return no.value(); }, 0},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(c.next(&error), c.fallback) << c.caller;
        EXPECT_FALSE(error.isEmpty()) << c.caller;
    }
}

} // namespace
