/*
 * Runs saves, edits, deletions, price lookups and print lines of StoksuzBelge documents against a
 * company database, and checks the line-entry rules without one. In the fixture tests, belge
 * builds a document in memory, save hands it to the engine, and lines, downPayments, balance and
 * count read the result back for comparison. A document spreads over a header table, a line table
 * and, when something is paid at once, a row in tblCariHareket, so most tests look at more than
 * one of these. Expected numbers such as 1, 2 or 3 rely on every test starting with no documents
 * stored.
 */
#include "tests/accounts/AccountData.h"
#include "tests/support/EngineFixture.h"

#include "accounts/mdlCalculatings.h"
#include "goods/mdlStoksuzHareket.h"
#include "platform/dao/Dates.h"

using account_test::money;
using dao::Currency;

namespace {

Currency tl(double amount)
{
    return Currency::fromDouble(amount);
}

class StoksuzEngineTest : public testing_engine::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because addAccount already writes through db.
        CompanyDatabaseTest::SetUp();
        account_test::addAccount(db, QStringLiteral("C1"), QStringLiteral("ALİ VELİ"));
        account_test::addAccount(db, QStringLiteral("C2"), QStringLiteral("AYŞE YILMAZ"));
    }

    // Builds a document for C1 with cash box 1 and a due date 30 days after its date, so the
    // default 10 March falls due on 9 April. The total is derived from the lines, while the down
    // payment is taken as given and is not tied to the payment type.
    StoksuzBelge belge(bool cikis, const QString& odemeTipi, double pesinat, std::vector<StoksuzAltKaydi> lines,
                       const QDate& tarih = QDate(2026, 3, 10))
    {
        StoksuzBelge b;
        b.CariID = QStringLiteral("C1");
        b.KasaID = 1;
        b.Tarih = tarih;
        b.Vade = tarih.addDays(30);
        b.Referans = QStringLiteral("REF-1");
        // The line break is deliberate: the header stores it as two spaces, while the down-payment
        // row keeps it unchanged.
        b.Aciklama = QStringLiteral("İLK\r\nSATIŞ");
        b.Cikis = cikis;
        b.OdemeTipi = odemeTipi;
        // The total must be summed before lines is moved into the document below, since the
        // vector's contents are gone after that.
        for (const StoksuzAltKaydi& l : lines)
            b.Tutar += Currency::product(l.Fiyat, l.Adet);
        b.Pesinat = tl(pesinat);
        b.lines = std::move(lines);
        return b;
    }

    // An id of 0 stores a new document and returns the number it was given; any other id edits
    // that document. It is meant for saves that should succeed, so tests expecting a failure call
    // SaveStoksuzHareket themselves.
    qint32 save(const StoksuzBelge& b, qint32 id = 0)
    {
        const failure::Result<qint32> r = SaveStoksuzHareket(db, b, id);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.value();
    }

    // The down-payment rows as "Tipi Tarih TahsilatTarihi CariID Miktar Durumu Cikis KasaID Aciklama".
    QStringList downPayments()
    {
        QStringList out;
        // Ordering by HareketID puts a row written later at the end, which is how the edit test
        // sees that the down payment was written anew.
        dao::Query q = db.query(QStringLiteral("SELECT Tipi, Tarih, TahsilatTarihi, CariID, Miktar, Durumu, Cikis, KasaID, Aciklama"
                                               " FROM tblCariHareket ORDER BY HareketID"));
        while (q.next()) {
            QStringList f;
            // The bound matches the nine selected columns, and index 4 is Miktar, the one column
            // shown as money: 1234.5 becomes 1.234,50. An empty value leaves nothing between its
            // bars.
            for (int i = 0; i < 9; ++i)
                f << (i == 4 ? dao::formatAmount(q.value(i).asCurrency(), QStringLiteral("##,##0.00")) : q.value(i).asString());
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }

    // Goes through ReadStoksuzBelge rather than the line table, so a deleted document gives an
    // empty list.
    QStringList lines(qint32 id)
    {
        QStringList out;
        const StoredStoksuzBelge stored = ReadStoksuzBelge(db, id).value();
        for (const StoksuzAltKaydi& l : stored.belge.lines)
            out << QStringLiteral("%1 x %2 @ %3").arg(l.Adi, dao::plainNumber(l.Adet),
                                                     dao::formatAmount(l.Fiyat, QStringLiteral("##,##0.00")));
        return out;
    }

    // Balance of C1 over an open date range. A sale raises it and money collected lowers it, with
    // purchases working the other way, so a negative result means the dealer owes C1.
    Currency balance()
    {
        const failure::Result<CariBakiyeSonucu> r = CalcCariBalance(db, QStringLiteral("C1"), kAcikBaslangic, kAcikBitis, false, false);
        EXPECT_TRUE(r.ok()) << r.error().toStdString();
        return r.value().Bakiye;
    }

    int count(const QString& table)
    {
        return int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).asLong());
    }

    // Makes the line insert fail for an item of this name, part-way through a save.
    void breakLinesNamed(const QString& name)
    {
        // ABORT undoes only the failing insert and leaves an open transaction as it is. Rows
        // written earlier in the same save therefore disappear only if the save itself rolls back.
        // The trigger stays in place for the rest of the test.
        exec(QStringLiteral("CREATE TRIGGER bozuk BEFORE INSERT ON tblStoksuzHareketAlt WHEN NEW.Adi = '%1'"
                            " BEGIN SELECT RAISE(ABORT, 'satır yazılamadı'); END")
                 .arg(name));
    }
};

