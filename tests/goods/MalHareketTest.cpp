#include "tests/goods/MalHareketFixture.h"

#include "accounts/frmCariBul.h"
#include "goods/LineGrid.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/NumberBox.h"
#include "shell/FrmUyarilar.h"
#include "shell/Globals.h"
#include "shell/MdlAcilis.h"
#include "stock/frmStokBul.h"
#include "tests/support/StockFinder.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace goods_test;
using namespace testing_ui;

namespace {

TEST_F(MalHareketTest, FreshGridShowsTitlesNumbersAndZeroTotals)
{
    open({});
    EXPECT_EQ(f->Label31->text(), "CARİ HESAP HAREKETLERİ");
    EXPECT_EQ(f->Grid->rowCount(), 250);
    EXPECT_EQ(f->Grid->horizontalHeaderItem(0)->text(), "BARKOD/KODU");
    EXPECT_EQ(f->Grid->horizontalHeaderItem(12)->text(), "SERİ NO");
    EXPECT_EQ(f->Grid->model()->headerData(249, Qt::Vertical).toString(), "250");
    EXPECT_EQ(panel(2), "0 ADET");
    EXPECT_EQ(panel(3), "KDV TOPLAMI : 0,00");
    EXPECT_EQ(panel(4), "BRÜT TOPLAM : 0,00");
    EXPECT_EQ(strToolBarKeys, (QStringList{"separator", "Cari Bul", "separator", "Stok Bul", "separator", "Kaydet", "separator",
                                           "Seri Numarasi", "separator", "Detay", "separator", "Kapat"}));
    // Without an account code typing in the grid does nothing.
    go(1, 1);
    type("8690001\r");
    EXPECT_EQ(cell(1, colKod), "");
    EXPECT_FALSE(f->dbcCell->isVisible());
}

TEST_F(MalHareketTest, ScannedCodeCompletesTheLineAndWaitsOnTheNextRow)
{
    open();
    type("8690001\r");
    // Account level 2: Fiyat2 with VAT included; batch A is sold out, so B is offered.
    const GridTexts expected = {"", "8690001", "ZEHİR", "1", "2", "20,00", "18", "D", "20,00", "YAPRAK BİTİ", "01.03.2026",
                                "01.03.2028", "B", "0"};
    EXPECT_EQ(line(1), expected);
    EXPECT_EQ(panel(1), "UYGUN KAYIT BULUNDU");
    EXPECT_EQ(f->Grid->Row(), 2);
    EXPECT_EQ(f->Grid->Col(), 1);
    type("8690002\r");
    // An "H" card: its level 2 price, its amount without the 8 % VAT that the totals add; never
    // bought, so no batch.
    EXPECT_EQ(cell(2, colFiyat), "6,00");
    EXPECT_EQ(cell(2, colKD), "H");
    EXPECT_EQ(cell(2, colTutar), "6,00");
    EXPECT_EQ(cell(2, colSarj), "0");
    EXPECT_EQ(cell(2, colZararli), "BELİRTİLMEMİŞ");
    EXPECT_EQ(panel(2), "2 ADET");
    EXPECT_EQ(panel(3), "KDV TOPLAMI : 3,53"); // 20 - 20 / 1,18 = 3,0508 and 0,48
    EXPECT_EQ(panel(4), "BRÜT TOPLAM : 26,48");
}

TEST_F(MalHareketTest, CodesScannedFasterThanTheLookupAllLand)
{
    open();
    scan("8690001\r8690004\r8690002\r8690001\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines().size() == 4; }, 5000)) << lines().join(", ").toStdString();
    EXPECT_EQ(lines(), (QStringList{"8690001 x 1", "8690004 x 1", "8690002 x 1", "8690001 x 1"}));
    EXPECT_EQ(f->Grid->Row(), 5);

    blnAyniUrunleriGrupla = true;
    scan("8690004\r8690004\r");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(2, colAdet) == "3"; }, 5000)) << lines().join(", ").toStdString();
    EXPECT_EQ(lines(), (QStringList{"8690001 x 1", "8690004 x 3", "8690002 x 1", "8690001 x 1"}));
    EXPECT_EQ(cell(2, colTutar), "39,00");
    EXPECT_EQ(f->Grid->Row(), 5);
}

TEST_F(MalHareketTest, GroupingFoldsARepeatedItemIntoItsLine)
{
    blnAyniUrunleriGrupla = true;
    open();
    type("8690001\r8690002\r8690004\r");
    EXPECT_EQ(lines(), (QStringList{"8690001 x 1", "8690002 x 1", "8690004 x 1"}));
    // Row 1 re-typed with the item of row 3: row 3 takes the quantity, row 1 goes.
    go(1, colKod);
    type("8690004\r");
    EXPECT_EQ(lines(), (QStringList{"8690002 x 1", "8690004 x 2"}));
    EXPECT_EQ(cell(2, colTutar), "26,00");
    EXPECT_EQ(panel(4), "BRÜT TOPLAM : 32,48");
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(3, 1));
}

