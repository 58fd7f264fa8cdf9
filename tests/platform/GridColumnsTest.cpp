// Columns of the data-bound grid: wide enough for their headers and the values on show, the free
// width to the widest text column, dragged widths kept; values and titles as a dealer reads them.

#include "platform/dao/Database.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/ColumnFooter.h"
#include "platform/ui/LayoutCheck.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/UiHelpers.h"

#include <QApplication>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

using namespace testing_ui;

namespace {

class GridColumnsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        db = dao::Database::open(testing_engine::makeDatabaseFromSchema("company.sql", dir.filePath("grid.mdb")));
        ASSERT_TRUE(db.isOpen());
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(db.execute("INSERT INTO tblStok (StokID, Adi, Fiyat1, KdvDahil, Minimum) VALUES (?, ?, 12345000, ?, 3)",
                                   {QString::number(100 + i), i == 2 ? QString("ÇOK UZUN BİR İLAÇ ADI, 250 ML ŞİŞEDE, KUTUDA 12") : "KISA",
                                    i % 2 == 0}));
        source = std::make_unique<data::RecordSource>();
        grid = std::make_unique<data::DataGrid>();
        grid->setObjectName("grMal");
        grid->setSource(source.get());
        grid->setColumns({{"StokID", "BARKODU/KODU"}, {"Adi", "İLAÇ ADI"}, {"Fiyat1", "SATIŞ FİYATI 1"}, {"KdvDahil"}, {"Minimum"}});
        ASSERT_TRUE(source->open(db, "SELECT * FROM tblStok ORDER BY StokID", dao::Database::Snapshot));
    }
    void TearDown() override
    {
        grid.reset();
        source.reset();
        UiTest::TearDown();
    }

    void show(int width)
    {
        grid->resize(width, 400);
        grid->show();
        testing_ui::runEventLoopOnce();
    }
    int headerText(int column) const
    {
        return QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(grid->model()->headerData(column, Qt::Horizontal).toString());
    }
    int valueText(int row, int column) const
    {
        return QFontMetrics(grid->font()).horizontalAdvance(grid->model()->index(row, column).data().toString());
    }

    QTemporaryDir dir;
    dao::Database db;
    std::unique_ptr<data::RecordSource> source;
    std::unique_ptr<data::DataGrid> grid;
};

TEST_F(GridColumnsTest, EveryColumnHoldsItsHeaderAndTheValuesOnShow)
{
    show(1000);
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        EXPECT_GT(grid->columnWidth(c), headerText(c));
        for (int r = 0; r < 5; ++r)
            EXPECT_GT(grid->columnWidth(c), valueText(r, c)) << grid->model()->index(r, c).data().toString().toStdString();
    }
}

// Too narrow for every value: the name column gives up width and shows the whole name in its tool
// tip; codes, amounts and yes/no keep theirs.
TEST_F(GridColumnsTest, ANarrowGridTakesTheWidthFromItsNameColumn)
{
    show(540);
    const int room = grid->viewport()->width();
    int total = 0;
    for (int c = 0; c < 5; ++c)
        total += grid->columnWidth(c);
    EXPECT_EQ(total, room) << "no sideways scrolling while the name can give up width";
    EXPECT_LT(grid->columnWidth(1), valueText(2, 1)) << "the long name is shortened";
    EXPECT_GT(grid->columnWidth(1), headerText(1));
    for (int c : {0, 2, 3, 4})
        for (int r = 0; r < 5; ++r)
            EXPECT_FALSE(ui::ColumnFit::isCut(grid.get(), cellText(grid.get(), r, c), grid->columnWidth(c))) << r << ',' << c;
    EXPECT_TRUE(ui::LayoutFindings(grid.get()).isEmpty()) << "a shortened name is no fault";

    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QHelpEvent tip(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &tip);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), "ÇOK UZUN BİR İLAÇ ADI, 250 ML ŞİŞEDE, KUTUDA 12");
    QToolTip::hideText();

}

