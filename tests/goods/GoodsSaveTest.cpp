// The confirmation's checks, the goods save and the document delete, on a company database.

#include "tests/goods/GoodsData.h"
#include "tests/support/EngineFixture.h"

#include "accounts/mdlCalculatings.h"
#include "goods/mdlHareketKaydet.h"
#include "platform/dao/Dates.h"

#include <sqlite3.h>

using namespace goods_test;

namespace {

dao::Currency money(double v)
{
    return dao::Currency::fromDouble(v);
}

// A grid line as the dealer types it into the entry screen, cell by cell.
GoodsLine gridLine(const QString& code, const QString& name, const QString& adet, const QString& fiyat, const QString& kdv = "18",
                   const QString& kd = "D", const QString& sarj = {})
{
    GoodsLine l;
    const std::pair<int, QString> cells[] = {{colKod, code}, {colAdi, name}, {colAdet, adet}, {colFiyatNo, "1"},
                                             {colFiyat, fiyat}, {colKdv, kdv}, {colKD, kd}, {colSarj, sarj}};
    // Cells are committed in the array's order, the code first, so the later cells land on a line
    // that already has its code. An empty batch is committed too; the first test finds such a line
    // stored with SarjNo "0".
    for (const auto& [column, text] : cells)
        CommitText(l, column, text);
    return l;
}

// Adds to the engine fixture a company with two cards, one account and two stored documents. Those
// documents take the numbers 1 and 2, so the first one a test saves is number 3. They bring no
// down payment with them: tblCariHareket starts empty, and several tests count on that.
class GoodsSaveTest : public testing_engine::CompanyDatabaseTest {
protected:
    void SetUp() override
    {
        CompanyDatabaseTest::SetUp();
        addCard(db, {"8690001", "ZEHİR", 8, 10, 20, 30, 40, 18, true});
        addCard(db, {"8690002", "GÜBRE", 4, 5, 6, 7, 8, 8, false});
        addAccount(db, "C1", "ALİ VELİ");
        // Batch A of ZEHİR: 5 bought, 3 sold; batch B: 3 bought.
        addDocument(db, "TEDARİK", false, {{"8690001", 5, "A"}, {"8690001", 3, "B"}}, "2026-01-05");
        // Leaves 5 - 3 = 2 of batch A on hand beside the 3 of B; the stock cases further down are
        // built on these two figures. Another document added here would shift both them and the
        // document numbers the tests expect.
        addDocument(db, "C1", true, {{"8690001", 3, "A"}}, "2026-01-06");
    }

    GoodsDocumentInput sale(std::vector<GoodsLine> lines, int odeme = OdemeAcikHesap, double pesinat = 0)
    {
        GoodsDocumentInput d;
        d.CariID = "C1";
        d.satis = true;
        d.odemeTipi = odeme;
        d.Tarih = d.IrsaliyeTarihi = QDate(2026, 12, 14);
        // A month after the document's own date, so the cash test can tell a due date that was set
        // back to 2026-12-14 from one merely passed through.
        d.Vade = QDate(2027, 1, 14);
        d.FaturaNo = d.IrsaliyeNo = "7";
        d.Donum = "20";
        d.Urun = "PAMUK";
        d.Pesinat = money(pesinat);
        d.KasaAdi = "MERKEZ KASA";
        d.DepoAdi = "MERKEZ DEPO";
        d.Aciklama = "İLK SATIŞ\r\nTESLİM EDİLDİ";
        d.lines = std::move(lines);
        d.today = QDate(2026, 12, 14);
        return d;
    }