TEST_F(StoksuzEngineTest, OpenAccountSaleStoresHeaderAndLinesWithoutDownPayment)
{
    EXPECT_EQ(GetNextStoksuzHareketID(db).value(), 1);
    const qint32 first = save(belge(true, QStringLiteral("AÇIK HESAP"), 0, {{"TOHUM", 3, tl(12.5)}, {"NAYLON", 2, tl(40)}}));
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(downPayments().isEmpty());
    const StoredStoksuzBelge stored = ReadStoksuzBelge(db, first).value();
    ASSERT_TRUE(stored.found);
    EXPECT_EQ(stored.belge.CariID, "C1");
    EXPECT_EQ(stored.belge.KasaID, 1);
    EXPECT_EQ(stored.belge.Tarih, QDate(2026, 3, 10));
    EXPECT_EQ(stored.belge.Vade, QDate(2026, 4, 9));
    EXPECT_EQ(stored.belge.Referans, "REF-1");
    EXPECT_EQ(stored.belge.Aciklama, "İLK  SATIŞ"); // the header keeps no line breaks
    EXPECT_TRUE(stored.belge.Cikis);
    EXPECT_EQ(stored.belge.OdemeTipi, "AÇIK HESAP");
    // 3 x 12,50 plus 2 x 40,00 is 117,50, and with nothing paid the whole sum stays on the
    // account.
    EXPECT_EQ(stored.belge.Tutar, tl(117.5));
    EXPECT_EQ(stored.belge.Pesinat, Currency());
    EXPECT_EQ(lines(first), (QStringList{"TOHUM x 3 @ 12,50", "NAYLON x 2 @ 40,00"}));
    EXPECT_EQ(balance(), tl(117.5));

    EXPECT_EQ(save(belge(true, QStringLiteral("AÇIK HESAP"), 0, {{"TOHUM", 1, tl(10)}})), 2);
}

TEST_F(StoksuzEngineTest, DownPaymentRowFollowsTheKindOfDocument)
{
    // A cash sale is paid in full at once; a purchase's down payment is money the dealer pays.
    save(belge(true, QStringLiteral("NAKİT"), 1234.5, {{"GÜBRE", 1, tl(1234.5)}}));
    StoksuzBelge purchase = belge(false, QStringLiteral("AÇIK HESAP"), 50, {{"ÇUVAL", 10, tl(20)}}, QDate(2026, 3, 11));
    // With no cash box chosen, the down-payment row below shows KasaID 0.
    purchase.KasaID.reset();
    purchase.Aciklama = QStringLiteral("ALIŞ");
    const qint32 id = save(purchase);
    // Cikis in the money row is the reverse of the document's: the sale brings money in and gives
    // 0, the purchase pays money out and gives 1. Durumu changes along with it.
    EXPECT_EQ(downPayments(), (QStringList{"0|2026-03-10|2026-03-10|C1|1.234,50|TAHSİL EDİLDİ|0|1|İLK\r\nSATIŞ",
                                           "0|2026-03-11|2026-03-11|C1|50,00|ÖDEME YAPILDI|1|0|ALIŞ"}));
    const StoredStoksuzBelge stored = ReadStoksuzBelge(db, id).value();
    EXPECT_FALSE(stored.belge.Cikis);
    EXPECT_FALSE(stored.belge.KasaID.has_value() && *stored.belge.KasaID != 0) << "no cash box chosen, none stored";
    EXPECT_EQ(stored.belge.Pesinat, tl(50));
    // Sale 1.234,50 paid in full; purchase 200 of which 50 paid: the dealer owes 150.
    EXPECT_EQ(balance(), tl(-150));
}