// Too narrow even with the free text at its least width: the free text stays there, so that the
// codes, amounts and dates after it come into view whole; the room up to the first column out of
// view goes back to the free text, which leaves no column cut at the right edge.
TEST_F(GridColumnsTest, AGridThatMustScrollStillShortensItsFreeText)
{
    const QString name = "ÇİFTÇİ MEHMET ALİ KARADENİZLİOĞLU TARIM ÜRÜNLERİ VE NAKLİYAT";
    QStandardItemModel model(3, 9);
    model.setHorizontalHeaderLabels({"KODU", "ADI", "AÇIKLAMA", "TUTAR", "TARİH", "BORÇ", "ALACAK", "BAKİYE", "VADE"});
    for (int r = 0; r < 3; ++r) {
        const QStringList row{"C000" + QString::number(r), name, "ŞUBAT AYI DÜKKAN KİRASI VE ELEKTRİK SU GİDERLERİ ÖDEMESİ",
                              "1.234.567,50", "05.01.2026", "12.345,00", "0,00", "12.345,00", "15.03.2026"};
        for (int c = 0; c < row.size(); ++c)
            model.setItem(r, c, new QStandardItem(row[c]));
    }
    QTableView view;
    view.setModel(&model);
    ui::ColumnFit* fit = ui::ColumnFit::attach(&view);
    view.resize(520, 300);
    view.show();
    testing_ui::runEventLoopOnce();
    const int room = view.viewport()->width();
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0) << "the grid scrolls sideways";
    EXPECT_LT(view.columnWidth(1), ui::ColumnFit::cellWidth(&view, name)) << "the name gives way";
    for (int c : {0, 3, 4})
        EXPECT_LE(view.horizontalHeader()->sectionPosition(c) + view.columnWidth(c), room) << "column " << c << " in view";
    int firstOut = 0;
    while (view.horizontalHeader()->sectionPosition(firstOut) + view.columnWidth(firstOut) <= room)
        ++firstOut;
    EXPECT_EQ(view.horizontalHeader()->sectionPosition(firstOut), room) << "no column is cut at the right edge";
    EXPECT_FALSE(fit->couldShowMoreColumns());
    EXPECT_TRUE(ui::LayoutFindings(&view).isEmpty()) << ui::LayoutFindings(&view).value(0).what.toStdString();

    // Wider, the whole grid fits again with the names shortened less.
    const int least = view.columnWidth(1);
    view.resize(1400, 300);
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(view.columnWidth(1), least);
}

// Money and numbers stand right-aligned, text, dates and yes/no at the left.
TEST_F(GridColumnsTest, MoneyAndNumbersStandRightAligned)
{
    show(1000);
    const bool right[] = {false, false, true, false, true}; // code, name, price, yes/no, quantity
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(rightAligned(grid.get(), c), right[c]) << grid->columnHeader(c).toStdString();
}