    qint64 count(const QString& sql, const dao::Params& params = {}) { return db.scalar(sql, params).asLong(); }
    dao::Currency balance(const QString& code = "C1")
    {
        return CalcCariBalance(db, code, QDate(1899, 12, 29), QDate(2050, 1, 1), false, false).value().Bakiye;
    }
};

TEST_F(GoodsSaveTest, NewCashSaleStoresHeaderLinesAndItsGrandTotalAsDownPayment)
{
    const auto lines = std::vector<GoodsLine>{gridLine("8690001", "ZEHİR", "2", "59,00"), gridLine("8690002", "GÜBRE", "1,5", "10,00", "8", "H")};
    GoodsDocumentInput d = sale(lines, OdemeNakit, 1); // a stale typed amount: cash books the grand total
    d.IskontoOrani = 10;
    const dao::Currency before = balance();
    const failure::Result<GoodsSaveResult> r = SaveGoodsDocument(db, d);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().HareketID, 3);

    // By hand: ZEHİR 59,00 with 18 % VAT in it is 50,00 net, 45,00 after the discount, 53,10 with its VAT,
    // 106,20 for two; GÜBRE 10,00 without VAT is 9,00 after the discount, 9,72 with 8 % VAT, 14,58 for 1,5.
    const dao::Currency total = money(120.78);
    EXPECT_EQ(r.value().Pesinat, total);
    const GoodsDocumentFigures f = DocumentFigures(lines, 10);
    // Gross is 2 x 50,00 + 1,5 x 10,00 = 115,00 and a tenth of it 11,50. VAT is taken after the
    // discount: 106,20 - 90,00 = 16,20 for ZEHİR and 14,58 - 13,50 = 1,08 for GÜBRE, 17,28
    // together. 115,00 - 11,50 + 17,28 gives the 120,78 returned as down payment.
    EXPECT_EQ(f.curBrut, money(115));
    EXPECT_EQ(f.curIskonto, money(11.5));
    EXPECT_EQ(f.curKdv, money(17.28));
    EXPECT_EQ(f.curGenelToplam, total);
    // The account owes the document and has paid it in full: its balance does not move.
    EXPECT_EQ(balance(), before);

    dao::Query h = db.query("SELECT CariID, Vade, Tarih, Cikis, OdemeTipi, Pesinat, Aciklama, KasaID, DepoID, PesinatID, Donum "
                            "FROM tblMalHareketUst WHERE HareketID = 3");
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(1).asDate(), QDate(2026, 12, 14)) << "cash: due on its own date";
    EXPECT_TRUE(h.value(3).asBool());
    EXPECT_EQ(h.value(4).asString(), "NAKİT");
    EXPECT_EQ(h.value(5).asCurrency(), total);
    EXPECT_EQ(h.value(6).asString(), "İLK SATIŞ  TESLİM EDİLDİ");
    EXPECT_EQ(h.value(7).asInt(), 1);
    EXPECT_EQ(h.value(8).asInt(), 1);
    EXPECT_EQ(h.value(10).asString(), "20");

    // PesinatID, column 9 of the header query, holds the key of the movement booked for the down
    // payment. Reading the movement through it checks the link as well as the row.
    dao::Query m = db.query("SELECT Miktar, Durumu, Cikis, Tipi, Kasasiz, Aciklama, Tarih, TahsilatTarihi FROM tblCariHareket WHERE HareketID = ?",
                            {h.value(9).asLong()});
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).asCurrency(), total);
    EXPECT_EQ(m.value(1).asString(), "TAHSİL EDİLDİ");
    EXPECT_FALSE(m.value(2).asBool());
    EXPECT_EQ(m.value(3).asInt(), 0);
    EXPECT_EQ(m.value(5).asString(), "İLK SATIŞ\r\nTESLİM EDİLDİ") << "the movement keeps the line breaks";
    EXPECT_EQ(m.value(7).asDate(), QDate(2026, 12, 14));

    dao::Query l = db.query("SELECT StokID, Adet, Fiyat, KDVDahil, Zararli, ImalTarihi, Miadi, SarjNo, SeriNo FROM tblMalHareketAlt "
                            "WHERE HareketID = 3 ORDER BY HareketAltID");
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).asString(), "8690001");
    EXPECT_EQ(l.value(2).asCurrency(), money(59));
    EXPECT_TRUE(l.value(3).asBool());
    EXPECT_EQ(l.value(4).asString(), "BELİRTİLMEMİŞ");
    // No dates were typed in the line. Manufacture becomes 14.12.2026, here both the document's
    // date and the input's today, and expiry falls two years later.
    EXPECT_EQ(l.value(5).asString(), "14.12.2026");
    EXPECT_EQ(l.value(6).asString(), "14.12.2028");
    EXPECT_EQ(l.value(7).asString(), "0");
    EXPECT_EQ(l.value(8).asString(), "0");
    ASSERT_TRUE(l.next());
    EXPECT_DOUBLE_EQ(l.value(1).asDouble(), 1.5);
    EXPECT_FALSE(l.next());
}