TEST_F(MalHareketTest, WithoutGroupingARepeatedItemTakesALineOfItsOwn)
{
    open();
    type("8690004\r8690004\r");
    EXPECT_EQ(lines(), (QStringList{"8690004 x 1", "8690004 x 1"}));
    EXPECT_EQ(panel(4), "BRÜT TOPLAM : 26,00");
}

TEST_F(MalHareketTest, PriceLevelChangeRepricesTheLine)
{
    open();
    type("8690001\r");
    go(1, colFiyatNo);
    type("3\r");
    EXPECT_EQ(cell(1, colFiyatNo), "3");
    EXPECT_EQ(cell(1, colFiyat), "30,00");
    EXPECT_EQ(cell(1, colTutar), "30,00");
    go(1, colFiyatNo);
    type("7\r"); // outside 0..4
    EXPECT_EQ(cell(1, colFiyatNo), "1");
    EXPECT_EQ(cell(1, colFiyat), "10,00");
    go(1, colFiyatNo);
    type("0\r");
    EXPECT_EQ(cell(1, colFiyat), "8,00");
    // A typed price stays when the level cell is only passed through.
    type("15\r");
    EXPECT_EQ(cell(1, colFiyat), "15,00");
    go(1, colFiyatNo);
    pressQtKey(f->Grid, Qt::Key_Right);
    EXPECT_EQ(cell(1, colFiyat), "15,00");
    EXPECT_EQ(cell(1, colTutar), "15,00");
}

TEST_F(MalHareketTest, ACodeTypedOverALineMakesItTheNewItem)
{
    open();
    const QString today = dao::formatDate(QDate::currentDate()), later = dao::formatDate(QDate::currentDate().addYears(2));
    type("8690001\r8690001\r");
    go(1, colAdet);
    type("3\r");
    // Row 1 becomes the never bought "H" card: its level 2 price, no batch, its own pest and dates.
    go(1, colKod);
    type("8690002\r");
    EXPECT_EQ(line(1), (GridTexts{"", "8690002", "ZEHİR FORTE", "3", "2", "6,00", "8", "H", "18,00", "BELİRTİLMEMİŞ", today, later, "0", "0"}));
    // Row 2 with a price and an expiry typed by hand, then chosen anew in the finder: those stay.
    go(2, colFiyat);
    type("17\r");
    go(2, colMiad);
    type("01.01.2031\r");
    f->TakeChosenStock(2, "8690003", "ZEHİR EXTRA");
    EXPECT_EQ(line(2), (GridTexts{"", "8690003", "ZEHİR EXTRA", "1", "2", "17,00", "18", "D", "17,00", "BELİRTİLMEMİŞ", today, "01.01.2031", "0", "0"}));
    // The same item typed again keeps the line as it is.
    go(2, colKod);
    type("8690003\r");
    EXPECT_EQ(cell(2, colFiyat), "17,00");
}

// A cell takes no more characters than its stored column.
TEST_F(MalHareketTest, ACellTakesNoMoreThanItsColumn)
{
    open();
    type("8690001\r");
    for (const int col : {colZararli, colSarj}) {
        go(1, col);
        type(QString(60, u'K') + "\r");
        EXPECT_EQ(cell(1, col), QString(50, u'K')) << col;
    }
}

// Ctrl+A on a cell opens its editor, line box or list, with the cell's whole text selected.
TEST_F(MalHareketTest, CtrlAOnACellSelectsItsText)
{
    open();
    type("8690001\r");
    const std::pair<int, QWidget*> cells[] = {{colAdet, f->txtCell}, {colZararli, f->dbcCell}, {colFiyatNo, f->cmbCell}};
    for (const auto& [col, editor] : cells) {
        SCOPED_TRACE(col);
        go(1, col);
        const QString text = cell(1, col);
        ASSERT_FALSE(text.isEmpty());
        pressQtKey(f->Grid, Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(editor->isVisible());
        auto combo = qobject_cast<QComboBox*>(editor);
        QLineEdit* box = combo ? combo->lineEdit() : static_cast<QLineEdit*>(editor);
        EXPECT_EQ(box->selectedText(), text);
    }
}

TEST_F(MalHareketTest, QuantityAndPriceThatAreNoNumberStayInTheirEditor)
{
    open();
    type("8690004\r");
    // A quantity or price that reads no one way stays in its editor; another text replaces it.
    go(1, colAdet);
    queueAnswer(Answer::OK);
    type("abc\r");
    EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage("abc"));
    EXPECT_TRUE(f->txtCell->hasFocus());
    EXPECT_EQ(cell(1, colAdet), "1");
    type("3\r");
    EXPECT_EQ(cell(1, colTutar), "39,00");
    go(1, colFiyat);
    queueAnswer(Answer::OK);
    type("abc\r");
    EXPECT_EQ(lastShownText(), ui::unreadableNumberMessage("abc"));
    type("0\r");
    EXPECT_EQ(cell(1, colFiyat), "0,00");
    EXPECT_EQ(cell(1, colTutar), "0,00");
    EXPECT_EQ(panel(4), "BRÜT TOPLAM : 0,00");
    // Space opens the editor with the cell's text, a character replaces it.
    go(1, colAdet);
    type(" ");
    EXPECT_EQ(f->txtCell->text(), "3");
    type("\r");
    go(1, colAdet);
    type("5");
    EXPECT_EQ(f->txtCell->text(), "5");
}

