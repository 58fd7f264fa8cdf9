#include "platform/data/Work.h"
#include "tests/dao/DaoFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

namespace {

// Counts on without end, grouped: one statement that only an interrupt ends.
const QString kEndless = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                        "SELECT i % 7, count(*) FROM n GROUP BY 1");

// A screen with a box and a bar; it tells the Esc it hears.
class Window : public QWidget {
public:
    Window()
    {
        auto* layout = new QVBoxLayout(this);
        bar = new QProgressBar(this);
        box = new QLineEdit(this);
        layout->addWidget(bar);
        layout->addWidget(box);
        show();
        activateWindow();
        box->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }
    QProgressBar* bar;
    QLineEdit* box;
    bool heardEscape = false;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        heardEscape = heardEscape || event->key() == Qt::Key_Escape;
        QWidget::keyPressEvent(event);
    }
};

// The longest time the screens' thread went without handling an event, while it lives.
class Gaps {
public:
    Gaps()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            longest = std::max(longest, now - m_last);
            m_last = now;
            ++ticks;
        });
        m_clock.start();
        m_timer.start();
    }
    qint64 longest = 0;
    int ticks = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
};

class WorkTest : public DaoFixture {
protected:
    // Starts the endless count over window, its result put in result once it ends.
    bool startEndless(Window* window, std::optional<failure::Result<qint64>>& result)
    {
        return data::Work::start<qint64>(
            window, window->bar,
            [path = path](dao::WorkState& state) -> failure::Result<qint64> {
                dao::WorkConnection work(state, path);
                dao::Query q = work.db().query(kEndless);
                while (q.next()) {
                }
                return failure::Failed{q.lastError()};
            },
            [&result](const failure::Result<qint64>& r) { result = r; });
    }
};

// A work reading the company file on a connection of its own: the screens' connection stays open
// meanwhile, the screens' thread goes on handling events, keys reach the screen, a second start
// starts nothing, and Esc stops even one grouped aggregate in a fraction of a second. The screen
// never hears that Esc, and the result says stopped without a text to show.
TEST_F(WorkTest, RunsOffTheScreensThreadAndEscStopsAnAggregateAtOnce)
{
    Window w;
    std::atomic<bool> reading{false};
    std::optional<failure::Result<qint64>> result;
    const bool started = data::Work::start<qint64>(
        &w, w.bar,
        [path = path, &reading](dao::WorkState& state) -> failure::Result<qint64> {
            dao::WorkConnection work(state, path);
            if (!work.isOpen())
                return failure::Failed{work.openError()};
            reading = true;
            dao::Query q = work.db().query(kEndless);
            qint64 rows = 0;
            while (q.next())
                ++rows;
            if (!q.isValid() || !q.lastError().isEmpty())
                return failure::Failed{q.lastError()};
            return rows;
        },
        [&](const failure::Result<qint64>& r) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            result = r;
        });
    ASSERT_TRUE(started);
    EXPECT_TRUE(data::Work::running());
    Gaps gaps;
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading && gaps.ticks >= 20; }, 5000));
    EXPECT_EQ(w.bar->maximum(), 0) << "no total: the bar runs without an end";

    QTest::keyClicks(w.box, QStringLiteral("12"));
    EXPECT_EQ(w.box->text(), QStringLiteral("12"));
    EXPECT_FALSE(data::Work::start<int>(&w, nullptr, [](dao::WorkState&) { return 1; }, {}));
    EXPECT_TRUE(db.scalarRead(QStringLiteral("SELECT count(*) FROM tblCari")).ok()) << "the screens' connection reads meanwhile";

    QElapsedTimer sinceEscape;
    sinceEscape.start();
    QTest::keyClick(w.box, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_LT(sinceEscape.elapsed(), 500);
    EXPECT_FALSE(result->ok());
    EXPECT_FALSE(data::Work::shows(*result)) << result->error().toStdString();
    EXPECT_FALSE(w.heardEscape);
    EXPECT_FALSE(data::Work::running());
    EXPECT_LT(gaps.longest, 250);
}

// Screens inside the main window: Esc in another screen than the work's goes to that screen, and
// the work goes on; Esc in the work's own screen stops it.
TEST_F(WorkTest, EscInAnotherScreenOfTheMainWindowIsThatScreens)
{
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto* own = new Window;
    auto* other = new Window;
    area->addSubWindow(own)->show();
    area->addSubWindow(other)->show();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    std::optional<failure::Result<qint64>> result;
    ASSERT_TRUE(startEndless(own, result));

    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->parentWidget()));
    other->box->setFocus();
    QTest::keyClick(other->box, Qt::Key_Escape);
    EXPECT_TRUE(other->heardEscape);
    EXPECT_TRUE(data::Work::running());

    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(own->parentWidget()));
    own->box->setFocus();
    QTest::keyClick(own->box, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_FALSE(own->heardEscape);
    EXPECT_FALSE(data::Work::shows(*result));
}