TEST_F(GoodsSaveTest, DownPaymentMovementByPaymentType)
{
    struct Case {
        const char* name;
        bool satis;
        int odeme;
        double pesinat;
        int movements;
        const char* durumu;
    };
    // The cheque and bond cases carry a typed amount of 50 and still expect no movement: with
    // those payment types the save does not book the amount in Pesinat.
    const Case cases[] = {
        {"open account without down payment", true, OdemeAcikHesap, 0, 0, nullptr},
        {"open account sale with down payment", true, OdemeAcikHesap, 50, 1, "TAHSİL EDİLDİ"},
        {"open account purchase with down payment", false, OdemeAcikHesap, 50, 1, "ÖDEME YAPILDI"},
        {"cheque", true, OdemeCek, 50, 0, nullptr},
        {"bond", true, OdemeSenet, 50, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Movements are cleared before each case so that the count below belongs to that case
        // alone. The headers are left to pile up, which is why the purchase check looks its header
        // up by the returned number.
        exec("DELETE FROM tblCariHareket");
        GoodsDocumentInput d = sale({gridLine("8690001", "ZEHİR", "1", "118,00")}, c.odeme, c.pesinat);
        d.satis = c.satis;
        const failure::Result<GoodsSaveResult> r = SaveGoodsDocument(db, d);
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        ASSERT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), c.movements);
        if (c.movements) {
            dao::Query m = db.query("SELECT Miktar, Durumu, Cikis FROM tblCariHareket");
            ASSERT_TRUE(m.next());
            EXPECT_EQ(m.value(0).asCurrency(), money(c.pesinat));
            EXPECT_EQ(m.value(1).asString(), QString::fromUtf8(c.durumu));
            // Money flows against the goods: a sale's payment comes in and a purchase's goes out,
            // so the movement's flag is the opposite of satis.
            EXPECT_EQ(m.value(2).asBool(), !c.satis);
        }
        // The input still carries 20 and PAMUK from sale(); on a purchase both are replaced by the
        // placeholder instead of being stored.
        if (!c.satis) {
            dao::Query h = db.query("SELECT Donum, Urun FROM tblMalHareketUst WHERE HareketID = ?", {r.value().HareketID});
            ASSERT_TRUE(h.next());
            EXPECT_EQ(h.value(0).asString(), "BELİRTİLMEMİŞ");
            EXPECT_EQ(h.value(1).asString(), "BELİRTİLMEMİŞ");
        }
    }
}