TEST_F(StoksuzEngineTest, EditReplacesLinesAndDownPaymentAndKeepsTheNumber)
{
    const qint32 id = save(belge(true, QStringLiteral("AÇIK HESAP"), 30, {{"TOHUM", 3, tl(10)}, {"NAYLON", 1, tl(70)}}));
    // Another collection of the same amount on another day is not the document's down payment.
    account_test::addMoney(db, QStringLiteral("C1"), QDate(2026, 3, 12), 0, false, 30, 0.0, QStringLiteral("TAHSİL EDİLDİ"));
    // The sale is 3 x 10 + 70 = 100, less its own down payment of 30 and the separate collection
    // of 30.
    EXPECT_EQ(balance(), tl(40));

    StoksuzBelge edited = belge(true, QStringLiteral("AÇIK HESAP"), 45, {{"TOHUM", 5, tl(10)}});
    edited.KasaID.reset(); // the box left empty: the document keeps its cash box
    // An empty due date does not clear the stored one. It reads back as 9 April, which is both the
    // earlier value and the document date plus 30 days.
    edited.Vade = QDate();
    EXPECT_EQ(save(edited, id), id);
    EXPECT_EQ(count(QStringLiteral("tblStoksuzHareketUst")), 1);
    EXPECT_EQ(lines(id), (QStringList{"TOHUM x 5 @ 10,00"}));
    // The separate collection now comes first because the edited down payment is a new row. That
    // row has KasaID 0 even though the header keeps cash box 1.
    EXPECT_EQ(downPayments(), (QStringList{"0|2026-03-12||C1|30,00|TAHSİL EDİLDİ|0|0|",
                                           "0|2026-03-10|2026-03-10|C1|45,00|TAHSİL EDİLDİ|0|0|İLK\r\nSATIŞ"}));
    const StoredStoksuzBelge stored = ReadStoksuzBelge(db, id).value();
    EXPECT_EQ(stored.belge.KasaID, 1);
    EXPECT_EQ(stored.belge.Vade, QDate(2026, 4, 9));
    EXPECT_EQ(stored.belge.Pesinat, tl(45));
    EXPECT_EQ(balance(), tl(50 - 45 - 30));

    // Without a down payment now, the earlier one goes.
    EXPECT_EQ(save(belge(true, QStringLiteral("AÇIK HESAP"), 0, {{"TOHUM", 5, tl(10)}}), id), id);
    EXPECT_EQ(downPayments(), (QStringList{"0|2026-03-12||C1|30,00|TAHSİL EDİLDİ|0|0|"}));
}

TEST_F(StoksuzEngineTest, AFailingSaveLeavesNothingOfIt)
{
    breakLinesNamed(QStringLiteral("BOZUK"));
    failure::Result<qint32> r =
        SaveStoksuzHareket(db, belge(true, QStringLiteral("NAKİT"), 100, {{"TOHUM", 1, tl(50)}, {"BOZUK", 1, tl(50)}}));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("satır yazılamadı")) << r.error().toStdString();
    EXPECT_EQ(count(QStringLiteral("tblStoksuzHareketUst")), 0);
    EXPECT_EQ(count(QStringLiteral("tblStoksuzHareketAlt")), 0);
    EXPECT_EQ(count(QStringLiteral("tblCariHareket")), 0);

    // An edit that fails keeps the stored lines and down payment as they were.
    const qint32 id = save(belge(true, QStringLiteral("AÇIK HESAP"), 20, {{"TOHUM", 2, tl(25)}}));
    // The edit changes the lines and the down payment together, so both must return to their
    // earlier state when its second line fails.
    r = SaveStoksuzHareket(db, belge(true, QStringLiteral("AÇIK HESAP"), 35, {{"NAYLON", 1, tl(5)}, {"BOZUK", 1, tl(1)}}), id);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(lines(id), (QStringList{"TOHUM x 2 @ 25,00"}));
    EXPECT_EQ(downPayments(), (QStringList{"0|2026-03-10|2026-03-10|C1|20,00|TAHSİL EDİLDİ|0|1|İLK\r\nSATIŞ"}));
    EXPECT_EQ(ReadStoksuzBelge(db, id).value().belge.Pesinat, tl(20));

    // A document that is no longer stored is not stored again under its number.
    r = SaveStoksuzHareket(db, belge(true, QStringLiteral("AÇIK HESAP"), 0, {{"TOHUM", 1, tl(1)}}), 99);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Düzeltilecek belge artık kayıtlı değil.");
    EXPECT_EQ(count(QStringLiteral("tblStoksuzHareketUst")), 1);
}