TEST(FreeText, NamesAndNotesButNoCodesNumbersDatesOrSingleWords)
{
    const struct {
        const char* value;
        bool free;
    } cases[] = {
        {"GÜNEŞ TARIM ÜRÜNLERİ BAYİLİĞİ", true}, {"IMIDACLOPRID 350 G/L", true}, {"DÜKKAN KİRASI", true},
        {"BORÇLU", false}, {"İNSEKTİSİT", false}, {"A-000123", false}, {"TR12 0001 0012 3456", false},
        {"8690001000017", false}, {"1.234,50", false}, {"05.01.2026", false}, {"250 ML", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::ColumnFit::isFreeText(QString::fromUtf8(c.value)), c.free) << c.value;
}

TEST_F(GridColumnsTest, AWideGridGivesTheRestToTheWidestTextColumn)
{
    show(1600);
    int total = 0;
    for (int c = 0; c < 5; ++c)
        total += grid->columnWidth(c);
    EXPECT_EQ(total, grid->viewport()->width());
    EXPECT_GT(grid->columnWidth(1), 1600 / 2) << "the name column takes the rest";
    EXPECT_LT(grid->columnWidth(0), 200) << "the code column keeps its own width";

    // Narrower again: the name column gives the room back.
    grid->resize(900, 400);
    testing_ui::runEventLoopOnce();
    total = 0;
    for (int c = 0; c < 5; ++c)
        total += grid->columnWidth(c);
    EXPECT_EQ(total, grid->viewport()->width());
}

TEST_F(GridColumnsTest, AWidthTheUserDragsIsKeptForTheSession)
{
    show(1000);
    QWidget* headerArea = grid->horizontalHeader()->viewport();
    QTest::mousePress(headerArea, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    grid->horizontalHeader()->resizeSection(0, 333);
    QTest::mouseRelease(headerArea, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(grid->columnWidth(0), 333);
    ASSERT_TRUE(source->refresh());
    EXPECT_EQ(grid->columnWidth(0), 333) << "a new reading of the list keeps it";

    // The same grid made again (the screen opened again) takes it too.
    grid = std::make_unique<data::DataGrid>();
    grid->setObjectName("grMal");
    grid->setSource(source.get());
    grid->setColumns({{"StokID", "BARKODU/KODU"}, {"Adi", "İLAÇ ADI"}});
    show(1000);
    EXPECT_EQ(grid->columnWidth(0), 333);
}

TEST_F(GridColumnsTest, ValuesAndBareFieldsShowAsADealerReadsThem)
{
    EXPECT_EQ(cellText(grid.get(), 0, 2), "1.234,50");
    EXPECT_EQ(cellText(grid.get(), 0, 3), "Evet");
    EXPECT_EQ(cellText(grid.get(), 1, 3), "Hayır");
    EXPECT_EQ(cellText(grid.get(), 0, 4), "3");
    EXPECT_EQ(grid->columnHeader(3), "KdvDahil") << "a bare field is titled with its name";
    grid->titleBareColumns(db, "tblStok");
    EXPECT_EQ(grid->columnHeader(3), "KDV DAHİL") << "or with its caption in the schema";
    EXPECT_EQ(grid->columnHeader(4), "MİNİMUM MİK.");
    EXPECT_EQ(grid->columnHeader(0), "BARKODU/KODU");
}

// A long list read on demand: sizing its columns reads only the rows on show.
class LongList : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& = {}) const override { return 100000; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        furthest = std::max(furthest, index.row());
        return QString("SATIR %1").arg(index.row());
    }
    mutable int furthest = -1;
};

TEST_F(GridColumnsTest, AnEmptyListUsesItsWidthToo)
{
    QTableWidget table(0, 3);
    table.setHorizontalHeaderLabels({"CARİ KODU", "FİRMA ADI", "BAKİYESİ"});
    ui::ColumnFit::attach(&table);
    table.resize(900, 300);
    table.show();
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(table.columnWidth(0) + table.columnWidth(1) + table.columnWidth(2), table.viewport()->width());
}

// Widths the screen set for names do not make an empty list scroll: it has no value to cut.
TEST_F(GridColumnsTest, AnEmptyListNarrowerThanItsColumnsKeepsItsHeadersWithoutScrolling)
{
    QTableWidget table(0, 4);
    table.setHorizontalHeaderLabels({"BARKOD/KODU", "İLAÇ ADI", "ZARARLI ADI", "ŞARJI"});
    ui::ColumnFit::attach(&table);
    table.setColumnWidth(1, 300);
    table.setColumnWidth(2, 200);
    table.resize(420, 300);
    table.show();
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0);
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(ui::ColumnFit::isHeaderCut(table.horizontalHeader(), c)) << c;
}