TEST_F(GoodsSaveTest, EditKeepsTheNumberReplacesLinesAndSwapsTheDownPayment)
{
    // An unrelated payment with the same account, date and amount as the down payment.
    exec("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Durumu, TahsilatTarihi, KasaID, Cikis, Tipi) "
         "VALUES ('2026-12-14', 'C1', ?, 'TAHSİL EDİLDİ', '2026-12-14', 1, 0, 0)",
         {QVariant::fromValue(money(40))});
    GoodsDocumentInput d = sale({gridLine("8690001", "ZEHİR", "2", "59,00"), gridLine("8690002", "GÜBRE", "1", "10,00")},
                                OdemeAcikHesap, 40);
    const failure::Result<GoodsSaveResult> first = SaveGoodsDocument(db, d);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    const dao::Currency afterFirst = balance();

    d.editMode = true;
    d.HareketID = first.value().HareketID;
    d.lines = {gridLine("8690002", "GÜBRE", "3", "10,00")};
    d.Pesinat = money(25);
    d.DepoAdi.clear(); // an empty warehouse keeps the stored one
    const failure::Result<GoodsSaveResult> edited = SaveGoodsDocument(db, d);
    ASSERT_TRUE(edited.ok()) << edited.error().toStdString();
    EXPECT_EQ(edited.value().HareketID, first.value().HareketID);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = ?", {first.value().HareketID}), 1);
    EXPECT_EQ(count("SELECT DepoID FROM tblMalHareketUst WHERE HareketID = ?", {first.value().HareketID}), 1);
    EXPECT_EQ(db.scalar("SELECT Pesinat FROM tblMalHareketUst WHERE HareketID = ?", {first.value().HareketID}).asCurrency(), money(25));
    // The old down payment went, the unrelated payment stayed, the new one came.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE Miktar = ?", {QVariant::fromValue(money(40))}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE Miktar = ?", {QVariant::fromValue(money(25))}), 1);
    // By hand: the first document owed 2 x 59,00 + 10,00 = 128,00 less 40,00; the edited one 3 x 10,00 less 25,00.
    EXPECT_EQ(balance() - afterFirst, (money(30) - money(25)) - (money(128) - money(40)));
}

TEST_F(GoodsSaveTest, AFailureAfterTheHeaderLeavesNothingStored)
{
    // The third line cannot be written, as a full disk would refuse it.
    exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tblMalHareketAlt WHEN NEW.StokID = '8690002' "
         "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    const qint64 headers = count("SELECT COUNT(*) FROM tblMalHareketUst");
    const qint64 lines = count("SELECT COUNT(*) FROM tblMalHareketAlt");
    GoodsDocumentInput d = sale({gridLine("8690001", "ZEHİR", "1", "10,00"), gridLine("8690001", "ZEHİR", "1", "10,00"),
                                 gridLine("8690002", "GÜBRE", "1", "10,00")},
                                OdemeAcikHesap, 5);
    const failure::Result<GoodsSaveResult> r = SaveGoodsDocument(db, d);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error().contains("disk dolu")) << r.error().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), headers);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt"), lines);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 0);

    // An edit that fails keeps the stored document as it was.
    exec("DROP TRIGGER refuse");
    const failure::Result<GoodsSaveResult> stored = SaveGoodsDocument(db, sale({gridLine("8690001", "ZEHİR", "1", "10,00")}, OdemeAcikHesap, 5));
    ASSERT_TRUE(stored.ok());
    exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tblMalHareketAlt WHEN NEW.StokID = '8690002' "
         "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    // d still has its three lines with the refused one last, so the edit is under way when it
    // fails. Its 9,00 differs from the stored 5,00, which shows whether the header or the movement
    // was changed and not put back.
    d.editMode = true;
    d.HareketID = stored.value().HareketID;
    d.Pesinat = money(9);
    EXPECT_FALSE(SaveGoodsDocument(db, d).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = ?", {stored.value().HareketID}), 1);
    EXPECT_EQ(db.scalar("SELECT Pesinat FROM tblMalHareketUst WHERE HareketID = ?", {stored.value().HareketID}).asCurrency(), money(5));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE Miktar = ?", {QVariant::fromValue(money(5))}), 1);
}