// An Alt chord that no control answers types nothing into an open editor: neither Alt+- nor an
// Alt+letter; the cell keeps what was typed.
TEST_F(MalHareketTest, AnAltChordTypesNothingIntoACell)
{
    open();
    type("8690004\r");
    go(1, colAdet);
    type("5");
    ASSERT_TRUE(f->txtCell->hasFocus());
    const struct {
        Qt::Key key;
        const char* text;
    } chords[] = {{Qt::Key_Minus, "-"}, {Qt::Key_Q, "q"}, {Qt::Key_W, "w"}, {Qt::Key_2, "2"}};
    for (const auto& c : chords)
        QTest::sendKeyEvent(QTest::Click, f->txtCell, c.key, QString::fromLatin1(c.text), Qt::AltModifier);
    EXPECT_EQ(f->txtCell->text(), "5");
    type("\r");
    EXPECT_EQ(cell(1, colAdet), "5");
}

// A value beyond what the books hold exactly is refused in its cell with a message naming the limit:
// the editor keeps the focus and the cell its value.
TEST_F(MalHareketTest, TooLargeValuesAreRefusedWhereTyped)
{
    open();
    type("8690004\r"); // 13,00 a unit
    go(2, colKod);
    type("8690002\r"); // 6,48 a unit with its VAT
    go(1, colAdet);
    type("50000000\r"); // 650.000.000,00
    const QString line = "Satırın tutarı çok büyük: bir satırın tutarı en çok 999.999.999,99 olabilir.";
    const QString document = "Belgenin toplamı çok büyük: bir belgenin toplamı en çok 999.999.999,99 olabilir.";
    struct Case { int row; int col; const char* typed; QString message; };
    const Case cases[] = {
        {1, colAdet, "99999999999999", ui::tooLargeNumberMessage("99999999999999", "999.999.999", false)},
        {1, colAdet, "-1.000.000.000", ui::tooLargeNumberMessage("-1.000.000.000", "999.999.999", true)},
        {1, colFiyat, "1.000.000.000", ui::tooLargeNumberMessage("1.000.000.000", "999.999.999,99", false)},
        {1, colFiyat, "123456789012345678901234567890", ui::tooLargeNumberMessage("123456789012345678901234567890", "999.999.999,99", false)},
        {1, colKdv, "101", ui::tooLargeNumberMessage("101", "100", false)},
        // No line has a sign.
        {1, colAdet, "-2", ui::negativeNumberMessage("-2")},
        {1, colFiyat, "-100", ui::negativeNumberMessage("-100")},
        {1, colKdv, "-18", ui::negativeNumberMessage("-18")},
        {2, colAdet, "200000000", line},     // 1.296.000.000,00
        {1, colFiyat, "20", line},           // 50.000.000 x 20 with its VAT
        {2, colAdet, "60000000", document},  // 650.000.000,00 and 388.800.000,00
        {2, colFiyat, "350.000.000", document}, // 378.000.000,00 with its VAT
    };
    for (const Case& c : cases) {
        const QString before = cell(c.row, c.col);
        go(c.row, c.col);
        queueAnswer(Answer::OK);
        type(QString::fromUtf8(c.typed) + "\r");
        EXPECT_EQ(lastShownText(), c.message) << c.typed;
        EXPECT_TRUE(f->txtCell->hasFocus()) << c.typed;
        EXPECT_EQ(cell(c.row, c.col), before) << c.typed;
        type(before + "\r"); // over the refused text, selected in its editor
    }
    EXPECT_EQ(panel(4), "BRÜT TOPLAM : 650.000.006,48");
    // At the limit itself the line and the document are taken.
    go(2, colAdet);
    type("0\r");
    go(1, colAdet);
    type("1\r");
    go(1, colFiyat);
    type("999.999.999,99\r");
    EXPECT_EQ(cell(1, colTutar), "999.999.999,99");
    EXPECT_EQ(panel(4), "BRÜT TOPLAM : 999.999.999,99");
}

TEST_F(MalHareketTest, DotAndDeleteRemoveALineAndTheLinesBelowMoveUp)
{
    open();
    type("8690001\r8690002\r8690003\r8690004\r8690001\r");
    go(3, colAdi);
    type(".");
    EXPECT_EQ(lines(), (QStringList{"8690001 x 1", "8690002 x 1", "8690004 x 1", "8690001 x 1"}));
    go(1, colKod);
    pressKey(f->Grid, KeyDelete);
    EXPECT_EQ(lines(), (QStringList{"8690002 x 1", "8690004 x 1", "8690001 x 1"}));
    EXPECT_EQ(panel(4), "BRÜT TOPLAM : 39,48");
    go(1, colTutar); // nothing on the total column
    pressKey(f->Grid, KeyDelete);
    type(".");
    EXPECT_EQ(lines().size(), 3);
}