// The rows on show are measured once; a value changed in them and a column shown later are
// measured again.
TEST_F(GridColumnsTest, ChangedValuesAndColumnsShownLaterAreMeasured)
{
    QStandardItemModel model(30, 2);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 2; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("KISA")));
    const QString longer(60, QLatin1Char('X')), hidden(70, QLatin1Char('Y'));
    model.item(2, 1)->setText(hidden);
    QTableView view;
    view.setModel(&model);
    ui::ColumnFit::attach(&view);
    view.setColumnHidden(1, true);
    view.resize(400, 300);
    view.show();
    testing_ui::runEventLoopOnce();
    const QFontMetrics fm(view.font());
    EXPECT_LT(view.columnWidth(0), fm.horizontalAdvance(longer));

    model.item(3, 0)->setText(longer);
    testing_ui::runEventLoopOnce();
    EXPECT_GT(view.columnWidth(0), fm.horizontalAdvance(longer));
    view.setColumnHidden(1, false);
    testing_ui::runEventLoopOnce();
    EXPECT_GT(view.columnWidth(1), fm.horizontalAdvance(hidden));
}

// A click on a heading that sorts the list again leaves every column where it was, though other
// rows come on show; a list read again otherwise fits its rows on show.
TEST_F(GridColumnsTest, WidthsStayWhileTheListIsSortedAgain)
{
    ASSERT_TRUE(db.execute("UPDATE tblStok SET Fiyat1 = 1234567890000 WHERE StokID < '105'"));
    const auto open = [&](const char* order) {
        ASSERT_TRUE(source->open(db, QString("SELECT * FROM tblStok ORDER BY StokID ") + order, dao::Database::Snapshot));
    };
    open("");
    show(1000);
    const auto widths = [&] {
        QList<int> out;
        for (int c = 0; c < 5; ++c)
            out << grid->columnWidth(c);
        return out;
    };
    const QList<int> before = widths();
    open("DESC");
    testing_ui::runEventLoopOnce();
    EXPECT_LT(grid->columnWidth(2), before[2]) << "the large prices are no longer on show";
    open("");
    testing_ui::runEventLoopOnce();
    ASSERT_EQ(widths(), before);

    QObject::connect(grid.get(), &data::DataGrid::HeadClick, grid.get(), [&](int) { open("DESC"); });
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(source->value("StokID").asString(), "139");
    EXPECT_EQ(widths(), before);
}

TEST_F(GridColumnsTest, OnlyTheRowsOnShowAreRead)
{
    LongList list;
    QTableView view;
    view.setModel(&list);
    ui::ColumnFit::attach(&view);
    view.resize(600, 300);
    view.show();
    testing_ui::runEventLoopOnce();
    EXPECT_GE(list.furthest, 5);
    EXPECT_LT(list.furthest, 100) << "rows beyond the view were read";
    EXPECT_GT(view.columnWidth(0), QFontMetrics(view.font()).horizontalAdvance("SATIR 10"));
}

// Totals wider than their narrow columns widen them, and two totals side by side keep a gap
// between their texts, as the cells above do.
TEST(ColumnFooterTest, TotalsSideBySideNeverRunTogether)
{
    QWidget box;
    auto table = new QTableWidget(1, 3);
    table->setHorizontalHeaderLabels({"A", "B", "C"});
    for (int c = 0; c < 3; ++c)
        table->setColumnWidth(c, 20);
    auto layout = new QVBoxLayout(&box);
    layout->addWidget(table);
    auto footer = new ui::ColumnFooter(table);
    layout->addWidget(footer);
    QLabel* figures[2];
    for (int i = 0; i < 2; ++i) {
        figures[i] = new QLabel(i == 0 ? "3.740.588,96" : "14.258.947,84");
        figures[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        footer->place(figures[i], i + 1);
    }
    box.resize(600, 300);
    box.show();
    testing_ui::runEventLoopOnce();
    const auto textLeft = [](QLabel* l) { return l->geometry().right() + 1 - QFontMetrics(l->font()).horizontalAdvance(l->text()); };
    for (QLabel* l : figures)
        EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text())) << l->text().toStdString() << " is cut";
    EXPECT_GE(textLeft(figures[1]) - (figures[0]->geometry().right() + 1), 4) << "the two totals run together";
}

} // namespace