// A screen that disables its focused control for its work leaves no focus in the main window: Esc,
// which then goes to the main window, is still the active screen's and stops its work.
TEST_F(WorkTest, EscWithNoFocusLeftStopsTheActiveScreensWork)
{
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto* own = new Window;
    area->addSubWindow(own)->show();
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(own->parentWidget()));
    own->box->setFocus();
    std::optional<failure::Result<qint64>> result;
    ASSERT_TRUE(startEndless(own, result));
    own->box->setEnabled(false);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &main, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 1000));
    EXPECT_EQ(result->ended(), failure::Ended::stopped);
}

// A quick read ended within its call says nothing afterwards, even when a modal window's loop
// then runs before the loop the read was asked from turns again (a finder read at its opening).
TEST_F(WorkTest, AQuickReadShowsNoNoticeWhileAModalLoopRuns)
{
    Window w;
    bool noticed = false, done = false;
    QTimer::singleShot(0, &w, [&] {
        bool started = false;
        const auto read = data::Work::read<int>(
            &w, QStringLiteral("SIRALANIYOR"), [](dao::WorkState&) -> failure::Result<int> { return 1; }, {}, started);
        ASSERT_TRUE(started);
        ASSERT_TRUE(read.has_value());
        // The modal loop: the quiet moment of the read passes within it.
        QEventLoop modal;
        QElapsedTimer since;
        since.start();
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            noticed = w.findChild<QLabel*>(QStringLiteral("lblLongRead")) != nullptr;
            if (noticed || since.elapsed() > 400)
                modal.quit();
        });
        look.start();
        modal.exec(QEventLoop::DialogExec);
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }));
    EXPECT_FALSE(noticed);
}

// The result comes with its value or its failure's text, the bar shows the progress the work set,
// and a statement begun after a stop fails at once as well as one that runs.
TEST_F(WorkTest, DeliversValueFailureAndProgress)
{
    Window w;
    std::optional<failure::Result<int>> result;
    std::atomic<bool> release{false};
    ASSERT_TRUE(data::Work::start<int>(
        &w, w.bar,
        [&release](dao::WorkState& state) -> failure::Result<int> {
            state.setProgress(3, 4);
            release.wait(false);
            return 42;
        },
        [&](const failure::Result<int>& r) { result = r; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.bar->maximum() == 4 && w.bar->value() == 3; }, 5000));
    release = true;
    release.notify_one();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_TRUE(result->ok());
    EXPECT_EQ(result->value(), 42);

    std::optional<failure::Result<>> failed;
    ASSERT_TRUE(data::Work::start<void>(
        &w, nullptr,
        [path = path](dao::WorkState& state) -> failure::Result<> {
            dao::WorkConnection work(state, path);
            if (!work.db().execute(QStringLiteral("SELECT * FROM tblYok")))
                return failure::Failed{work.db().lastError()};
            return {};
        },
        [&](const failure::Result<>& r) { failed = r; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.has_value(); }, 5000));
    EXPECT_TRUE(data::Work::shows(*failed));
    EXPECT_TRUE(failed->error().contains(QStringLiteral("tblYok"))) << failed->error().toStdString();

    // Stopped before its statement begins (İptal between two statements): the statement stops too.
    std::optional<failure::Result<>> late;
    std::atomic<bool> asked{false};
    ASSERT_TRUE(data::Work::start<void>(
        &w, nullptr,
        [path = path, &asked](dao::WorkState& state) -> failure::Result<> {
            dao::WorkConnection work(state, path);
            asked.wait(false);
            if (!state.stopped())
                return failure::Failed{QStringLiteral("durdurulmadı")};
            dao::Query q = work.db().query(kEndless);
            while (q.next()) {
            }
            return failure::Failed{QStringLiteral("durdu: ") + q.lastError()};
        },
        [&](const failure::Result<>& r) { late = r; }));
    data::Work::current()->stop();
    asked = true;
    asked.notify_one();
    ASSERT_TRUE(QTest::qWaitFor([&] { return late.has_value(); }, 5000));
    EXPECT_FALSE(data::Work::shows(*late));
    EXPECT_EQ(late->ended(), failure::Ended::stopped);

    // A failure is told by how the work ended, not by its words: one that reads as a stop is shown.
    std::optional<failure::Result<>> alike;
    ASSERT_TRUE(data::Work::start<void>(
        &w, nullptr, [](dao::WorkState&) -> failure::Result<> { return failure::Failed{data::Work::stoppedText()}; },
        [&](const failure::Result<>& r) { alike = r; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return alike.has_value(); }, 5000));
    EXPECT_EQ(alike->ended(), failure::Ended::failed);
    EXPECT_TRUE(data::Work::shows(*alike));
}

// The window the work runs for closes: the work stops, and its end is told to nobody.
TEST_F(WorkTest, ClosedWindowStopsTheWorkAndHearsNothing)
{
    auto* w = new Window;
    bool told = false;
    std::atomic<bool> ended{false};
    ASSERT_TRUE(data::Work::start<int>(
        w, w->bar,
        [path = path, &ended](dao::WorkState& state) -> failure::Result<int> {
            dao::WorkConnection work(state, path);
            dao::Query q = work.db().query(kEndless);
            while (q.next()) {
            }
            ended = true;
            return 0;
        },
        [&](const failure::Result<int>&) { told = true; }));
    delete w;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended && !data::Work::running(); }, 5000));
    EXPECT_FALSE(told);
}

} // namespace