// The grid shows what its lines hold, where the column's rule puts it, as lines are completed,
// removed and cleared.
TEST_F(MalHareketTest, TheGridShowsTheLinesItHolds)
{
    open();
    const auto expectShown = [&](const char* when) {
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= kGoodsColumns; ++c) {
                const QTableWidgetItem* it = f->Grid->item(r - 1, c - 1);
                EXPECT_EQ(it ? it->text() : QString(), cell(r, c)) << when << " row " << r << " column " << c;
            }
    };
    type("8690001\r8690002\r8690003\r");
    expectShown("typed");
    go(2, colAdi);
    type(".");
    EXPECT_EQ(lines(), (QStringList{"8690001 x 1", "8690003 x 1"}));
    expectShown("removed");
    const struct {
        int col;
        Qt::Alignment align;
    } cases[] = {{colKod, Qt::AlignLeft}, {colAdi, Qt::AlignLeft}, {colAdet, Qt::AlignRight}, {colFiyat, Qt::AlignRight},
                 {colKD, Qt::AlignLeft}, {colTutar, Qt::AlignRight}, {colZararli, Qt::AlignRight}, {colImal, Qt::AlignLeft}, {colSeri, Qt::AlignRight}};
    for (const auto& c : cases)
        EXPECT_EQ(f->Grid->item(1, c.col - 1)->textAlignment() & Qt::AlignHorizontal_Mask, int(c.align)) << "column " << c.col;
    f->GridTasarla();
    EXPECT_EQ(lines(), QStringList{});
    expectShown("cleared");
}

TEST_F(MalHareketTest, EnterWalksAcrossAndDownToRow250)
{
    open();
    go(1, 12);
    type("\r");
    EXPECT_EQ(f->Grid->Col(), 13);
    type("\r");
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(2, 1));
    go(249, 13);
    type("\r");
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(250, 1));
    type("8690004\r"); // the last row takes a line too
    EXPECT_EQ(cell(250, colAdi), "GÜBRE");
    go(250, 13);
    type("\r");
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(250, 1));
}

TEST_F(MalHareketTest, ScrollingCommitsTheEditorAndARowWithoutItemStaysEmpty)
{
    open();
    type("8690004\r");
    go(1, colAdet);
    type("4");
    f->Grid->verticalScrollBar()->setValue(20);
    EXPECT_FALSE(f->txtCell->isVisible());
    EXPECT_EQ(cell(1, colAdet), "4");
    EXPECT_EQ(cell(1, colTutar), "52,00");
    // A quantity typed on a row without code or name does not stay there.
    go(5, colAdet);
    type("7\r");
    EXPECT_EQ(line(5), GridTexts{});
}

TEST_F(MalHareketTest, UnknownCodeOpensTheFinderByItselfAndKeysTypedMeanwhileReachIt)
{
    WriteFirmaIni("Parametre", "StokListeSutun", "2"); // the dealer searches by name
    open();
    type("1234\r");
    EXPECT_EQ(cell(1, colKod), "");
    EXPECT_EQ(panel(1), "UYGUN SONUÇ BULUNAMADI");
    EXPECT_EQ(Screens::find<frmStokBul>(), nullptr);
    // The wait does not hold the event loop; keys typed during it wait for the finder.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    scan("zehir f");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screens::find<frmStokBul>() && Screens::find<frmStokBul>()->isVisible(); }, 20000));
    EXPECT_GE(ticks, 3); // the loop ran during the wait
    frmStokBul* finder = Screens::find<frmStokBul>();
    EXPECT_EQ(finder->intGridSatir, 1);
    EXPECT_EQ(strKaynakForm, "frmMalHareket");
    EXPECT_TRUE(finder->isVisible()) << "not modal: the screen goes on";
    ASSERT_TRUE(QTest::qWaitFor([&] { return finder->txtKriter->text() == "ZEHİR F"; }, 20000))
        << finder->txtKriter->text().toStdString();
    EXPECT_EQ(cell(1, colKod), "");
    // Choosing a card hands it back to the row, which is completed from it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return columnTexts(finder->grStok, 0) == QStringList{"8690002"}; }, 20000));
    pressKey(finder->grStok, KeyEnter);
    EXPECT_EQ(Screens::find<frmStokBul>(), nullptr);
    EXPECT_EQ(cell(1, colAdi), "ZEHİR FORTE");
    EXPECT_EQ(cell(1, colFiyat), "6,00");
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(2, 1));
}