// Another program holds the company file's write lock until the save gives up waiting for it, and
// lets it go then: the save stores nothing, and the dealer's second F5 stores the document once.
TEST_F(GoodsSaveTest, ASaveWhoseBeginFailedStoresNothingAndTheNextStoresItOnce)
{
    dao::Database other = dao::Database::open(db.path());
    ASSERT_TRUE(other.isOpen());
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write.
    // The connection under test can still read, so the counts below work while the lock is held.
    ASSERT_TRUE(other.execute("BEGIN IMMEDIATE"));
    // SQLite calls this when db finds the file locked. It frees the lock through the other
    // connection and returns 0, which tells SQLite to stop retrying and report busy. From then on
    // nothing blocks db, so a save that went on after its failed BEGIN would write rows one by one
    // outside a transaction, and the counts below would show them.
    const auto givesUpAsTheLockGoes = [](void* holder, int) {
        static_cast<dao::Database*>(holder)->execute("ROLLBACK");
        return 0;
    };
    // A lambda without captures converts to the plain function pointer SQLite expects, and other
    // reaches it as the handler's argument.
    sqlite3_busy_handler(db.handle(), givesUpAsTheLockGoes, &other);
    const qint64 headers = count("SELECT COUNT(*) FROM tblMalHareketUst");
    const qint64 lines = count("SELECT COUNT(*) FROM tblMalHareketAlt");
    const GoodsDocumentInput d = sale({gridLine("8690001", "ZEHİR", "1", "10,00"), gridLine("8690002", "GÜBRE", "1", "10,00")},
                                      OdemeAcikHesap, 5);
    const failure::Result<GoodsSaveResult> refused = SaveGoodsDocument(db, d);
    // A connection has one busy handler, and setting a timeout replaces it. This must come before
    // other goes out of scope, as the handler holds its address.
    sqlite3_busy_timeout(db.handle(), 2000);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains("database is locked")) << refused.error().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), headers);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt"), lines);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 0);

    const failure::Result<GoodsSaveResult> saved = SaveGoodsDocument(db, d);
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), headers + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt"), lines + 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 1);
}

// Documents at the money limit are stored and summed exactly; one past it is refused, nothing stored.
TEST_F(GoodsSaveTest, DocumentsAtTheMoneyLimitSumExactlyAndOnePastItIsRefused)
{
    // 999.999.999,99 TL: a price of 9.999.999,9999 times 100, VAT 0.
    const GoodsLine atLimit = gridLine("8690002", "GÜBRE", "100", "9.999.999,9999", "0", "D");
    const dao::Currency before = balance();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(SaveGoodsDocument(db, sale({atLimit})).ok());
    const dao::Currency moved = balance() - before;
    EXPECT_TRUE(moved == dao::MaxAmount * 3 || moved == -(dao::MaxAmount * 3)) << moved.raw();
    EXPECT_EQ(db.scalar("SELECT SUM(Fiyat * Adet) FROM tblMalHareketAlt WHERE StokID = '8690002'").asLong(),
              dao::MaxAmount.raw() * 3);

    const qint64 lines = count("SELECT COUNT(*) FROM tblMalHareketAlt");
    struct Case { const char* what; std::vector<GoodsLine> lines; const char* message; };
    // The first case passes the limit within one line, 101 x 9.999.999,9999 being about
    // 1.010.000.000. The second uses two lines that are each allowed, and 999.999.999,99 + 0,01
    // goes one step over in the document's total. Each has its own message, and both name the
    // limit.
    const Case cases[] = {
        {"a line", {gridLine("8690002", "GÜBRE", "101", "9.999.999,9999", "0")}, "Satırın tutarı çok büyük"},
        {"a document", {atLimit, gridLine("8690001", "ZEHİR", "1", "0,01", "0")}, "Belgenin toplamı çok büyük"},
    };
    for (const Case& c : cases) {
        const failure::Result<GoodsSaveResult> r = SaveGoodsDocument(db, sale(c.lines));
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_TRUE(r.error().startsWith(c.message) && r.error().contains("999.999.999,99")) << r.error().toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt"), lines);
}

// A cheque or card confirmed in the invoice payment dialog is written with the document: both or
// neither.
TEST_F(GoodsSaveTest, PaymentDocumentsAreStoredWithTheInvoiceOrNotAtAll)
{
    FaturaOdemeGirdisi cek;
    cek.TypeOfDocument = 2;
    cek.Tarih = QDate(2026, 12, 14);
    cek.CariID = "C1";
    cek.KasaAdi = "MERKEZ KASA";
    cek.Toplam = money(23.6);
    cek.Vade = QDate(2027, 2, 1);
    cek.BelgeNo = "CK-9";
    cek.Durumu = "VADEDE";
    GoodsDocumentInput d = sale({gridLine("8690001", "ZEHİR", "1", "20,00"), gridLine("8690002", "GÜBRE", "1", "10,00")}, 2);
    d.OdemeBelgesi = cek;

    exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tblMalHareketAlt WHEN NEW.StokID = '8690002' "
         "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    const qint64 headers = count("SELECT COUNT(*) FROM tblMalHareketUst");
    EXPECT_FALSE(SaveGoodsDocument(db, d).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), headers);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 0);

    exec("DROP TRIGGER refuse");
    // A refused payment document stores no invoice either.
    GoodsDocumentInput noDue = d;
    // QDate() is a null date, so the cheque has no due date. The change is made on a copy, and d
    // keeps its due date for the save that must succeed.
    noDue.OdemeBelgesi->Vade = QDate();
    EXPECT_FALSE(SaveGoodsDocument(db, noDue).ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), headers);

    const failure::Result<GoodsSaveResult> r = SaveGoodsDocument(db, d);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), headers + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket WHERE Tipi = 1 AND BelgeNo = 'CK-9' AND CariID = 'C1'"), 1);
}

