#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/Work.h"
#include "platform/data/RecordSource.h"
#include "tests/dao/DaoFixture.h"
#include "tests/support/SlowRows.h"
#include "tests/support/UiHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QStringList>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

constexpr int kRows = 1004; // the fixture's four accounts and a thousand more

QString sortedCodes = QStringLiteral("SELECT CariKodu, Adi FROM tblCari ORDER BY CariKodu");

// A thousand more accounts, so that a list of them spans many pages.
class ListReadingTest : public DaoFixture {
protected:
    QStringList expected;
    const testing_ui::ReadMoment programs{data::Work::kQuickMs}; // long reads go on past the call

    void SetUp() override
    {
        DaoFixture::SetUp();
        ASSERT_TRUE(db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                               "INSERT INTO tblCari (CariKodu, Adi) SELECT 'K' || substr('0000' || i, -4), 'HESAP ' || i FROM n"));
        dao::Query q = db.query(sortedCodes);
        while (q.next())
            expected << q.value(0).asString();
        ASSERT_EQ(expected.size(), kRows);
    }
};

} // namespace

// Read on demand, a recordset gives the same rows in the same order as one read at once, whether it
// is walked row by row, entered at a far row or at its end, or searched.
TEST_F(ListReadingTest, RecordsetReadOnDemandGivesEveryRowInOrder)
{
    dao::Recordset walked = db.openRecordset(sortedCodes, dao::Database::Snapshot, {}, dao::Database::OnDemand);
    ASSERT_TRUE(walked.isOpen()) << walked.lastError().toStdString();
    EXPECT_TRUE(walked.readsOnDemand());
    EXPECT_FALSE(walked.countKnown());
    EXPECT_LT(walked.knownRows(), kRows);
    QStringList codes;
    for (walked.moveFirst(); !walked.eof(); walked.moveNext())
        codes << walked.value(0).asString();
    EXPECT_EQ(codes, expected);
    EXPECT_TRUE(walked.countKnown());
    walked.movePrevious();
    EXPECT_EQ(walked.value(0).asString(), expected.last());

    dao::Recordset far = db.openRecordset(sortedCodes, dao::Database::Snapshot, {}, dao::Database::OnDemand);
    EXPECT_EQ(far.valueAt(900, 0).asString(), expected[900]);
    EXPECT_EQ(far.valueAt(kRows, 0).variant(), QVariant());
    EXPECT_EQ(far.recordCount(), kRows);
    far.moveLast();
    EXPECT_EQ(far.absolutePosition(), kRows - 1);
    EXPECT_EQ(far.value(QStringLiteral("CariKodu")).asString(), expected.last());
    ASSERT_TRUE(far.findFirst(QStringLiteral("CariKodu"), QStringLiteral("K0700")));
    EXPECT_EQ(far.absolutePosition(), expected.indexOf(QStringLiteral("K0700")));
    EXPECT_FALSE(far.findFirst(QStringLiteral("CariKodu"), QStringLiteral("YOK")));
    EXPECT_TRUE(far.noMatch());

    // A statement with its own limit and a closing semicolon, and one that yields nothing.
    dao::Recordset limited = db.openRecordset(sortedCodes + QStringLiteral(" LIMIT 300 OFFSET 10;"), dao::Database::Snapshot, {},
                                              dao::Database::OnDemand);
    EXPECT_EQ(limited.valueAt(299, 0).asString(), expected[309]);
    EXPECT_EQ(limited.recordCount(), 300);
    dao::Recordset none = db.openRecordset(QStringLiteral("SELECT * FROM tblCari WHERE CariKodu = 'YOK'"),
                                           dao::Database::Snapshot, {}, dao::Database::OnDemand);
    EXPECT_TRUE(none.isOpen());
    EXPECT_TRUE(none.bof() && none.eof());
    EXPECT_EQ(none.recordCount(), 0);

    // A dynaset over one table is read at once and can still be changed; a wrong statement fails.
    dao::Recordset table = db.openRecordset(QStringLiteral("tblCari"), dao::Database::Dynaset, {}, dao::Database::OnDemand);
    EXPECT_FALSE(table.readsOnDemand());
    EXPECT_TRUE(table.updatable());
    dao::Recordset wrong = db.openRecordset(QStringLiteral("SELECT Yok FROM tblCari"), dao::Database::Snapshot, {},
                                            dao::Database::OnDemand);
    EXPECT_FALSE(wrong.isOpen());
    EXPECT_FALSE(wrong.lastError().isEmpty());
}