TEST_F(MalHareketTest, SeveralMatchesOpenTheFinderModallyAlreadySearched)
{
    open();
    type("\rZEHİR \r"); // Enter on the empty code cell moves to the name
    EXPECT_EQ(panel(1), "BİRDEN FAZLA SONUÇ");
    EXPECT_EQ(cell(1, colAdi), "ZEHİR "); // emptied once the message has stood
    QStringList listed;
    queueModal([&](QWidget* w) {
        auto finder = qobject_cast<frmStokBul*>(w);
        ASSERT_NE(finder, nullptr);
        EXPECT_EQ(finder->txtKriter->text(), "ZEHİR ");
        EXPECT_EQ(cell(1, colAdi), "");
        ASSERT_TRUE(QTest::qWaitFor([&] { return columnTexts(finder->grStok, 2).size() == 2; }, 20000));
        listed = columnTexts(finder->grStok, 2);
        finder->grStok->setCurrentIndex(finder->grStok->model()->index(listed.indexOf("ZEHİR EXTRA"), 2));
        pressKey(finder->grStok, KeyEnter);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(1, colKod) == "8690003"; }, 20000));
    EXPECT_EQ(listed.size(), 2);
    EXPECT_EQ(cell(1, colAdi), "ZEHİR EXTRA");
    EXPECT_EQ(cell(1, colFiyat), "120,00");
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(1, int(colAdet)));
    // A name that one card has exactly completes the line although others begin with it.
    go(2, colAdi);
    type("ZEHİR\r");
    EXPECT_EQ(cell(2, colKod), "8690001");
}

TEST_F(MalHareketTest, F2HandsTheChosenCardToTheCurrentRow)
{
    open();
    type("8690004\r");
    go(1, colAdet);
    queueModal([&](QWidget* w) {
        auto finder = qobject_cast<frmStokBul*>(w);
        ASSERT_NE(finder, nullptr);
        EXPECT_EQ(finder->intGridSatir, 1);
        ASSERT_TRUE(waitUntilOpened(finder)); // keys typed before wait for the opening
        ASSERT_TRUE(QTest::qWaitFor([&] { return columnTexts(finder->grStok, 0).contains("8690003"); }, 20000));
        finder->grStok->setCurrentIndex(finder->grStok->model()->index(columnTexts(finder->grStok, 0).indexOf("8690003"), 0));
        pressKey(finder->grStok, KeyEnter);
    });
    pressKey(f->Grid, KeyF2);
    EXPECT_EQ(cell(1, colKod), "8690003");
    EXPECT_EQ(cell(1, colAdi), "ZEHİR EXTRA");
    EXPECT_EQ(cell(1, colFiyat), "120,00") << "the price filled in for the earlier item gives way to the chosen card's";
}

// A name no card has, typed over a line, opens the finder on the line's own card: Enter there, a
// dealer's reflex, keeps the line's item.
TEST_F(MalHareketTest, ANameOfNoCardOverALineOpensTheFinderOnTheLinesCard)
{
    open();
    type("8690003\r");
    go(1, colAdi);
    type("YOK BÖYLE\r");
    EXPECT_EQ(panel(1), "UYGUN SONUÇ BULUNAMADI");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screens::find<frmStokBul>() && Screens::find<frmStokBul>()->isVisible(); }, 20000));
    frmStokBul* finder = Screens::find<frmStokBul>();
    ASSERT_TRUE(waitUntilOpened(finder));
    EXPECT_EQ(finder->datStok->value("StokID").asString(), "8690003");
    pressKey(finder->grStok, KeyEnter);
    EXPECT_EQ(cell(1, colKod), "8690003");
    EXPECT_EQ(cell(1, colAdi), "ZEHİR EXTRA");
}

