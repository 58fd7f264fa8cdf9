/*
 * Checks the data side of goods entry: what a typed cell becomes, how a line is filled from its
 * stock card and earlier purchases, how lines add up, and how a stored document is read back. Most
 * tests build a GoodsLine, pass it through the entry functions in the order a user's typing would,
 * and compare the cell texts or the values to be stored. Those that look things up first put cards
 * and documents into the fixture's database. The money format and the day are fixed, so every
 * expected text can be written out in full.
 */
#include "tests/goods/GoodsData.h"
#include "tests/support/EngineFixture.h"

#include "goods/mdlHareketKaydet.h"
#include "goods/mdlMalHareket.h"
#include "platform/dao/Dates.h"

using namespace goods_test;

namespace {

const QString kFormat = QStringLiteral("##,##0.00");
// A fixed day makes the fallback dates predictable: 14.12.2026 for manufacture and 14.12.2028 for
// expiry.
const QDate kToday(2026, 12, 14);

dao::Currency money(double v)
{
    return dao::Currency::fromDouble(v);
}

// A line of level 1; no price leaves the price cell empty.
GoodsLine lineOf(double adet, std::optional<double> fiyat, double kdv, bool dahil)
{
    // Pest, dates, batch and serial stay as a new line has them; the test of stored placeholders
    // depends on that.
    GoodsLine l;
    l.StokID = "K";
    l.Adi = "İLAÇ";
    l.Adet = LineNumber::plain(adet);
    l.FiyatNo = 1;
    // An absent price is not a price of 0: SumLines stops at a line without one.
    if (fiyat)
        l.Fiyat = LineAmount::plain(money(*fiyat));
    l.Kdv = LineNumber::plain(kdv);
    l.KDVDahil = dahil;
    return l;
}

// The line's cells as the grid shows them.
GridTexts textsOf(const GoodsLine& line)
{
    GridTexts t;
    // Index 0 is never written, which is why each expected array below begins with an empty text.
    for (int c = colKod; c <= kGoodsColumns; ++c)
        t[std::size_t(c)] = GoodsCellText(line, c, kFormat);
    return t;
}

class GoodsEntryDataTest : public testing_engine::CompanyDatabaseTest {};

// Each entry is typed into a new line, so the kept text is either the typed one or the column's
// fallback. A price level outside the card's range falls back to 1 while 0 is accepted, and for
// the VAT flag only an exact "H" is kept. A valid number stays as typed: "2,5" does not become
// "2,50" here.
TEST_F(GoodsEntryDataTest, CommittedCellsFallBackToSafeValues)
{
    struct Case {
        int column;
        const char* typed;
        const char* kept;
    } cases[] = {
        {colFiyatNo, "7", "1"},   {colFiyatNo, "-1", "1"},     {colFiyatNo, "x", "1"},  {colFiyatNo, "", "1"},
        {colFiyatNo, "0", "0"},   {colFiyatNo, "3", "3"},      {colAdet, "abc", "1,00"}, {colAdet, "", "1,00"},
        {colAdet, "2,5", "2,5"},  {colFiyat, "abc", "0,00"},   {colKdv, "", "0,00"},     {colKD, "h", "D"},
        {colKD, "H", "H"},        {colKD, "DH", "D"},          {colSarj, "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in column " + std::to_string(c.column));
        GoodsLine line;
        CommitText(line, c.column, QString::fromUtf8(c.typed));
        EXPECT_EQ(GoodsCellText(line, c.column, kFormat), QString::fromUtf8(c.kept));
    }
}

// A readable manufacture date overwrites even an expiry already present, so 01.01.2030 gives way
// to 15.03.2028.
TEST_F(GoodsEntryDataTest, ManufactureDateSetsTheExpiryTwoYearsLater)
{
    GoodsLine line;
    line.Miadi = "01.01.2030";
    CommitText(line, colImal, "15.03.2026");
    EXPECT_EQ(line.Miadi, "15.03.2028");
    // 2026 has no 29 February, so the date two years on falls back to the 28th.
    CommitText(line, colImal, "29.02.2024");
    EXPECT_EQ(line.Miadi, "28.02.2026");
    // An unreadable date is kept as text but leaves the expiry from the previous entry alone.
    CommitText(line, colImal, "abc");
    EXPECT_EQ(line.ImalTarihi, "abc");
    EXPECT_EQ(line.Miadi, "28.02.2026");
}

// Totals, VAT and line totals come from the shared goods line total, so an "H" line counts with its
// VAT as the balance does and gross less VAT is the net of both kinds.
TEST_F(GoodsEntryDataTest, TotalsCountEachLineAsTheBalanceDoes)
{
    // The first line holds 18 VAT within its 118; the second adds 18 to its 100. Both count 118
    // gross, which makes 236 with 36 VAT.
    const GoodsTotals t = SumLines({lineOf(1, 118, 18, true), lineOf(1, 100, 18, false)});
    EXPECT_EQ(t.kdv, money(36));
    EXPECT_EQ(t.brut, money(236));
    EXPECT_EQ(t.brut - t.kdv, money(200));

    EXPECT_EQ(SumLines({lineOf(1, 1180000, 18, true)}).kdv, money(180000));
    // Quantities are added unrounded: rounding each line first would give 3 here, and with half to
    // even 0 for the two halves below.
    EXPECT_EQ(SumLines({lineOf(1.5, 1, 0, true), lineOf(1, 1, 0, true)}).adet, 2.5);
    EXPECT_EQ(SumLines({lineOf(0.5, 1, 0, true), lineOf(0.5, 1, 0, true)}).adet, 1.0);

    GoodsLine noPrice = lineOf(1, std::nullopt, 18, true);
    // The sum ends at the line without a price: 3 x 12,50 = 37,50 counts, while the 99 after it
    // adds neither amount nor quantity.
    const GoodsTotals stopped = SumLines({lineOf(3, 12.5, 0, true), noPrice, lineOf(1, 99, 0, true)});
    EXPECT_EQ(stopped.brut, money(37.5));
    EXPECT_EQ(stopped.adet, 3.0);
}

TEST_F(GoodsEntryDataTest, RepricingFollowsTheLevelOnlyWhenItChanged)
{
    // The prices stand in level order from 0: the purchase price, then Fiyat1 to Fiyat4, the last
    // one missing.
    const StokKarti card{"K", "İLAÇ", {money(5), money(10), money(20), money(30), std::nullopt}, 18.0, true};
    GoodsLine line = lineOf(3, std::nullopt, 18, true);
    CommitText(line, colFiyat, "12,5");
    EXPECT_EQ(GoodsCellText(line, colFiyat, kFormat), "12,5");
    // With the level unchanged the typed price wins over the card's 10. It is only brought into
    // the money format, and the line amount follows as 3 x 12,50.
    RepriceLine(line, card, false, kFormat);
    EXPECT_EQ(GoodsCellText(line, colFiyat, kFormat), "12,50");
    EXPECT_EQ(GoodsCellText(line, colTutar, kFormat), "37,50");
    line.FiyatNo = 3;
    RepriceLine(line, card, true, kFormat);
    EXPECT_EQ(GoodsCellText(line, colFiyat, kFormat), "30,00");
    EXPECT_EQ(GoodsCellText(line, colTutar, kFormat), "90,00");
    line.FiyatNo = 4; // the card has no Fiyat4
    RepriceLine(line, card, true, kFormat);
    EXPECT_EQ(GoodsCellText(line, colFiyat, kFormat), "0,00");
    // Level 0 is the purchase price, 5 on this card.
    line.FiyatNo = 0;
    RepriceLine(line, card, true, kFormat);
    EXPECT_EQ(GoodsCellText(line, colFiyat, kFormat), "5,00");
}

// A code has to match exactly. A name is tried as a whole first, and only if no card has it are
// the names beginning with the text taken.
TEST_F(GoodsEntryDataTest, StockCardsByCodeAndByName)
{
    addCard(db, {"K1", "ZEHİR", 1, 2});
    addCard(db, {"K2", "ZEHİR FORTE", 1, 3});
    addCard(db, {"K3", "ZEHİR EXTRA", 1, 4});
    addCard(db, {"K4", "%50 TOZ", 1, 5});
    addCard(db, {"K5", "A50 TOZ", 1, 6});

    StockMatch m = FindStockCards(db, StockKey::Code, "K2").value();
    EXPECT_EQ(m.count, 1);
    ASSERT_TRUE(m.first);
    EXPECT_EQ(m.first->Adi, "ZEHİR FORTE");
    EXPECT_EQ(m.first->FiyatOf(1), money(3));
    EXPECT_EQ(FindStockCards(db, StockKey::Code, "K9").value().count, 0);

    // Three names begin with this text, yet the exact one alone is counted.
    m = FindStockCards(db, StockKey::Name, "ZEHİR").value(); // one card has the name exactly
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(m.first->StokID, "K1");
    // The trailing space matters: no card is named so, which leaves the two longer names, K2 and
    // K3.
    EXPECT_EQ(FindStockCards(db, StockKey::Name, "ZEHİR ").value().count, 2);   // names beginning with it
    EXPECT_EQ(FindStockCards(db, StockKey::Name, "ZEHİR F").value().first->StokID, "K2");
    // Were the percent sign a wildcard, "A50 TOZ" would match as well and the count would be 2.
    m = FindStockCards(db, StockKey::Name, "%5").value(); // typed text is never a pattern
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(m.first->StokID, "K4");
    // A quote in the typed text must not break the query; it simply finds nothing.
    EXPECT_EQ(FindStockCards(db, StockKey::Name, "O'NEIL").value().count, 0);
}

// What is left of a batch is its purchases less its sales. Of the batches with enough left the
// greatest in text order is offered, and "0" stands for none. In the first case A has 10 - 10 = 0
// left and B has 5, so B is offered; in the second "9" comes after "10" as text.
TEST_F(GoodsEntryDataTest, BatchWithStockLeftIsOffered)
{
    struct Case {
        const char* name;
        std::initializer_list<Line> bought;
        std::initializer_list<Line> sold;
        const char* batch;
    };
    const Case cases[] = {
        {"sold out batch passed over", {{"K", 10, "A"}, {"K", 5, "B"}}, {{"K", 10, "A"}}, "B"},
        {"greatest in text order", {{"K", 3, "9"}, {"K", 3, "10"}}, {}, "9"},
        {"nothing in stock", {{"K", 2, "A"}}, {{"K", 2, "A"}}, "0"},
        {"no purchase at all", {}, {{"K", 1, "Z"}}, "0"},
        {"half rounds to even", {{"K", 0.5, "A"}}, {}, "0"},
        {"one and a half rounds to two", {{"K", 1.5, "A"}}, {{"K", 0.5, "A"}}, "A"},
        {"other items do not count", {{"X", 5, "Q"}}, {}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables have to be emptied. Document numbers start again at 1 once the headers are
        // gone, so lines left from the case before would attach themselves to the new documents.
        exec("DELETE FROM tblMalHareketUst");
        exec("DELETE FROM tblMalHareketAlt");
        // Skipping an empty list avoids storing a header without lines.
        if (c.bought.size())
            addDocument(db, "C1", false, c.bought);
        if (c.sold.size())
            addDocument(db, "C2", true, c.sold);
        // The last argument is the quantity the batch must still have; here one is enough.
        EXPECT_EQ(ChooseBatch(db, "K", 1).value(), QString::fromUtf8(c.batch));
    }
}

TEST_F(GoodsEntryDataTest, LinesWithoutHeaderNoLongerCount)
{
    const int id = addDocument(db, "C1", false, {{"K", 5, "A"}});
    EXPECT_EQ(ChooseBatch(db, "K", 1).value(), "A");
    // Only the header goes; the line of 5 stays in its table and must be ignored from now on.
    exec("DELETE FROM tblMalHareketUst WHERE HareketID = ?", {id});
    EXPECT_EQ(ChooseBatch(db, "K", 1).value(), "0");
}

// A sale whose direction a file of the old program holds as -1 is a sale like any other: its batch,
// bought too, is still offered.
TEST_F(GoodsEntryDataTest, SaleStoredAsMinusOneLeavesTheBatchOffered)
{
    addDocument(db, "C1", false, {{"K", 5, "A"}});
    const int sale = addDocument(db, "C2", true, {{"K", 1, "A"}});
    exec("UPDATE tblMalHareketUst SET Cikis = -1 WHERE HareketID = ?", {sale});
    EXPECT_EQ(ChooseBatch(db, "K", 1).value(), "A");
    // This is the check that the sale was subtracted: ignored it would leave 5, and taken for a
    // purchase 6, and "A" would be offered in both cases.
    EXPECT_EQ(ChooseBatch(db, "K", 5).value(), "0"); // four left
}

// Pest and dates are looked up separately: the pest by item, the dates by item and batch. Sales
// are not consulted, so the sold batch C yields none of its own values.
TEST_F(GoodsEntryDataTest, BatchInfoComesFromPurchases)
{
    addDocument(db, "C1", false, {{"K", 5, "A", "YAPRAK BİTİ", "01.02.2026", "01.02.2028"}, {"K", 5, "B", nullptr, "05.05.2026", nullptr}});
    addDocument(db, "C2", true, {{"K", 1, "C", "KIRMIZI ÖRÜMCEK", "01.01.2020", "01.01.2022"}});
    BatchInfo b = GetBatchInfo(db, "K", "B", kToday).value();
    EXPECT_EQ(b.Zararli, "YAPRAK BİTİ"); // the item's first purchase, whatever its batch
    EXPECT_EQ(b.ImalTarihi, "05.05.2026");
    // The missing expiry is today plus two years, not two years after the batch's manufacture
    // date, which would be 05.05.2028.
    EXPECT_EQ(b.Miadi, "14.12.2028");
    b = GetBatchInfo(db, "K", "C", kToday).value(); // sold only: no purchase of that batch
    EXPECT_EQ(b.ImalTarihi, "14.12.2026");
    EXPECT_EQ(b.Miadi, "14.12.2028");
    // With no purchase at all there is no pest to take over, so the placeholder text is given.
    b = GetBatchInfo(db, "X", "0", kToday).value();
    EXPECT_EQ(b.Zararli, "BELİRTİLMEMİŞ");
}

// Filling completes what is still empty and leaves set values alone, except the name, which is
// taken from the card again.
TEST_F(GoodsEntryDataTest, LineFilledFromTheCardKeepsWhatTheUserSet)
{
    addCard(db, {"K", "İLAÇ", 5, 10, 20, 30, 40, 8.5, false});
    addDocument(db, "C1", false, {{"K", 5, "A", "BİT", "01.02.2026", "01.02.2028"}});
    // LoadStock gives an optional inside its result; the dereference relies on the card added
    // above.
    const StokKarti card = *LoadStock(db, "K").value();

    GoodsLine fresh;
    fresh.StokID = "K";
    EXPECT_TRUE(FillLineFromCard(db, fresh, card, "2", kFormat, kToday).ok());
    // Level 2 picks the price 20, and pest, dates and batch come from the one purchase. The
    // quantity starts at "1".
    const GridTexts expected = {"", "K", "İLAÇ", "1", "2", "20,00", "8,5", "H", "20,00", "BİT", "01.02.2026", "01.02.2028", "A", "0"};
    EXPECT_EQ(textsOf(fresh), expected);

    GoodsLine noLevel;
    noLevel.StokID = "K";
    // An account without a price level gets level 1, hence Fiyat1.
    EXPECT_TRUE(FillLineFromCard(db, noLevel, card, "", kFormat, kToday).ok());
    EXPECT_EQ(noLevel.FiyatNo, 1);
    EXPECT_EQ(GoodsCellText(noLevel, colFiyat, kFormat), "10,00");

    GoodsLine typed = fresh; // re-typing the code keeps quantity, price and batch
    CommitText(typed, colAdet, "3");
    CommitText(typed, colFiyat, "15,00");
    CommitText(typed, colSarj, "Z");
    CommitText(typed, colAdi, "ESKİ AD");
    EXPECT_TRUE(FillLineFromCard(db, typed, card, "2", kFormat, kToday).ok());
    EXPECT_EQ(typed.Adi, "İLAÇ");
    EXPECT_EQ(GoodsCellText(typed, colFiyat, kFormat), "15,00");
    EXPECT_EQ(typed.SarjNo, "Z");
    EXPECT_EQ(GoodsCellText(typed, colTutar, kFormat), "45,00"); // unit price x quantity, without the VAT of "H"
}

// When the code changes from A to B, whatever A's card and purchases had filled in must go, and
// what the user typed must stay. ForgetFilledFromCard gets the old card to tell the two apart, so
// a typed value equal to the filled one counts as filled: "100" equals A's 100,00 and is replaced
// by 250,00, while 120,00 stays.
TEST_F(GoodsEntryDataTest, AnotherItemTakesThePlaceOfWhatWasFilledInForTheFirst)
{
    addCard(db, {"A", "BİRİNCİ", 5, 100, 0, 0, 0, 18, true});
    addCard(db, {"B", "İKİNCİ", 5, 250, 0, 0, 0, 8, false});
    addDocument(db, "C1", false, {{"A", 5, "A-1", "BİT", "01.02.2026", "01.02.2028"}});
    addDocument(db, "C1", false, {{"B", 5, "B-7", "AKAR", "03.03.2026", "03.03.2029"}});
    const StokKarti a = *LoadStock(db, "A").value(), b = *LoadStock(db, "B").value();
    GoodsLine filled;
    filled.StokID = "A";
    EXPECT_TRUE(FillLineFromCard(db, filled, a, "1", kFormat, kToday).ok());
    ASSERT_EQ(GoodsCellText(filled, colFiyat, kFormat), "100,00");
    ASSERT_EQ(filled.SarjNo, "A-1");

    struct Case {
        const char* name;
        int column;          // typed by hand over what was filled in for A (0: nothing)
        const char* typed;
        GridTexts expected;  // once the code is B's
    };
    const Case cases[] = {
        {"all filled in", 0, "", {"", "B", "İKİNCİ", "1", "1", "250,00", "8", "H", "250,00", "AKAR", "03.03.2026", "03.03.2029", "B-7", "0"}},
        {"a typed price", colFiyat, "120,00", {"", "B", "İKİNCİ", "1", "1", "120,00", "8", "H", "120,00", "AKAR", "03.03.2026", "03.03.2029", "B-7", "0"}},
        {"a price typed in another form", colFiyat, "100", {"", "B", "İKİNCİ", "1", "1", "250,00", "8", "H", "250,00", "AKAR", "03.03.2026", "03.03.2029", "B-7", "0"}},
        {"a quantity", colAdet, "4", {"", "B", "İKİNCİ", "4", "1", "250,00", "8", "H", "1.000,00", "AKAR", "03.03.2026", "03.03.2029", "B-7", "0"}},
        // A typed batch stays, with the dates of B's purchases of it (none: today's).
        {"a typed batch", colSarj, "X-9", {"", "B", "İKİNCİ", "1", "1", "250,00", "8", "H", "250,00", "AKAR", "14.12.2026", "14.12.2028", "X-9", "0"}},
        {"a typed pest", colZararli, "KURT", {"", "B", "İKİNCİ", "1", "1", "250,00", "8", "H", "250,00", "KURT", "03.03.2026", "03.03.2029", "B-7", "0"}},
        {"a typed expiry", colMiad, "01.01.2031", {"", "B", "İKİNCİ", "1", "1", "250,00", "8", "H", "250,00", "AKAR", "03.03.2026", "01.01.2031", "B-7", "0"}},
        {"a typed serial", colSeri, "S-5", {"", "B", "İKİNCİ", "1", "1", "250,00", "8", "H", "250,00", "AKAR", "03.03.2026", "03.03.2029", "B-7", "S-5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy for each case, so that no edit carries over to the next.
        GoodsLine line = filled;
        if (c.column)
            CommitText(line, c.column, QString::fromUtf8(c.typed));
        line.StokID = "B";
        // Forgetting has to come before filling: FillLineFromCard keeps any value it finds, so A's
        // price and batch would otherwise remain on B's line.
        EXPECT_TRUE(ForgetFilledFromCard(db, line, a, kFormat, kToday).ok());
        EXPECT_TRUE(FillLineFromCard(db, line, b, "1", kFormat, kToday).ok());
        EXPECT_EQ(textsOf(line), c.expected);
    }
}

TEST_F(GoodsEntryDataTest, AnEarlierFailureLeaksIntoNoLaterLookUp)
{
    // The table does not exist, so the connection has just seen an error. The look-ups after it
    // must report their own outcome and not that one.
    EXPECT_FALSE(db.execute("DELETE FROM tblYok"));
    exec("DELETE FROM tblCariDefter");
    const failure::Result<BatchInfo> info = GetBatchInfo(db, "HİÇ ALINMAMIŞ", "0", kToday); // an item never bought
    EXPECT_EQ(info.error(), "");
    const failure::Result<> deleted = DeleteGoodsDocument(db, 999); // a document that is gone already
    EXPECT_TRUE(deleted.ok()) << deleted.error().toStdString();
}

// The warning needs a balance strictly above the limit: 1000 against 1000 passes, 1000,01 does
// not. An account in credit never exceeds it, and a limit of 0 means no limit, just as a missing
// one does.
TEST_F(GoodsEntryDataTest, CreditLimitWarnsOnlyAnAccountThatOwesMore)
{
    struct Case {
        double balance;
        std::optional<double> limit;
        bool warned;
    } cases[] = {
        {1000, 1000, false}, {1000.01, 1000, true}, {-1500, 1000, false}, {5000, 0, false}, {5000, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        const std::optional<dao::Currency> limit = c.limit ? std::optional(money(*c.limit)) : std::nullopt;
        EXPECT_EQ(OverCreditLimit(money(c.balance), limit), c.warned);
    }
    // The text is compared to the letter, with its double spaces and the closing carriage return.
    EXPECT_EQ(CreditWarningText(money(1000), kFormat),
              "-Bu müşteri hakkı olan 1.000,00 bakiye sınırını geçmiş durumdadır.  Bu müşterin daha fazla işlem yapılmasına "
              "izin verilemez...  \r");
}

// The sale is 12 x 10 = 120 on the debit side. On the credit side the purchase is 2 x 5 = 10 plus
// 18% VAT, 11,80, and the payment adds 50.
TEST_F(GoodsEntryDataTest, EarlierMovementsAndTheirTotals)
{
    addCard(db, {"K", "İLAÇ"});
    addDocument(db, "C1", true, {{"K", 12, "A", nullptr, nullptr, nullptr, 10}}, "2026-02-01");
    // Stored second but dated first, so that the row order shows sorting by date and not by
    // number.
    addDocument(db, "C1", false, {{"K", 2, "A", nullptr, nullptr, nullptr, 5, false}}, "2026-01-01");
    exec("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Iskonto, Cikis, Tipi) VALUES ('2026-03-01', 'C1', ?, 0, 0, 0)",
         {QVariant::fromValue(money(50))});

    const failure::Result<EarlierMovements> read = ReadEarlierMovements(db, "C1");
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EarlierMovements m = read.value();
    EXPECT_EQ(m.rows.recordCount(), 3);
    EXPECT_EQ(m.rows.value("mIslem").asString(), "İLAÇ"); // in date order
    EXPECT_EQ(m.borc, money(120));
    EXPECT_EQ(m.alacak, money(11.8 + 50));
    // Sale and purchase quantities are added, 12 + 2, not set against each other.
    EXPECT_EQ(m.adet, 14.0); // the plain sum

    m = ReadEarlierMovements(db, "NONE").value();
    EXPECT_EQ(m.rows.recordCount(), 0);
    // Without movements the totals have no value at all, which is different from a total of 0.
    EXPECT_FALSE(m.borc);
    EXPECT_FALSE(m.adet);
}

TEST_F(GoodsEntryDataTest, StoredDocumentReadBackForCorrection)
{
    // This relies on no document being stored yet; the first number is then 1.
    EXPECT_EQ(GetNextHareketID(db).value(), 1);
    addCard(db, {"K", "İLAÇ"});
    // No card is added for "GONE", so the second line shows what reading does with a missing one:
    // the line is kept, its name is empty.
    const int id = addDocument(db, "C7", true, {{"K", 2, "A", "BİT", "01.02.2026", "01.02.2028", 12.5, false}, {"GONE", 1}});
    EXPECT_EQ(GetNextHareketID(db).value(), id + 1);

    const StoredDocument d = ReadStoredDocument(db, id).value();
    ASSERT_TRUE(d.found);
    EXPECT_EQ(d.CariID, "C7");
    ASSERT_EQ(d.lines.size(), 2u);
    const GoodsLine first = LineOfStored(d.lines[0], kFormat);
    EXPECT_EQ(first.Adet.value, 2.0);
    // A stored quantity is shown in the money format, "2,00", unlike the plain "1" of a newly
    // filled line. The amount is 2 x 12,50 without VAT.
    const GridTexts expected = {"", "K", "İLAÇ", "2,00", "1", "12,50", "18", "H", "25,00", "BİT", "01.02.2026", "01.02.2028", "A", "0"};
    EXPECT_EQ(textsOf(first), expected);
    EXPECT_EQ(d.lines[1].StokID, "GONE");
    EXPECT_EQ(d.lines[1].Adi, ""); // the card no longer exists
    // An unknown number is an answer with found unset, not an error.
    EXPECT_FALSE(ReadStoredDocument(db, 99).value().found);
}

// A stored line comes back with every value it had: the money format only shows it, and passing
// through its cells or editing another one stores it as it was.
TEST_F(GoodsEntryDataTest, AStoredLineKeepsEveryDecimal)
{
    addCard(db, {"K", "İLAÇ"});
    const int id = addDocument(db, "C7", true, {{"K", 3.33335, "A", nullptr, nullptr, nullptr, 12.3456}});
    GoodsLine line = LineOfStored(ReadStoredDocument(db, id).value().lines.at(0), kFormat);
    EXPECT_EQ(GoodsCellText(line, colAdet, kFormat), "3,33");
    EXPECT_EQ(GoodsCellText(line, colFiyat, kFormat), "12,35");
    // The product uses the full values, about 41,152; the shown texts 12,35 x 3,33 would give
    // 41,13.
    EXPECT_EQ(GoodsCellText(line, colTutar, kFormat), "41,15"); // 12,3456 x 3,33335
    // The empty card does no harm because the level is reported as unchanged, so no price is taken
    // from it.
    RepriceLine(line, StokKarti{}, false, kFormat); // the price cell passed through
    CommitText(line, colKdv, "8");
    const MalHareketAltKaydi stored = StoredValuesOf(line, kToday);
    EXPECT_EQ(stored.Adet, 3.33335);
    // The raw value counts ten-thousandths, so 123456 is 12,3456 and nothing was lost to the shown
    // 12,35.
    EXPECT_EQ(stored.Fiyat, dao::Currency::fromRaw(123456));
    EXPECT_EQ(GoodsCellText(line, colFiyat, kFormat), "12,35");

    // A price typed is stored as the money format shows it.
    CommitText(line, colFiyat, "1,2345");
    // Here the price was typed, so leaving the cell does round it: 1,2345 becomes 1,23.
    RepriceLine(line, StokKarti{}, false, kFormat);
    EXPECT_EQ(StoredValuesOf(line, kToday).Fiyat, money(1.23));
}

// "TUTARI" is unit price x quantity whatever the VAT; the totals count the line as the books do.
TEST_F(GoodsEntryDataTest, TheLineAmountIsPriceTimesQuantity)
{
    for (const bool dahil : {true, false}) {
        SCOPED_TRACE(dahil ? "D" : "H");
        GoodsLine line = lineOf(2, 100, 18, dahil);
        UpdateLineTotal(line, kFormat);
        EXPECT_EQ(GoodsCellText(line, colTutar, kFormat), "200,00");
        // With VAT included the gross is the same 200; otherwise 18% comes on top, 200 + 36 = 236.
        EXPECT_EQ(SumLines({line}).brut, money(dahil ? 200 : 236));
    }
}

// Fields left empty on the line are given placeholders only in the values to be stored: the pest
// text, "0" for batch and serial, today and today plus two years for the dates. A field with a
// value goes through as it is.
TEST_F(GoodsEntryDataTest, StoredValuesFillPlaceholders)
{
    GoodsLine line = lineOf(2, 10, 18, false);
    MalHareketAltKaydi r = StoredValuesOf(line, kToday);
    EXPECT_EQ(r.Zararli, "BELİRTİLMEMİŞ");
    EXPECT_EQ(r.SarjNo, "0");
    EXPECT_EQ(r.SeriNo, "0");
    EXPECT_EQ(r.ImalTarihi, "14.12.2026");
    EXPECT_EQ(r.Miadi, "14.12.2028");
    EXPECT_FALSE(r.KDVDahil);
    EXPECT_EQ(r.Fiyat, money(10));
    line.Miadi = "01.06.2027";
    line.SarjNo = "S1";
    r = StoredValuesOf(line, kToday);
    EXPECT_EQ(r.Miadi, "01.06.2027");
    EXPECT_EQ(r.SarjNo, "S1");
}

} // namespace
