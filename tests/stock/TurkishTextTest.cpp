#include "tests/stock/WarehouseFixture.h"

#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/KeyCodes.h"
#include "stock/frmDepoDefteri.h"
#include "stock/frmDepoTransfer.h"
#include "stock/frmHizliFiyatlandir.h"
#include "stock/frmStokTanitimi.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace stock_test;
using namespace testing_ui;

namespace {

// Names in Turkish alphabetical order, in mixed case. Byte order would put the lower-case names
// and every Turkish capital after Z.
const QStringList kNames = {"CAN", "ÇINAR", "ılgaz", "IŞIK", "ilk", "İPEK", "oda", "ÖZTÜRK", "ŞİMŞEK", "ÜNAL", "ZİRAİ"};
const char* const kCodes[] = {"T01", "T02", "T03", "T04", "T05", "T06", "T07", "T08", "T09", "T10", "T11"};

// The quick price list's names, without the empty row for a new card, once the list is read.
QStringList priceNames(const frmHizliFiyatlandir* f)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->datStok->reading(); }));
    return columnTexts(f->grStok, 2).mid(0, f->datStok->recordCount());
}

QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Every name is a stock card (maker, group and medicine group alike) and a warehouse, stored in
// reverse order, with ten on hand in MERKEZ DEPO.
class TurkishTextTest : public WarehouseTest {
protected:
    void SetUp() override
    {
        WarehouseTest::SetUp();
        for (int i = int(kNames.size()) - 1; i >= 0; --i) {
            addStock(kCodes[i], kNames[i], kNames[i], kNames[i], kNames[i]);
            addDepo(i + 2, kNames[i]);
            addDocument(1, false, {{kCodes[i], 10}});
        }
    }
    template <class S>
    S* open()
    {
        auto s = Screens::get<S>();
        s->Show();
        QApplication::setActiveWindow(s);
        EXPECT_TRUE(waitForWorkEnd());
        return s;
    }
    // The warehouses: the names with the seeded MERKEZ DEPO in its place.
    static QStringList warehouses()
    {
        QStringList out = kNames;
        out.insert(kNames.indexOf("İPEK") + 1, "MERKEZ DEPO");
        return out;
    }
};

TEST_F(TurkishTextTest, EveryListSortsInTurkishOrder)
{
    auto entry = open<frmDepoTransfer>();
    EXPECT_EQ(items(entry->dbcListe[0]), warehouses()) << "transfer entry, target";
    EXPECT_EQ(items(entry->dbcListe[1]), kNames) << "transfer entry, stock";
    EXPECT_EQ(items(entry->dbcListe[2]), warehouses()) << "transfer entry, source";
    entry->Unload();

    auto ledger = open<frmDepoDefteri>();
    const QStringList ledgerLists[] = {warehouses(), warehouses(), kNames, kNames, kNames};
    for (int i = 0; i < 5; ++i) {
        // A criterion reads its list when it is first opened.
        ledger->dbcListe[i]->showPopup();
        ledger->dbcListe[i]->hidePopup();
        EXPECT_EQ(items(ledger->dbcListe[i]), ledgerLists[i]) << "transfer ledger, criterion " << i;
    }
    ledger->Unload();

    auto card = open<frmStokTanitimi>();
    for (int i : {0, 1, 3})
        EXPECT_EQ(items(card->dbcListe[i]), kNames) << "stock card, list " << i;
    card->Unload();

    auto prices = open<frmHizliFiyatlandir>();
    EXPECT_EQ(items(prices->dbFirma), kNames) << "quick prices, maker";
    EXPECT_EQ(items(prices->dbGrup), kNames) << "quick prices, medicine group";
    EXPECT_EQ(priceNames(prices), kNames) << "quick prices, rows";
}