// A statement ordered on a unique key reads its last rows by the reverse order from the end; every
// row still comes at its own place, whatever the order's directions, collations and nulls.
TEST_F(ListReadingTest, OrderedListReadsItsEndFromTheEnd)
{
    ASSERT_TRUE(db.execute("UPDATE tblCari SET Adi = NULL WHERE CariKodu LIKE 'K0%5'"));
    const QString orders[] = {
        QStringLiteral("ORDER BY CariKodu"),
        QStringLiteral("ORDER BY Adi COLLATE TURKISH DESC, CariKodu ASC;"),
        QStringLiteral("ORDER BY Adi NULLS LAST, (CASE WHEN CariKodu > 'K0500' THEN 0 ELSE 1 END), CariKodu DESC"),
        QStringLiteral("ORDER\n BY length(Adi), [CariKodu]"),
    };
    for (const QString& order : orders) {
        SCOPED_TRACE(order.toStdString());
        const QString sql = QStringLiteral("SELECT CariKodu, Adi FROM tblCari WHERE CariKodu <> 'K0001' ") + order;
        QStringList all;
        for (dao::Query q = db.query(sql); q.next();)
            all << q.value(0).asString();
        ASSERT_EQ(all.size(), kRows - 1);

        int statements = 0;
        dao::Recordset rs = db.openRecordset(sql, dao::Database::Snapshot, {}, dao::Database::OnDemandOrdered);
        ASSERT_TRUE(rs.isOpen()) << rs.lastError().toStdString();
        rs.setCounter([&]() -> std::optional<int> { ++statements; return kRows - 1; });
        rs.moveLast();
        EXPECT_EQ(statements, 1);
        EXPECT_EQ(rs.absolutePosition(), kRows - 2);
        QStringList read;
        for (int i = 0; i < kRows - 1; ++i)
            read << rs.valueAt(kRows - 2 - i, 0).asString();
        std::reverse(read.begin(), read.end());
        EXPECT_EQ(read, all);
        EXPECT_EQ(rs.valueAt(kRows - 1, 0).variant(), QVariant());
    }
}

// The grid shows the first rows of a list at once and more as it scrolls; moving to the last row,
// to a kept position and re-reading after a save work without the whole list in the grid.
TEST_F(ListReadingTest, GridShowsFirstRowsAndReadsMoreOnDemand)
{
    data::RecordSource source;
    data::DataGrid grid;
    grid.setSource(&source);
    grid.setColumns({{QStringLiteral("CariKodu"), QStringLiteral("KODU")}, {QStringLiteral("Adi"), QStringLiteral("ADI")}});
    ASSERT_TRUE(source.open(db, sortedCodes, dao::Database::Snapshot));
    data::RecordGridModel* model = grid.gridModel();
    EXPECT_LT(model->rowCount(), kRows);
    EXPECT_GT(model->rowCount(), 0);
    EXPECT_EQ(model->index(0, 0).data().toString(), expected.first());
    ASSERT_TRUE(model->canFetchMore({}));
    const int shown = model->rowCount();
    model->fetchMore({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() > shown; }));
    EXPECT_EQ(model->index(shown, 0).data().toString(), expected[shown]);

    ASSERT_TRUE(testing_ui::moveToLast(&source));
    EXPECT_EQ(source.absolutePosition(), kRows - 1);
    EXPECT_EQ(model->rowCount(), kRows);
    EXPECT_FALSE(model->canFetchMore({}));
    EXPECT_EQ(grid.currentIndex().row(), kRows - 1);
    EXPECT_EQ(source.value(QStringLiteral("CariKodu")).asString(), expected.last());
    EXPECT_EQ(source.recordCount(), kRows);

    const int kept = 700;
    ASSERT_TRUE(source.moveTo(kept));
    EXPECT_EQ(source.value(QStringLiteral("Adi")).asString(), model->index(kept, 1).data().toString());

    ASSERT_TRUE(db.execute("INSERT INTO tblCari (CariKodu, Adi) VALUES ('ZZZ', 'SON')"));
    ASSERT_TRUE(source.refresh());
    EXPECT_EQ(source.recordCount(), kRows + 1);
    ASSERT_TRUE(testing_ui::moveToLast(&source));
    EXPECT_EQ(source.value(QStringLiteral("CariKodu")).asString(), QStringLiteral("ZZZ"));
    EXPECT_EQ(model->index(kRows, 0).data().toString(), QStringLiteral("ZZZ"));
}