TEST_F(MalHareketTest, AccountPanelAndEarlierMovements)
{
    addDocument(db(), "C1", true, {{"8690004", 12, "A", nullptr, nullptr, nullptr, 10}}, "2026-02-01");
    open();
    EXPECT_EQ(f->LblFirma->text(), "ALİ VELİ");
    EXPECT_EQ(f->LblAdiSoyadi->text(), "ALİ VELİ YETKİLİ");
    EXPECT_EQ(f->txtFields_1->toPlainText(), "ÇARŞI MAH.  NO 5");
    EXPECT_EQ(f->LblVergiDairesi->text(), "MERKEZ");
    EXPECT_EQ(f->LblHesapNo->text(), "1234567890");
    EXPECT_EQ(rowCount(f->dbStok), 1);
    EXPECT_EQ(cellText(f->dbStok, 0, 0), "01.02.2026");
    EXPECT_EQ(cellText(f->dbStok, 0, 1), "GÜBRE");
    EXPECT_EQ(cellText(f->dbStok, 0, 3), "120,00");
    EXPECT_EQ(f->lblAdet->text(), "12,00");
    EXPECT_EQ(f->lblBorc->text(), "120,00");
    EXPECT_EQ(f->lblAlacak->text(), "0,00");
    const std::pair<QLabel*, int> totals[] = {{f->lblAdet, 2}, {f->lblBorc, 3}, {f->lblAlacak, 4}};
    for (const auto& [figure, column] : totals) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return standsUnderColumn(figure, f->dbStok, column); }, 3000)) << column;
        EXPECT_TRUE(rightAligned(f->dbStok, column)) << column;
    }
    EXPECT_EQ(f->focusWidget(), f->Grid);

    // A code that names no account changes nothing; an account without movements shows zeros.
    f->txtFields_0->setFocus();
    type("YOK\r");
    EXPECT_EQ(f->LblFirma->text(), "ALİ VELİ");
    f->txtFields_0->setText("C2");
    f->txtFields_KeyDown(0, KeyEnter, 0);
    EXPECT_EQ(f->LblFirma->text(), "AYŞE YILMAZ");
    EXPECT_EQ(rowCount(f->dbStok), 1);
    EXPECT_EQ(f->lblAdet->text(), "10,00");
    f->txtFields_0->setText("C3");
    addAccount(db(), "C3", "YENİ");
    f->txtFields_KeyDown(0, KeyEnter, 0);
    EXPECT_EQ(rowCount(f->dbStok), 0);
    EXPECT_EQ(QStringList({f->lblAdet->text(), f->lblBorc->text(), f->lblAlacak->text()}), QStringList({"0,00", "0,00", "0,00"}));
}

// In a window of a 1024 x 768 screen, a line with a long item name, its lot number and dates, and
// earlier movements with large amounts cut no date, amount, lot number or header.
TEST_F(MalHareketTest, ALineWithItsLotAndDatesFitsASmallScreen)
{
    addCard(db(), {"8690001000017", "GÜÇLÜ YAPRAK BİTİ İLACI 250 ML ŞİŞE PLASTİK AMBALAJ", 1250, 2100});
    addDocument(db(), "C1", false, {{"8690001000017", 100, "P-2026-01-0457", nullptr, "15.11.2025", "15.11.2027", 1250}});
    addDocument(db(), "C1", true,
                {{"8690001000017", 12, "P-2026-01-0457", "YAPRAK BİTİ VE BEYAZ SİNEK", "15.11.2025", "15.11.2027", 210000}},
                "2026-02-01");
    open();
    type("8690001000017\r");
    ASSERT_EQ(QStringList({cell(1, colSarj), cell(1, colImal), cell(1, colMiad)}),
              QStringList({"P-2026-01-0457", "15.11.2025", "15.11.2027"}));
    f->showNormal();
    f->resize(1016, 600); // what a maximised screen gets under the menu and toolbar of 1024 x 768
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    testing_ui::runEventLoopOnce();
    // Once the columns and rows are fitted, which takes a few turns of the event loop.
    QStringList found;
    const bool clean = QTest::qWaitFor([&] {
        found.clear();
        for (const ui::LayoutFinding& finding : ui::LayoutFindings(f))
            found << finding.control + ": " + finding.what;
        return found.isEmpty();
    });
    EXPECT_TRUE(clean) << found.join('\n').toStdString();
    // The names give up width: neither grid needs sideways scrolling.
    EXPECT_EQ(f->Grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(f->dbStok->horizontalScrollBar()->maximum(), 0);
    // The scanned line's item is read whole.
    const QModelIndex item = f->Grid->model()->index(0, colAdi - 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::ColumnFit::isShownWhole(f->Grid, item); }, 3000))
        << f->Grid->columnWidth(colAdi - 1) << " px in " << f->Grid->viewport()->width();
    // So are the items of the earlier movements.
    ASSERT_GT(rowCount(f->dbStok), 0);
    for (int row = 0; row < rowCount(f->dbStok); ++row) {
        const QModelIndex earlier = f->dbStok->model()->index(row, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ui::ColumnFit::isShownWhole(f->dbStok, earlier); }, 3000))
            << earlier.data().toString().toStdString() << ": " << f->dbStok->columnWidth(1) << " px in "
            << f->dbStok->viewport()->width();
    }
}

TEST_F(MalHareketTest, F1FindsTheAccountAndLoadsIt)
{
    open({});
    pressKey(f->Grid, KeyF1);
    auto finder = Screens::find<frmCariBul>();
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(strKaynakForm, "frmMalHareket");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finder->tmrFormInitalize->isActive(); }));
    const int row = columnTexts(finder->grCari, 0).indexOf("C2");
    ASSERT_GE(row, 0);
    finder->grCari->setCurrentIndex(finder->grCari->model()->index(row, 0));
    pressKey(finder->grCari, KeyEnter);
    EXPECT_EQ(Screens::find<frmCariBul>(), nullptr);
    EXPECT_EQ(f->txtFields_0->text(), "C2");
    EXPECT_EQ(f->LblFirma->text(), "AYŞE YILMAZ");
}