TEST_F(StoksuzEngineTest, DeleteRemovesHeaderLinesAndDownPaymentOnly)
{
    const qint32 keep = save(belge(true, QStringLiteral("AÇIK HESAP"), 0, {{"TOHUM", 1, tl(10)}}));
    const qint32 gone = save(belge(true, QStringLiteral("NAKİT"), 60, {{"NAYLON", 2, tl(30)}}));
    // Same day and same amount as the down payment of the document to be deleted; the account is
    // what tells them apart.
    account_test::addMoney(db, QStringLiteral("C2"), QDate(2026, 3, 10), 0, false, 60, 0.0, QStringLiteral("TAHSİL EDİLDİ"));

    const failure::Result<bool> r = DeleteStoksuzHareket(db, gone);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_TRUE(r.value());
    EXPECT_FALSE(ReadStoksuzBelge(db, gone).value().found);
    EXPECT_TRUE(lines(gone).isEmpty());
    EXPECT_EQ(lines(keep), (QStringList{"TOHUM x 1 @ 10,00"}));
    EXPECT_EQ(downPayments(), (QStringList{"0|2026-03-10||C2|60,00|TAHSİL EDİLDİ|0|0|"}));
    EXPECT_EQ(balance(), tl(10));

    // Deleting a missing document is not an error: the call succeeds and returns false.
    const failure::Result<bool> again = DeleteStoksuzHareket(db, gone); // nothing left to remove
    EXPECT_TRUE(again.ok());
    EXPECT_FALSE(again.value());
}

TEST_F(StoksuzEngineTest, LastPriceComesFromTheLatestDocument)
{
    save(belge(true, QStringLiteral("AÇIK HESAP"), 0, {{"TOHUM", 1, tl(12.5)}}, QDate(2026, 3, 10)));
    // Saved later but dated earlier, so the price of 9 would win if the highest document number
    // decided instead of the date.
    save(belge(true, QStringLiteral("AÇIK HESAP"), 0, {{"TOHUM", 1, tl(9)}}, QDate(2026, 1, 5)));
    // A purchase supplies a last price just as a sale does.
    save(belge(false, QStringLiteral("AÇIK HESAP"), 0, {{"NAYLON", 1, tl(3)}}, QDate(2026, 4, 1)));
    // Adds a line without a price to document 3, the third one saved above. An item known without
    // a price gives zero, whereas a name that matches no line in full, such as TOH, gives no
    // value.
    exec(QStringLiteral("INSERT INTO tblStoksuzHareketAlt (HareketID, Adi, Adet) VALUES (3, 'FİYATSIZ', 1)"));
    EXPECT_EQ(FindLastPrice(db, QStringLiteral("TOHUM")).value(), tl(12.5));
    EXPECT_EQ(FindLastPrice(db, QStringLiteral("NAYLON")).value(), tl(3));
    EXPECT_EQ(FindLastPrice(db, QStringLiteral("FİYATSIZ")).value(), Currency());
    EXPECT_EQ(FindLastPrice(db, QStringLiteral("TOH")).value(), std::nullopt);
}

TEST_F(StoksuzEngineTest, PrintLinesCarryQuantityTimesPrice)
{
    const qint32 id = save(belge(true, QStringLiteral("AÇIK HESAP"), 0, {{"TOHUM", 3, tl(12.5)}, {"NAYLON", 0.5, tl(3.33)}}));
    const PrintLines printed = StoksuzPrintLines(db, id).value();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].Adi, "TOHUM");
    EXPECT_EQ(printed[0].Tutar, tl(37.5));
    EXPECT_EQ(printed[1].Adet, 0.5);
    // 0,5 x 3,33 is kept as 1,665 and not rounded to two decimals.
    EXPECT_EQ(printed[1].Tutar, tl(1.665));
}

