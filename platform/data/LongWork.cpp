#include "platform/data/LongWork.h"
#include "platform/data/LongRead.h"

#include "platform/dao/StatementWatch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>

#include <atomic>
#include <thread>

namespace data {

namespace {

// Paints at most this often: often enough to look alive, rarely enough to cost nothing.
constexpr qint64 kPaintEveryMs = 40;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

LongWork::LongWork(QProgressBar* bar) : m_bar(bar), m_lastPaint(nowMs())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

LongWork::~LongWork()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool LongWork::eventFilter(QObject* watched, QEvent* event)
{
    // A close the program asks for itself goes through.
    if (event->type() == QEvent::Close || !isUserInput(event->type()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_stop = true;
    return true;
}

void LongWork::setBar(qint64 done, qint64 total)
{
    if (!m_bar)
        return;
    if (total <= 0) {
        m_bar->setRange(0, 0);
        return;
    }
    // A bar counts in int: large counts are shown in thousandths.
    const int scale = total > 1'000'000 ? 1000 : 1;
    m_bar->setRange(0, int(total / scale));
    m_bar->setValue(int(std::min(done, total) / scale));
}

void LongWork::progress(qint64 done, qint64 total)
{
    setBar(done, total);
    if (nowMs() - m_lastPaint >= kPaintEveryMs)
        paintNow();
}

void LongWork::paintNow()
{
    paint(QEventLoop::AllEvents);
}

void LongWork::paint(QEventLoop::ProcessEventsFlags flags)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(flags);
    m_lastPaint = nowMs();
}

bool LongWork::watched(const dao::Database& db, const std::function<void()>& work)
{
    dao::StatementWatch watch(db, [this] {
        if (!m_stop && nowMs() - m_lastPaint >= kPaintEveryMs)
            paint(QEventLoop::X11ExcludeTimers);
        return !m_stop;
    });
    work();
    return !watch.stopped();
}

bool LongWork::steps(const std::function<bool()>& step)
{
    while (step()) {
        paintNow();
        if (m_stop)
            return false;
    }
    return true;
}

void LongWork::inThread(const std::function<void()>& work, const std::function<std::pair<qint64, qint64>()>& howFar)
{
    QEventLoop loop;
    std::atomic<bool> done{false};
    QTimer tick;
    tick.setInterval(int(kPaintEveryMs));
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (howFar) {
            const auto [d, t] = howFar();
            setBar(d, t);
        }
    });
    std::thread worker([&] {
        work();
        done = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    tick.start();
    // The worker may have ended before the loop began: its quit is then waiting in the queue.
    if (!done)
        loop.exec();
    worker.join();
    if (howFar) {
        const auto [d, t] = howFar();
        setBar(d, t);
    }
    m_lastPaint = nowMs();
}

} // namespace data