TEST_F(GoodsSaveTest, DeleteRemovesHeaderLinesAndDownPaymentOnly)
{
    // Same account, date, amount and state as the down payment saved next. A delete that searched
    // by these values instead of the link in the header would take both rows.
    exec("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Durumu, Cikis, Tipi) VALUES ('2026-12-14', 'C1', ?, 'TAHSİL EDİLDİ', 0, 0)",
         {QVariant::fromValue(money(30))});
    const failure::Result<GoodsSaveResult> r = SaveGoodsDocument(db, sale({gridLine("8690001", "ZEHİR", "1", "10,00")}, OdemeAcikHesap, 30));
    ASSERT_TRUE(r.ok());
    const dao::Currency withDocument = balance();
    const failure::Result<> deleted = DeleteGoodsDocument(db, r.value().HareketID);
    ASSERT_TRUE(deleted.ok()) << deleted.error().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst WHERE HareketID = ?", {r.value().HareketID}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = ?", {r.value().HareketID}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 1) << "the unrelated payment stays";
    // The document owed 10,00 and had 30,00 paid against it, so while stored it lowered the
    // balance by 20,00, and deleting it raises the balance by as much. The difference is 10 - 30 =
    // -20.
    EXPECT_EQ(withDocument - balance(), money(10) - money(30));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 2) << "the other documents stay";
}