// A list whose count its screen already knows (from its totals) moves to its last row without the
// counter's read of every row again.
TEST_F(ListReadingTest, TheEndOfACountedListReadsNoCountAgain)
{
    data::RecordSource source;
    if (!source.open(db, sortedCodes, dao::Database::Snapshot, {}, dao::Database::OnDemandOrdered)) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return source.isOpen() && !source.reading(); }));
    }
    std::atomic<int> reads{0};
    source.setCounter([]() -> std::optional<int> { return kRows; },
                      [&](dao::Database&) -> std::optional<data::RecordSource::Counted> {
                          ++reads;
                          return data::RecordSource::Counted{kRows, {}};
                      });
    if (!source.moveLast()) {
        ASSERT_TRUE(testing_ui::waitForWorkEnd());
    }
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(source.absolutePosition(), kRows - 1);
    EXPECT_EQ(source.value(QStringLiteral("CariKodu")).asString(), expected.last());
}

// Work left until a list is on the screen (its totals) runs once after the grid's next paint, not
// before; a later call replaces work still waiting.
TEST_F(ListReadingTest, WorkAfterPaintRunsOnceTheGridIsPainted)
{
    data::RecordSource source;
    data::DataGrid grid;
    grid.setSource(&source);
    grid.setColumns({{QStringLiteral("CariKodu"), QStringLiteral("KODU")}});
    ASSERT_TRUE(source.open(db, sortedCodes, dao::Database::Snapshot));
    QStringList runs;
    grid.afterPaint([&] { runs << QStringLiteral("replaced"); });
    grid.afterPaint([&] { runs << QStringLiteral("totals"); });
    testing_ui::runEventLoopOnce();
    EXPECT_TRUE(runs.isEmpty()); // not shown, not painted
    grid.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runs.isEmpty(); }));
    grid.viewport()->repaint();
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(runs, QStringList{QStringLiteral("totals")});
}

// Work done in steps after the paint takes one step a pass of the event loop, so the screen answers
// between them, until a step says it is done; a later call stops the steps still to come.
TEST_F(ListReadingTest, StepsAfterPaintRunOneAPassUntilDoneOrReplaced)
{
    data::RecordSource source;
    data::DataGrid grid;
    grid.setSource(&source);
    grid.setColumns({{QStringLiteral("CariKodu"), QStringLiteral("KODU")}});
    ASSERT_TRUE(source.open(db, sortedCodes, dao::Database::Snapshot));
    grid.show();
    int steps = 0;
    grid.stepsAfterPaint([&] { return ++steps < 3; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps == 1; }));
    for (int pass = 0; pass < 20 && steps < 3; ++pass) {
        const int before = steps;
        testing_ui::runEventLoopOnce();
        EXPECT_LE(steps - before, 1);
    }
    EXPECT_EQ(steps, 3);
    grid.viewport()->repaint();
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(steps, 3); // done: a later paint runs nothing

    int replaced = 0;
    grid.stepsAfterPaint([&] { return ++replaced < 10; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return replaced > 0; }));
    const int stopped = replaced;
    bool ran = false;
    grid.afterPaint([&] { ran = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }));
    testing_ui::runEventLoopOnce();
    EXPECT_EQ(replaced, stopped);
}

namespace {

// Ten million rows sorted by a key made for each: many seconds of work unless stopped.
const QString kEndless = QStringLiteral("SELECT CariKodu, Adi FROM tblCari, (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                        "SELECT i + 1 FROM n WHERE i < 10000) SELECT i FROM n) ORDER BY hex(randomblob(8))");

using testing_ui::Ticking;

QLabel* notice(QWidget* over)
{
    return over->findChild<QLabel*>(QStringLiteral("lblLongRead"));
}

// A screen of a box above a grid of a list.
struct BoxAndGrid {
    explicit BoxAndGrid(const QList<data::GridColumn>& columns)
    {
        auto layout = new QVBoxLayout(&window);
        box = new QLineEdit(&window);
        grid = new data::DataGrid(&window);
        layout->addWidget(box);
        layout->addWidget(grid);
        grid->setSource(&source);
        grid->setColumns(columns);
    }
    data::RecordSource source;
    QWidget window;
    QLineEdit* box = nullptr;
    data::DataGrid* grid = nullptr;
};

} // namespace