TEST_F(MalHareketTest, BalanceCaptionAndCreditLimitWarning)
{
    struct Case {
        const char* code;
        double owed; // a payment by the dealer puts the account in debit, one to him in credit
        double limit;
        const char* shown;
        const char* caption;
        bool warned;
    };
    const Case cases[] = {
        {"B1", 1234.5, 0, "1.234,50", "BAKİYE(BORÇLU)", false},
        {"B2", -200, 0, "200,00", "BAKİYE(ALACAKLI)", false},
        {"B3", 0, 0, "0,00", "BAKİYE(ALACAKLI)", false},
        {"B4", 1000, 1000, "1.000,00", "BAKİYE(BORÇLU)", false},
        {"B5", 1000.01, 1000, "1.000,01", "BAKİYE(BORÇLU)", true},
        {"B6", -1500, 1000, "1.500,00", "BAKİYE(ALACAKLI)", false}, // in credit: nothing to warn about
        {"B7", 5000, 0, "5.000,00", "BAKİYE(BORÇLU)", false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        addAccount(db(), c.code, QStringLiteral("HESAP ") + c.code, {}, c.limit);
        if (c.owed != 0) {
            ASSERT_TRUE(db().execute("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Iskonto, Cikis, Tipi, KasaID) "
                                     "VALUES ('2026-01-02', ?, ?, 0, ?, 0, 1)",
                                     {c.code, QVariant::fromValue(dao::Currency::fromDouble(std::abs(c.owed))), c.owed > 0}));
        }
        const QString before = f->LblFirma->text();
        bool warned = false;
        if (c.warned)
            queueModal([&](QWidget* w) {
                warned = true;
                EXPECT_EQ(w->objectName(), "FrmUyarilar");
                EXPECT_EQ(f->LblFirma->text(), before) << "the panel changes after the box is closed";
                EXPECT_EQ(f->LblBakiye->text(), c.shown);
            });
        QApplication::setActiveWindow(f->window()); // back from the warning box
        f->txtFields_0->setFocus();
        type(QString::fromLatin1(c.code) + "\r");
        EXPECT_EQ(f->LblBakiye->text(), c.shown);
        EXPECT_EQ(f->Label1_16->text(), c.caption);
        EXPECT_EQ(f->LblFirma->text(), QStringLiteral("HESAP ") + c.code);
        EXPECT_EQ(warned, c.warned);
    }
    EXPECT_EQ(FrmUyarilar::StrMetin, "-Bu müşteri hakkı olan 1.000,00 bakiye sınırını geçmiş durumdadır.  Bu müşterin daha "
                                     "fazla işlem yapılmasına izin verilemez...  \r");
}

TEST_F(MalHareketTest, F5HandsOverCompactedCompleteLinesOfALoadedAccount)
{
    std::vector<GoodsHandover> handed;
    frmMalHareket::ShowConfirmation = [&](const GoodsHandover& h) { handed.push_back(h); };
    open();
    go(7, colKod);
    type("8690002\r"); // a line on row 7 only
    EXPECT_EQ(panel(4), "BRÜT TOPLAM : 0,00");
    pressKey(f->Grid, KeyF5);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(lines(), QStringList{"8690002 x 1"});
    EXPECT_EQ(cell(1, colKod), "8690002");
    EXPECT_EQ(handed[0].CurToplam, dao::Currency::fromDouble(6.48));       // "H": the total with its VAT
    EXPECT_EQ(handed[0].curKdvSizToplam, dao::Currency::fromDouble(6)); // and without it
    EXPECT_FALSE(handed[0].blnEditMode);

    // A quantity typed but not yet committed is part of the lines.
    go(1, colAdet);
    type("2");
    pressKey(f->Grid, KeyF5);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1].CurToplam, dao::Currency::fromDouble(12.96));

    // A line without a code, or an incomplete one, stops F5 on it.
    GoodsLine typed = f->ReadLine(3);
    typed.Adi = "ELLE YAZILDI";
    f->WriteLine(3, typed);
    pressKey(f->Grid, KeyF5);
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(3, 1));
    f->ClearRow(3);
    const GoodsLine priced = f->ReadLine(1);
    GoodsLine unpriced = priced;
    unpriced.Fiyat = {};
    f->WriteLine(1, unpriced);
    pressKey(f->Grid, KeyF5);
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_EQ(std::pair(f->Grid->Row(), f->Grid->Col()), std::pair(1, int(colFiyat)));
    f->WriteLine(1, priced);

    // A code that names no account cannot be handed on.
    f->txtFields_0->setText("YOK");
    pressKey(f->Grid, KeyF5);
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_EQ(f->focusWidget(), f->txtFields_0);
    // Nor can an empty one.
    f->txtFields_0->clear();
    pressKey(f->Grid, KeyF5);
    EXPECT_EQ(handed.size(), 2u);
    // The code box names an account not loaded yet: it is loaded first.
    f->txtFields_0->setText("C2");
    pressKey(f->Grid, KeyF5);
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(f->LblFirma->text(), "AYŞE YILMAZ");
}

