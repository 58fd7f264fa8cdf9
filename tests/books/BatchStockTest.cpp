/*
 * Checks the SQL that sums stock by item and batch. One small set of headers and lines is
 * inserted, then each query runs over it, and its rows are gathered in a map by item and batch key
 * and compared with the expected figures.
 */
#include "tests/support/EngineFixture.h"

#include "books/BatchStock.h"
#include "platform/dao/Turkish.h"

#include <map>

namespace {

class BatchStockTest : public testing_engine::CompanyDatabaseTest {};

struct Figures {
    double giren, cikan, net;
    qint64 alislar;
    // Exact comparison of doubles holds here because the quantities are small whole numbers.
    bool operator==(const Figures&) const = default;
};

// Each item's batches once, batch names compared the Turkish way; a line without a direction is a
// purchase, a line without a header or a batch number counts nowhere; only the lines asked for are
// summed.
TEST_F(BatchStockTest, EachBatchOfEachItemOnce)
{
    exec("INSERT INTO tblMalHareketUst (HareketID, Cikis) VALUES (1, 0), (2, 1), (3, NULL)");
    exec("INSERT INTO tblMalHareketAlt (HareketID, StokID, SarjNo, Adet) VALUES "
         "(1, 'K', 'A', 5), (2, 'K', 'A', 2), (1, 'K', 'ılık', 1), (3, 'K', 'ILIK', 2), (2, 'K', 'B', 1), "
         "(1, 'L', 'A', 4), (99, 'K', 'C', 7), (1, 'K', NULL, 6)");
    // For batch A of K, 5 in and 2 out leave 3, from one purchase line. The two spellings of ılık
    // add 1 and 2 to 3, from two purchase lines, the second under the header without a direction.
    const std::map<QString, Figures> k = {
        {"K/A", {5, 2, 3, 1}}, {"K/" + dao::trKey("ılık"), {3, 0, 3, 2}}, {"K/B", {0, 1, -1, 0}}};
    std::map<QString, Figures> kl = k;
    // L has a batch A as well, which must not be added to K's.
    kl["L/A"] = {4, 0, 4, 1};
    const struct {
        const char* lines;
        QString sql;
        dao::Params params;
        std::map<QString, Figures> expected; // by item and batch key
    } cases[] = {
        {"two items", BatchStockSql("a.StokID IN ('K', 'L')"), {}, kl},
        {"sales only", BatchStockSql("a.StokID = 'K' AND u.Cikis"), {}, {{"K/A", {0, 2, -2, 0}}, {"K/B", {0, 1, -1, 0}}}},
        {"one item", ItemBatchStockSql(), {"K"}, k},
        {"another item", ItemBatchStockSql(), {"L"}, {{"L/A", {4, 0, 4, 1}}}},
    };
    for (const auto& c : cases) {
        dao::Query q = db.query(c.sql, c.params);
        std::map<QString, Figures> got;
        while (q.next())
            got[q.value(BatchStokID).asString() + "/" + dao::trKey(q.value(BatchSarjNo).asString())] = {
                q.value(BatchGiren).asDouble(), q.value(BatchCikan).asDouble(), q.value(BatchNet).asDouble(),
                q.value(BatchAlislar).asLong()};
        EXPECT_TRUE(q.lastError().isEmpty()) << q.lastError().toStdString();
        // The loop below looks only at expected keys; the size shows up a batch too many.
        EXPECT_EQ(got.size(), c.expected.size()) << c.lines;
        for (const auto& [key, figures] : c.expected) {
            ASSERT_TRUE(got.count(key)) << c.lines << " " << key.toStdString();
            EXPECT_EQ(got[key], figures) << c.lines << " " << key.toStdString();
        }
    }
}

} // namespace