// A list whose read takes long is read off the screens' thread: the call returns with the list as
// it was, the screens' timers tick on, a notice says so past a moment, and Esc stops the read at
// once, the list, its order and its current row staying as they were. A quick read says nothing.
TEST_F(ListReadingTest, LongSortRunsOffTheScreensThreadAndStopsOnEscape)
{
    data::RecordSource source;
    data::DataGrid grid;
    grid.setSource(&source);
    grid.setColumns({{QStringLiteral("CariKodu"), QStringLiteral("KODU")}, {QStringLiteral("Adi"), QStringLiteral("ADI")}});
    grid.resize(400, 300);
    int opened = 0;
    QObject::connect(&source, &data::RecordSource::Opened, [&] { ++opened; });
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // A quick read ends within its call and shows no notice.
    if (!source.open(db, sortedCodes, dao::Database::Snapshot, {}, dao::Database::OnDemandOrdered)) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened == 1; })); // a loaded machine: it came a moment later
    }
    opened = 0;
    EXPECT_EQ(notice(&grid), nullptr);
    ASSERT_TRUE(source.moveTo(5));
    const int shownBefore = grid.gridModel()->rowCount();

    ASSERT_TRUE(db.queryDef(QStringLiteral("Genel")).setSql(kEndless));
    const struct {
        const char* how;
        std::function<bool()> open;
    } openings[] = {
        {"statement", [&] { return source.open(db, kEndless, dao::Database::Snapshot, {}, dao::Database::OnDemand); }},
        {"stored query", [&] { return source.open(db, db.queryDef(QStringLiteral("Genel"))); }},
    };
    for (const auto& opening : openings) {
        SCOPED_TRACE(opening.how);
        Ticking ticking([&] { return source.reading(); });
        EXPECT_FALSE(opening.open());
        EXPECT_TRUE(source.reading());
        EXPECT_TRUE(source.stopped());
        EXPECT_TRUE(source.lastError().isEmpty());
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice(&grid) && notice(&grid)->isVisible() && ticking.ticks >= 3; }));
        EXPECT_EQ(notice(&grid)->text(), data::RecordSource::notice());
        QTest::keyClick(&grid, Qt::Key_Escape);
        ASSERT_TRUE(testing_ui::waitForWorkEnd(1000));
        EXPECT_FALSE(source.reading());
        EXPECT_TRUE(source.stopped());
        EXPECT_TRUE(source.lastError().isEmpty());
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(source.recordset().sql(), sortedCodes);
        EXPECT_EQ(source.absolutePosition(), 5);
        EXPECT_EQ(grid.currentIndex().row(), 5);
        EXPECT_EQ(grid.gridModel()->rowCount(), shownBefore);
        EXPECT_EQ(grid.gridModel()->index(0, 0).data().toString(), expected.first());
        EXPECT_EQ(notice(&grid), nullptr);
    }

    // The list reads on after the stop.
    ASSERT_TRUE(testing_ui::moveToLast(&source));
    EXPECT_EQ(source.value(QStringLiteral("CariKodu")).asString(), expected.last());
}

// Keys typed into the screen while its list loads arrive in its boxes; the list's rows are shown
// once read, and a new read asked for meanwhile (the criteria typed) replaces the one that runs.
TEST_F(ListReadingTest, KeysTypedWhileAListLoadsArrive)
{
    BoxAndGrid screen({{QStringLiteral("CariKodu"), QStringLiteral("KODU")}, {QStringLiteral("Adi"), QStringLiteral("ADI")}});
    QWidget& window = screen.window;
    QLineEdit* box = screen.box;
    data::RecordSource& source = screen.source;
    data::DataGrid* grid = screen.grid;
    QList<bool> opened;
    QObject::connect(&source, &data::RecordSource::Opened, [&](bool ok) { opened << ok; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->setFocus();

    EXPECT_FALSE(source.open(db, kEndless, dao::Database::Snapshot));
    ASSERT_TRUE(source.reading());
    // A date typed as the dealer types it: each key waits in the queue until the screens take it.
    for (const QChar c : QStringLiteral("01.02.2026"))
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->text() == QStringLiteral("01.02.2026"); }));
    EXPECT_TRUE(source.reading());

    // The typed criteria read the list again: the endless read stops and the new one's rows come.
    const QString some = QStringLiteral("SELECT CariKodu, Adi FROM tblCari WHERE CariKodu LIKE 'K01%' ORDER BY CariKodu");
    if (!source.open(db, some, dao::Database::Snapshot)) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }));
    }
    ASSERT_TRUE(testing_ui::waitForWorkEnd());
    EXPECT_TRUE(opened.isEmpty() || opened == QList<bool>{true}) << "the replaced read tells nothing";
    EXPECT_EQ(source.recordset().sql(), some);
    EXPECT_EQ(grid->gridModel()->index(0, 0).data().toString(), QStringLiteral("K0100"));
    EXPECT_EQ(box->text(), QStringLiteral("01.02.2026"));
}