TEST_F(TurkishTextTest, TypedCriteriaMatchWhateverTheCase)
{
    addTransfer(1, "2026-03-01", 1, 3, "T09", 2);   // ŞİMŞEK from MERKEZ DEPO to ÇINAR
    addTransfer(2, "2026-03-02", 4, 5, "T03", 3);   // ılgaz from ılgaz to IŞIK
    addTransfer(3, "2026-03-03", 5, 6, "T05", 4);   // ilk from IŞIK to ilk
    auto ledger = open<frmDepoDefteri>();
    struct Case {
        int list;
        const char* typed;
        QStringList rows;
    };
    const Case cases[] = {
        {0, "merkez depo", {"1"}},
        {1, "çınar", {"1"}},
        {2, "şimşek", {"1"}},
        {2, "ILGAZ", {"2"}},
        {1, "ışık", {"2"}},
        {1, "işık", {}},         // dotted i is not I
        {2, "İLK", {"3"}},
        {3, "şimşek", {"1"}},
        {4, "İLK", {"3"}},
    };
    for (const Case& c : cases) {
        ledger->dbcListe[c.list]->setEditText(QString::fromUtf8(c.typed));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ledger->datDefter->reading(); }));
        EXPECT_EQ(columnTexts(ledger->grDepo, 0), c.rows) << c.typed;
        ledger->dbcListe[c.list]->setEditText("");
    }
    ledger->Unload();

    // The quick price list: a typed maker and a lower-case start of the name.
    auto prices = open<frmHizliFiyatlandir>();
    prices->dbFirma->setEditText("öztürk");
    typeText(prices->txtBul, "öz");
    EXPECT_EQ(priceNames(prices), QStringList{"ÖZTÜRK"});
    prices->txtBul->clear();
    typeText(prices->txtBul, "oz");
    EXPECT_TRUE(priceNames(prices).isEmpty());
    prices->Unload();

    // The transfer entry finds the stock and the warehouses by names typed in lower case; a
    // lower-case i stands for İ.
    auto entry = open<frmDepoTransfer>();
    entry->dbcListe[1]->setEditText("ünal");
    entry->dbcListe[2]->setEditText("merkez depo");
    entry->dbcListe[0]->setEditText("zirai");
    entry->txtMiktar->setText("1");
    queueAnswer(Answer::OK);
    pressKey(entry, KeyF5);
    EXPECT_EQ(lastShownText(), "Yapılan devir kaydedildi.");
    EXPECT_EQ(db().scalar("SELECT KaynakDepoID || '|' || HedefDepoID || '|' || StokID FROM tblDepoIslem WHERE IslemID > 3").asString(),
              "1|12|T10");
}

TEST_F(TurkishTextTest, StockCodesDifferingOnlyInCaseAreOneCode)
{
    addStock("AB1", "ALFA");
    addStock("İÇ1", "İÇ");
    const int before = stockCount();
    for (const char* code : {"ab1", "iç1"}) {
        auto card = Screens::get<frmStokTanitimi>();
        card->blnAddNewMode = true;
        card->Show();
        QApplication::setActiveWindow(card);
        ASSERT_TRUE(QTest::qWaitFor([&] { return card->datStok->editMode() == data::RecordSource::EditAdd; }));
        findControl<QLineEdit>(card, "txtFields(0)")->setText(QString::fromUtf8(code));
        findControl<QLineEdit>(card, "txtFields(2)")->setText("YENİ");
        queueAnswer(Answer::Yes);
        queueAnswer(Answer::OK);
        pressKey(card, KeyF5);
        EXPECT_EQ(lastShownText(), "Bu kodla daha önceden tanıtılmış stok bulunmaktadır. Lütfen başka bir kod giriniz.") << code;
        EXPECT_EQ(stockCount(), before) << code;
        card->Unload();
    }
    // The key itself refuses a code that differs only in case; a trailing blank makes another code.
    EXPECT_FALSE(db().execute("INSERT INTO tblStok (StokID, Adi) VALUES ('aB1', 'X')"));
    EXPECT_TRUE(db().execute("INSERT INTO tblStok (StokID, Adi) VALUES ('ab1 ', 'X')"));
}

} // namespace