TEST(StoksuzLineRules, CommitsAndTotals)
{
    const QString two = QStringLiteral("##,##0.00");
    // Each case commits a typed text to one column and compares the cell shown afterwards. An
    // unreadable or empty quantity falls back to 1, an unreadable price to 0. A valid quantity
    // keeps its typed form, while a price is rewritten in the given format, so 1,2345 shows as
    // 1,23.
    struct Case {
        int column;
        const char* typed;
        const char* format;
        const char* committed;
    } const cases[] = {
        {colStkMiktar, "abc", "##,##0.00", "1,00"}, {colStkMiktar, "", "##,##0.00", "1,00"},
        {colStkMiktar, "2", "##,##0.00", "2"},      {colStkFiyat, "abc", "##,##0.00", "0,00"},
        {colStkFiyat, "1,2345", "##,##0.00", "1,23"}, {colStkFiyat, "12,5", "##,##0.000", "12,500"},
        {colStkAdi, "tohum", "##,##0.00", "tohum"},
    };
    for (const Case& c : cases) {
        StoksuzLine line;
        CommitStoksuzText(line, c.column, QString::fromUtf8(c.typed), QString::fromLatin1(c.format));
        EXPECT_EQ(StoksuzCellText(line, c.column, QString::fromLatin1(c.format)), c.committed) << c.column << " " << c.typed;
    }
    const auto amount = [&two](double adet, double fiyat) {
        const StoksuzLine line{"", LineNumber::plain(adet), LineAmount::plain(tl(fiyat)), {}};
        return StoksuzLineAmount(line, two).text(two);
    };
    EXPECT_EQ(amount(3, 1.23), "3,69");
    EXPECT_EQ(amount(1, 0), "0,00");
    EXPECT_EQ(amount(3, 0.555), "1,67"); // 1,665 rounded half away

    // The totals stop at the first line that is not complete; the save stops at the first without a name.
    const auto line = [](const char* adi, double adet, std::optional<double> fiyat) {
        // Without a price, both Fiyat and Tutar stay empty, which makes the line incomplete for
        // the totals.
        StoksuzLine l{QString::fromUtf8(adi), LineNumber::plain(adet), {}, {}};
        if (fiyat) {
            l.Fiyat = LineAmount::plain(tl(*fiyat));
            l.Tutar = LineAmount::plain(tl(adet * *fiyat));
        }
        return l;
    };
    // The totals take TOHUM and NAYLON, 1,5 + 1 pieces and 15 + 2,50 in money, then stop at İP, so
    // ÇUVAL is not counted. The save goes on through İP and ÇUVAL and stops at the nameless row,
    // leaving KAZMA out although it has a name.
    const std::vector<StoksuzLine> grid = {
        line("TOHUM", 1.5, 10), line("NAYLON", 1, 2.5), line("İP", 1, std::nullopt),
        line("ÇUVAL", 2, 1),    StoksuzLine{},           line("KAZMA", 1, 5),
    };
    const StoksuzTotals t = SumStoksuzLines(grid);
    EXPECT_FLOAT_EQ(t.adet, 2.5f);
    EXPECT_EQ(t.tutar, tl(17.5));
    const std::vector<StoksuzAltKaydi> stored = StoksuzLinesOf(grid);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[2].Fiyat, Currency()); // an empty price is stored as 0
    EXPECT_EQ(stored[3].Adi, "ÇUVAL");

    // A typed quantity counts as the money value of its text: the fifth decimal rounds it half up.
    StoksuzLine typed = line("TOHUM", 1, 1);
    // Rounded to four decimals, 3,33335 becomes 3,3334.
    CommitStoksuzText(typed, colStkMiktar, QStringLiteral("3,33335"), two);
    EXPECT_FLOAT_EQ(SumStoksuzLines({typed}).adet, 3.3334f);

    // A full grid has no nameless row to stop at, so both functions must end at the last row. At
    // 1,00 a row, the total of 250 also fixes the number of rows.
    std::vector<StoksuzLine> full(kStoksuzRows, line("X", 1, 1));
    EXPECT_EQ(StoksuzLinesOf(full).size(), size_t(kStoksuzRows));
    EXPECT_EQ(SumStoksuzLines(full).tutar, tl(250));
}

} // namespace