// A list's read asked for while another work runs starts no second work: it waits for that one's
// end and then runs (the move to the last row, a combo box's items); the screens go on meanwhile.
TEST_F(ListReadingTest, AReadAskedForDuringAnotherWorkRunsAfterIt)
{
    BoxAndGrid screen({{QStringLiteral("CariKodu"), QStringLiteral("KODU")}, {QStringLiteral("Adi"), QStringLiteral("ADI")}});
    auto* combo = new data::DataCombo(&screen.window);
    screen.window.layout()->addWidget(combo);
    screen.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.window));
    ASSERT_TRUE(screen.source.open(db, sortedCodes, dao::Database::Snapshot, {}, dao::Database::OnDemandOrdered));

    std::atomic<bool> release{false};
    ASSERT_TRUE(data::Work::start<int>(
        &screen.window, nullptr,
        [&release](dao::WorkState&) -> failure::Result<int> {
            release.wait(false);
            return 1;
        },
        {}));
    EXPECT_FALSE(screen.source.moveLast());
    EXPECT_TRUE(screen.source.reading());
    combo->setRowSource(db, QStringLiteral("SELECT CariKodu FROM tblCari ORDER BY CariKodu"));
    EXPECT_TRUE(combo->reading());
    EXPECT_EQ(screen.source.absolutePosition(), 0);
    release = true;
    release.notify_one();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.source.reading() && !combo->reading() && !data::Work::running(); }));
    EXPECT_EQ(screen.source.absolutePosition(), kRows - 1);
    EXPECT_EQ(screen.source.value(QStringLiteral("CariKodu")).asString(), expected.last());
    EXPECT_EQ(combo->count(), kRows);
}

// A work asked for while a list is read starts at once: the read gives way, the list goes on
// reading, and is read whole once the work has ended, with no message (a grid's list, a box's).
TEST_F(ListReadingTest, AListsReadGivesWayToAWorkAskedForMeanwhile)
{
    BoxAndGrid screen({{QStringLiteral("CariKodu"), QStringLiteral("KODU")}, {QStringLiteral("Adi"), QStringLiteral("ADI")}});
    auto* combo = new data::DataCombo(&screen.window);
    screen.window.layout()->addWidget(combo);
    QObject::connect(&screen.source, &data::RecordSource::Opened, [] {}); // a screen that takes late rows
    screen.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen.window));
    const struct {
        const char* list;
        std::function<bool()> open;
        std::function<bool()> reading;
        std::function<bool()> whole;
    } lists[] = {
        {"grid", [&] { return screen.source.open(db, sortedCodes, dao::Database::Snapshot, {}, dao::Database::OnDemandOrdered); },
         [&] { return screen.source.reading(); },
         [&] { return !screen.source.stopped() && screen.source.recordCount() == kRows && screen.source.value(QStringLiteral("CariKodu")).asString() == expected.first(); }},
        {"box", [&] { combo->setRowSource(db, QStringLiteral("SELECT CariKodu FROM tblCari ORDER BY CariKodu")); return !combo->reading(); },
         [&] { return combo->reading(); }, [&] { return combo->count() == kRows && combo->itemText(0) == expected.first(); }},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.list);
        // The accounts read as a large company's do, until the work has begun.
        ASSERT_TRUE(testing_engine::slowReads(db, QStringLiteral("tblCari"), 30000000));
        EXPECT_FALSE(list.open());
        ASSERT_TRUE(list.reading());
        std::atomic<bool> release{false};
        int done = 0;
        ASSERT_TRUE(data::Work::start<int>(
            &screen.window, nullptr,
            [&release](dao::WorkState&) -> failure::Result<int> {
                release.wait(false);
                return 7;
            },
            [&done](const failure::Result<int>& r) { done = r.ok() ? r.value() : -1; }));
        EXPECT_TRUE(data::Work::busy());
        EXPECT_TRUE(list.reading());
        ASSERT_TRUE(db.execute(QStringLiteral("DROP VIEW tblCari")) && db.execute(QStringLiteral("ALTER TABLE tblCari_rows RENAME TO tblCari")));
        release = true;
        release.notify_one();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done != 0 && !list.reading() && !data::Work::running(); }));
        EXPECT_EQ(done, 7);
        EXPECT_TRUE(list.whole());
    }
}

