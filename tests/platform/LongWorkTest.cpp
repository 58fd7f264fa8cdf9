#include "platform/data/LongWork.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A window with a bar and a box that counts its own paints.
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
        box->setFocus();
        activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }
    QProgressBar* bar;
    QLineEdit* box;
    std::atomic<int> paints{0};

    // From another thread: waits until the window paints again, or until the deadline.
    void waitForPaint(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        const int painted = paints;
        m_painted.wait_until(lock, deadline, [&] { return paints != painted; });
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            std::lock_guard lock(m_mutex);
            ++paints;
        }
        m_painted.notify_all();
        QWidget::paintEvent(event);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_painted;
};

void press(QWidget* to, Qt::Key key, const QString& text = {})
{
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

} // namespace

// Between steps the windows paint and the bar follows; the keyboard is held off the screens, and
// Esc stops the work after the step that was running.
TEST(LongWorkTest, StepsPaintFollowTheBarAndStopAtEsc)
{
    Window w;
    data::LongWork work(w.bar);
    int steps = 0;
    int paintsBefore = 0;
    const bool finished = work.steps([&] {
        ++steps;
        if (steps > 1) {
            EXPECT_GT(w.paints.load(), paintsBefore) << steps; // the update of the step before was painted
        }
        paintsBefore = w.paints;
        w.update();
        work.progress(steps, 10);
        if (steps == 2)
            press(w.box, Qt::Key_A, QStringLiteral("a"));
        if (steps == 4)
            press(w.box, Qt::Key_Escape);
        return steps < 10;
    });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(work.stopRequested());
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(w.bar->maximum(), 10);
    EXPECT_EQ(w.bar->value(), 4);
    EXPECT_EQ(w.box->text(), QString()); // typed during the work: dropped

    // Without Esc the steps run until the work says it is done.
    data::LongWork again(w.bar);
    int more = 0;
    EXPECT_TRUE(again.steps([&] { return ++more < 3; }));
    EXPECT_EQ(more, 3);

    // Work that must end holds Esc off as any other key.
    data::LongWork toTheEnd(w.bar);
    toTheEnd.holdEscape();
    int all = 0;
    EXPECT_TRUE(toTheEnd.steps([&] {
        if (++all == 2)
            press(w.box, Qt::Key_Escape);
        return all < 5;
    }));
    EXPECT_EQ(all, 5);
    EXPECT_FALSE(toTheEnd.stopRequested());
}

// A pause lets the windows paint for its time with the keyboard held off as ever; Esc during it
// asks the work to stop.
TEST(LongWorkTest, APausePaintsAndHoldsTheKeyboard)
{
    Window w;
    data::LongWork work(w.bar);
    const int before = w.paints;
    w.update();
    press(w.box, Qt::Key_A, QStringLiteral("a"));
    EXPECT_TRUE(work.pause(40));
    EXPECT_GT(w.paints.load(), before);
    EXPECT_EQ(w.box->text(), QString());
    press(w.box, Qt::Key_Escape);
    EXPECT_FALSE(work.pause(10));
}

// Work on a thread of its own: the window keeps painting while it runs, the bar shows how far it
// says it is, and the call returns once the work is over.
TEST(LongWorkTest, WorkOnAThreadOfItsOwnLetsTheWindowPaint)
{
    Window w;
    data::LongWork work(w.bar);
    std::atomic<int> done{0};
    std::atomic<bool> paintedMeanwhile{false};
    const std::thread::id screenThread = std::this_thread::get_id();
    std::thread::id workThread;
    work.inThread(
        [&] {
            workThread = std::this_thread::get_id();
            const int before = w.paints;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (int i = 1; i <= 5; ++i) {
                done = i;
                // Each fifth waits for the window to paint the bar's new value.
                w.waitForPaint(deadline);
            }
            paintedMeanwhile = w.paints > before;
        },
        [&] {
            w.update();
            return std::pair<qint64, qint64>(done.load(), 5);
        });
    EXPECT_NE(workThread, screenThread);
    EXPECT_TRUE(paintedMeanwhile);
    EXPECT_EQ(w.bar->value(), 5);
    EXPECT_EQ(w.bar->maximum(), 5);
}

// The work's stop button hears what the user does on it while everything else is held off; a
// moment's paint between short work loses nothing the user did.
TEST(LongWorkTest, OnlyTheStopButtonIsHeardDuringTheWork)
{
    Window w;
    auto* stop = new QPushButton(QStringLiteral("&İptal"), &w);
    w.layout()->addWidget(stop);
    stop->show();
    int stops = 0;
    QObject::connect(stop, &QPushButton::clicked, [&] { ++stops; });
    const auto click = [](QWidget* on) {
        const QPoint at = on->rect().center();
        QCoreApplication::postEvent(on, new QMouseEvent(QEvent::MouseButtonPress, at, on->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(on, new QMouseEvent(QEvent::MouseButtonRelease, at, on->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    {
        data::LongWork work(w.bar);
        work.letThrough(stop);
        press(w.box, Qt::Key_A, QStringLiteral("a"));
        click(stop);
        work.paintNow();
        // As the window system brings them: to the window, which hands them on.
        QTest::keyClick(w.windowHandle(), Qt::Key_C);
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, stop->mapTo(&w, stop->rect().center()));
    }
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(w.box->text(), QString());

    press(w.box, Qt::Key_B, QStringLiteral("b"));
    click(stop);
    data::LongWork::paintPending();
    EXPECT_EQ(stops, 3);
    EXPECT_EQ(w.box->text(), QStringLiteral("b"));
    EXPECT_FALSE(data::LongWork::running());
}

// A box that the work opens (a question it asks) hears the user.
TEST(LongWorkTest, ABoxOpenedByTheWorkHearsTheUser)
{
    Window w;
    data::LongWork work(w.bar);
    QDialog box(&w);
    auto* ok = new QPushButton(QStringLiteral("Tamam"), &box);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    int tries = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (!box.isVisible())
            return;
        if (++tries > 20) {
            box.reject(); // the key never got there
            return;
        }
        QTest::keyClick(box.windowHandle(), Qt::Key_Return);
    });
    answer.start(10);
    EXPECT_EQ(box.exec(), QDialog::Accepted);
}