TEST_F(GoodsSaveTest, ChecksOfANewSaleAndANewPurchase)
{
    struct Case {
        const char* name;
        bool satis;
        QString donum, urun;
        std::vector<GoodsLine> lines;
        // StayOpen goes with a header box left empty and Close with a refused line; the two decide
        // whether the confirmation dialog remains on the screen.
        GoodsCheckResult::Outcome outcome;
        const char* message;
    };
    const auto zehir = [](const char* adet, const char* sarj) { return gridLine("8690001", "ZEHİR", adet, "10,00", "18", "D", sarj); };
    // On hand are 2 of batch A and 3 of B. Two lines of the same batch are added up, so 2 + 2
    // exceeds 3, yet the message gives the line's own 2 and not 4. Batch names match regardless of
    // case, as "a" passes against A. A batch that was never bought is refused even with quantity
    // 0, and a purchase refuses a typed "0" but lets an empty batch through.
    const Case cases[] = {
        {"field size missing", true, "", "PAMUK", {zehir("1", "A")}, GoodsCheckResult::StayOpen, "Dönümü Bilgisi girilmesi zorunludur"},
        {"crop missing", true, "20", "", {zehir("1", "A")}, GoodsCheckResult::StayOpen, "Ürün Adı Bilgisi girilmesi zorunludur"},
        {"2 of 2 on hand", true, "20", "PAMUK", {zehir("2", "A")}, GoodsCheckResult::Pass, ""},
        {"3 of 2 on hand", true, "20", "PAMUK", {zehir("3", "A")}, GoodsCheckResult::Close,
         "ZEHİR isimli ve A şarj numaralı maldan elinizde 3 adet bulunmamaktadır. Lütfen bu kalemin şarj numrasını veya miktarını değiştiriniz"},
        {"two lines of 2 against 3", true, "20", "PAMUK", {zehir("2", "B"), zehir("2", "B")}, GoodsCheckResult::Close,
         "ZEHİR isimli ve B şarj numaralı maldan elinizde 2 adet bulunmamaktadır. Lütfen bu kalemin şarj numrasını veya miktarını değiştiriniz"},
        {"2,5 is more than 2", true, "20", "PAMUK", {zehir("2,5", "A")}, GoodsCheckResult::Close, nullptr},
        {"1,5 and batch b of another case", true, "20", "PAMUK", {zehir("1,5", "a"), zehir("3", "B")}, GoodsCheckResult::Pass, ""},
        {"never bought, even 0", true, "20", "PAMUK", {zehir("0", "X")}, GoodsCheckResult::Close, nullptr},
        {"purchase with batch 0", false, "", "", {zehir("1", "A"), zehir("1", "0")}, GoodsCheckResult::Close,
         "ZEHİR isimli ve 0 kaleminin şar numarasını '0' giremezsiniz."},
        {"purchase with an empty batch", false, "", "", {zehir("1", "")}, GoodsCheckResult::Pass, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const failure::Result<GoodsCheckResult> checked = CheckGoodsDocument(db, {false, c.satis, c.donum, c.urun, c.lines});
        ASSERT_TRUE(checked.ok()) << checked.error().toStdString();
        const GoodsCheckResult& r = checked.value();
        EXPECT_EQ(r.outcome, c.outcome);
        if (c.message) {
            EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        }
    }
    // An edited document is stored without checks.
    EXPECT_EQ(CheckGoodsDocument(db, {true, true, "", "", {zehir("99", "X")}}).value().outcome, GoodsCheckResult::Pass);
}

TEST_F(GoodsSaveTest, ProposalsAndDefaults)
{
    EXPECT_EQ(ProposeBelgeNo(db).value().FaturaNo, "1");
    exec("UPDATE tblMalHareketUst SET FaturaNo = '12A', IrsaliyeNo = 'X9' WHERE HareketID = 1");
    exec("UPDATE tblMalHareketUst SET FaturaNo = '3', IrsaliyeNo = '4' WHERE HareketID = 2");
    const BelgeNumaralari no = ProposeBelgeNo(db).value();
    // Leading digits count, so 12A is read as 12, and the highest number wins over the later
    // document's 3: 12 + 1 = 13. X9 begins with a letter and counts for nothing, which leaves 4 +
    // 1 = 5.
    EXPECT_EQ(no.FaturaNo, "13");
    EXPECT_EQ(no.IrsaliyeNo, "5");

    EXPECT_EQ(FieldDefaults(db, "YOK", "", "").value().Donum, "BELİRTİLMEMİŞ");
    TarlaBilgisi t = FieldDefaults(db, "C1", "15", "BUĞDAY").value();
    EXPECT_EQ(t.Donum, "15");
    exec("UPDATE tblMalHareketUst SET Donum = '40' WHERE HareketID = 2");
    t = FieldDefaults(db, "C1", "15", "BUĞDAY").value();
    // The 40 of C1's stored document now goes before the 15 handed in, which stood only while that
    // document had no field size. Its crop is still missing, so BUĞDAY stays.
    EXPECT_EQ(t.Donum, "40");
    EXPECT_EQ(t.Urun, "BUĞDAY");

    // The rate is the first amount as a percentage of the second, rounded: 10 / 333 is 3,003 % and
    // comes back as 3. With a second amount of zero the divisor acts as 1, so 5 gives 500 instead
    // of a division by zero.
    EXPECT_DOUBLE_EQ(DiscountRateOf(money(10), money(333)), 3);
    EXPECT_DOUBLE_EQ(DiscountRateOf(money(50), money(1000)), 5);
    EXPECT_DOUBLE_EQ(DiscountRateOf(money(5), money(0)), 500);
}

} // namespace