// A combo box whose list takes long to read reads it off the screens' thread, says so over its
// screen and stops on Esc: the box keeps what it had and shows no message and no list.
TEST_F(ListReadingTest, LongComboListStopsOnEscape)
{
    QWidget screen;
    screen.resize(400, 300);
    auto* box = new data::DataCombo(&screen);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const QString slow = QStringLiteral("SELECT DISTINCT hex(randomblob(8)) FROM tblCari, (WITH RECURSIVE n(i) AS (SELECT 1 "
                                        "UNION ALL SELECT i + 1 FROM n WHERE i < 10000) SELECT i FROM n) ORDER BY 1");
    box->setRowSourceOnFocus(db, slow);
    Ticking ticking([&] { return box->reading(); });
    box->showPopup();
    EXPECT_TRUE(box->reading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice(&screen) && ticking.ticks >= 3; }));
    EXPECT_EQ(notice(&screen)->text(), data::RecordSource::notice());
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(testing_ui::waitForWorkEnd(1000));
    EXPECT_FALSE(box->reading());
    EXPECT_EQ(box->count(), 0);
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_TRUE(box->lastError().isEmpty());
    EXPECT_EQ(notice(&screen), nullptr);
}

// A box inside a screen of the main window reads for that screen: Esc there stops the read and
// leaves the screen open (Esc would otherwise close it).
TEST_F(ListReadingTest, LateComboReadInAChildScreenStopsOnEscapeThere)
{
    QMdiArea main;
    main.resize(600, 400);
    auto* screen = new QWidget;
    auto* box = new data::DataCombo(screen);
    QMdiSubWindow* sub = main.addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), screen, [sub] { sub->close(); });
    close->setContext(Qt::WidgetWithChildrenShortcut);
    main.show();
    sub->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    box->setFocus();
    const QString slow = QStringLiteral("SELECT DISTINCT hex(randomblob(8)) FROM tblCari, (WITH RECURSIVE n(i) AS (SELECT 1 "
                                        "UNION ALL SELECT i + 1 FROM n WHERE i < 10000) SELECT i FROM n) ORDER BY 1");
    box->setRowSourceOnFocus(db, slow);
    box->showPopup();
    ASSERT_TRUE(box->reading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice(screen) != nullptr; }));
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(testing_ui::waitForWorkEnd(1000));
    EXPECT_FALSE(box->reading());
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(box->lastError().isEmpty());
}

// A grid entered by Tab moves with the arrow keys at once: from the record source's row when it has
// one (also with the key column hidden, as a ledger keeps it), from the first row when nothing was
// current.
TEST_F(ListReadingTest, ArrowsMoveAsSoonAsTheGridHasTheFocus)
{
    for (const bool current : {true, false}) {
        SCOPED_TRACE(current ? "the source's row current" : "no current cell");
        BoxAndGrid screen({{QStringLiteral("CariKodu"), {}, false}, {QStringLiteral("Adi"), QStringLiteral("ADI")}});
        QWidget& window = screen.window;
        QLineEdit* box = screen.box;
        data::RecordSource& source = screen.source;
        data::DataGrid* grid = screen.grid;
        ASSERT_TRUE(source.open(db, sortedCodes, dao::Database::Snapshot));
        if (!current)
            grid->setCurrentIndex({});
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        ASSERT_TRUE(grid->hasFocus());
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(grid->currentIndex().row(), 2);
        EXPECT_EQ(source.absolutePosition(), 2);
        EXPECT_EQ(source.value(QStringLiteral("CariKodu")).asString(), expected[2]);
        QTest::keyClick(grid, Qt::Key_Up);
        EXPECT_EQ(source.absolutePosition(), 1);
    }
}