TEST_F(MalHareketTest, EditRequestResetsAnOpenScreenAndLoadsTheDocument)
{
    const int id = addDocument(db(), "C2", true,
                               {{"8690004", 3, "A", "BİT", "01.01.2026", "01.01.2028", 12.5},
                                {"SİLİNMİŞ", 1, "B", nullptr, nullptr, nullptr, 5}, {"8690001", 1}});
    std::vector<GoodsHandover> handed;
    frmMalHareket::ShowConfirmation = [&](const GoodsHandover& h) { handed.push_back(h); };
    open();
    type("8690001\r8690001\r8690001\r8690001\r");
    f->EditDocument(id);
    EXPECT_EQ(f->txtFields_0->text(), "C2");
    EXPECT_EQ(f->LblFirma->text(), "AYŞE YILMAZ");
    EXPECT_EQ(lines(), (QStringList{"8690004 x 3,00", "SİLİNMİŞ x 1,00", "8690001 x 1,00"}));
    EXPECT_EQ(cell(1, colTutar), "37,50");
    EXPECT_EQ(cell(2, colAdi), ""); // its card is gone
    EXPECT_EQ(panel(2), "3 ADET"); // the totals stop at the line without a name
    pressKey(f->Grid, KeyF5);
    EXPECT_TRUE(handed.empty()) << "a line without a name is incomplete";
    f->ClearRow(2);
    pressKey(f->Grid, KeyF5);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_TRUE(handed[0].blnEditMode);
    EXPECT_EQ(handed[0].lngRecordNumber, id);
}

TEST_F(MalHareketTest, StoredDocumentOpensWhenTheScreenLoadsInEditMode)
{
    const int id = addDocument(db(), "C1", true, {{"8690004", 2, "A"}});
    auto screen = Screens::get<frmMalHareket>();
    screen->blnEditMode = true;
    screen->lngRecordNumber = id;
    f = screen;
    screen->Show();
    EXPECT_EQ(lines(), QStringList{"8690004 x 2,00"});
    EXPECT_EQ(screen->LblFirma->text(), "ALİ VELİ");
    screen->Unload();
    EXPECT_EQ(Screens::find<frmMalHareket>(), nullptr);
}

TEST_F(MalHareketTest, SerialNumberAskedOnlyFromTheGrid)
{
    open();
    type("8690004\r");
    go(1, colAdet);
    queueText("SN-77");
    pressKey(f->Grid, KeyF7);
    EXPECT_EQ(lastShownText(), "Stok seri numarasını giriniz..?");
    EXPECT_EQ(cell(1, colSeri), "SN-77");
    queueAnswer(Answer::Cancel);
    pressKey(f->Grid, KeyF7);
    EXPECT_EQ(cell(1, colSeri), "");
    type("4"); // an editor has the focus now
    pressKey(f->txtCell, KeyF7);
    EXPECT_EQ(shownTexts().size(), 2);
}

// Esc in an open editor drops that edit and keeps the lines; Esc with no editor open, and the
// toolbar's KAPAT-ESC, close the screen.
TEST_F(MalHareketTest, EscInAnEditorDropsTheEditOnly)
{
    open();
    type("8690001\r");
    go(1, colAdet);
    type("7");
    ASSERT_TRUE(f->txtCell->isVisible());
    pressKey(f->txtCell, KeyEscape);
    ASSERT_NE(Screens::find<frmMalHareket>(), nullptr);
    EXPECT_FALSE(f->txtCell->isVisible());
    EXPECT_TRUE(f->Grid->hasFocus());
    EXPECT_EQ(cell(1, colAdet), "1");
    EXPECT_EQ(lines(), QStringList{"8690001 x 1"});
    go(2, colKod);
    type("869");
    ASSERT_TRUE(f->dbcCell->isVisible());
    EXPECT_EQ(f->SendKey(KeyEscape), 0); // the toolbar's button
    EXPECT_EQ(Screens::find<frmMalHareket>(), nullptr);

    open();
    pressKey(f->Grid, KeyEscape);
    EXPECT_EQ(Screens::find<frmMalHareket>(), nullptr);
}

TEST_F(MalHareketTest, HistoryListsOfferWhatWasStoredForTheItem)
{
    addDocument(db(), "TEDARİK", false, {{"8690001", 1, "C", "KIRMIZI ÖRÜMCEK"}});
    open();
    type("8690001\r");
    go(1, colSarj);
    type(" ");
    f->dbcCell->showPopup();
    QStringList items;
    for (int i = 0; i < f->dbcCell->count(); ++i)
        items << f->dbcCell->itemText(i);
    f->dbcCell->hidePopup();
    EXPECT_EQ(items, (QStringList{"A", "B", "C"})); // sold-out batches too
    type("\r");
    go(2, colZararli); // no code on the row: no list
    type(" ");
    f->dbcCell->showPopup();
    EXPECT_EQ(f->dbcCell->count(), 0);
    f->dbcCell->hidePopup();
}

} // namespace