// --- A save killed outright -------------------------------------------------------------------------

#include "shell/mdlVeritabani.h"

#include <QFileInfo>
#include <QProcess>

#include <csignal>

namespace {

// Tests a real crash: a separate program saves into the same company file and is killed with
// SIGKILL, which it can neither catch nor clean up after. The base class prepares the file first,
// so the child's document becomes number 3.
class GoodsSaveKillTest : public GoodsSaveTest {
protected:
    // Runs the child until it stops where asked, kills it, and opens the database again.
    void killChildAt(const char* where)
    {
        const QString path = db.path();
        // The path is read before closing, and this process gives up its connection so that the
        // child has the file to itself and the log found later is the child's.
        db.close();
        QProcess child;
        child.start(GOODS_SAVE_CHILD, {path, QString::fromLatin1(where)});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        // Output may arrive in pieces, so it is gathered until the whole word and its line end are
        // there. The loop also ends when 30 seconds pass without output or the child stops, and
        // the next check then fails.
        while (!out.contains("paused\n") && child.waitForReadyRead(30000))
            out += child.readAllStandardOutput();
        ASSERT_TRUE(out.contains("paused\n")) << out.toStdString() << child.readAllStandardError().toStdString();
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        // Measured before the reopening, which takes the log into the file and empties it.
        logLeft = QFileInfo(path + "-wal").size();
        dao::OpenError error;
        ASSERT_TRUE(db.reopen(path, &error)) << error.message.toStdString();
    }
    qint64 logLeft = 0; // the size of the log the killed child left
};

TEST_F(GoodsSaveKillTest, KilledInTheMiddleOfASaveNothingIsStored)
{
    killChildAt("middle");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID > 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket"), 0);
    EXPECT_EQ(db.scalar("PRAGMA integrity_check").asString(), "ok");
}

TEST_F(GoodsSaveKillTest, KilledAfterASaveTheWholeDocumentStays)
{
    killChildAt("after");
    // The save lived in the log alone; the opening took it into the file, which the rolling copy
    // then holds with it.
    EXPECT_GT(logLeft, 0);
    // A missing file also reads as size 0, so it does not matter whether the log was emptied or
    // removed.
    EXPECT_EQ(QFileInfo(db.path() + "-wal").size(), 0);
    ASSERT_TRUE(RefreshRollingCopy(db).ok());
    dao::Database copy = dao::Database::open(CompanyFiles(db.path()).rollingCopyPath());
    ASSERT_TRUE(copy.isOpen());
    // The child's document has 20 lines. Finding them in the copy shows that it was made from a
    // file already holding the save, not from one whose newest rows were still in the log.
    EXPECT_EQ(copy.scalar("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = 3").asLong(), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketUst"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = 3"), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCariHareket c JOIN tblMalHareketUst u ON u.PesinatID = c.HareketID"
                    " WHERE u.HareketID = 3 AND c.Miktar = ?",
                    {QVariant::fromValue(dao::Currency::fromUnits(100))}),
              1);
}

} // namespace
