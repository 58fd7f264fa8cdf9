#include "platform/data/LongWork.h"

#include "platform/dao/StatementWatch.h"
#include "platform/data/Work.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace data {

namespace {

// Paints at most this often: often enough to look alive, rarely enough to cost nothing.
constexpr qint64 kPaintEveryMs = 30;
// Work with a notice shorter than this goes unnoticed.
constexpr qint64 kQuietMs = 150;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

int g_running = 0; // long work alive now, nested ones counted

QWidget* activeModal()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeModalWidget() : nullptr;
}

} // namespace

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool LongWork::running()
{
    return g_running > 0;
}

LongWork::LongWork(QProgressBar* bar) : m_bar(bar), m_started(nowMs()), m_lastPaint(m_started)
{
    m_modalBefore = activeModal();
    ++g_running;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

LongWork::LongWork(QWidget* noticeOver, const QString& noticeText) : LongWork()
{
    m_read = true;
    m_noticeOver = noticeOver;
    m_noticeText = noticeText;
    m_quietMs = kQuietMs;
}

LongWork::~LongWork()
{
    --g_running;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    delete m_notice;
}

bool LongWork::eventFilter(QObject* watched, QEvent* event)
{
    // A close the program asks for itself goes through, but never during a read: the list read
    // for must outlive it.
    if (!isUserInput(event->type()) || (event->type() == QEvent::Close && !m_read))
        return QObject::eventFilter(watched, event);
    if (heard(watched))
        return QObject::eventFilter(watched, event);
    if (m_escapeStops && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_stop = true;
    return true;
}

// The stop button, and a box opened during the work, hear the user. Input comes to a window first,
// which hands it on to one of its widgets: the window of either passes it, the widget decides.
bool LongWork::heard(QObject* watched) const
{
    QWidget* modal = activeModal();
    if (modal == m_modalBefore)
        modal = nullptr;
    if (watched->isWindowType()) {
        const QWindow* window = static_cast<QWindow*>(watched);
        return (m_through && m_through->window()->windowHandle() == window) || (modal && modal->windowHandle() == window);
    }
    if (!watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    return (m_through && (w == m_through || m_through->isAncestorOf(w))) || (modal && (w == modal || modal->isAncestorOf(w)));
}

void LongWork::showNotice()
{
    m_notice = data::showNotice(m_noticeOver, m_noticeText);
}

void LongWork::setBar(qint64 done, qint64 total)
{
    showProgress(m_bar, done, total);
}

void LongWork::progress(qint64 done, qint64 total)
{
    setBar(done, total);
    if (nowMs() - m_lastPaint >= kPaintEveryMs)
        paintNow();
}

void LongWork::paintNow()
{
    QCoreApplication::sendPostedEvents();
    paint(QEventLoop::AllEvents);
}

void LongWork::letThrough(QWidget* stopButton)
{
    m_through = stopButton;
}

void LongWork::paintPending()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool LongWork::pause(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(ms, 0)), &loop, &QEventLoop::quit);
    loop.exec();
    m_lastPaint = nowMs();
    return !m_stop;
}

void LongWork::paint(QEventLoop::ProcessEventsFlags flags)
{
    if (m_noticeOver && !m_notice)
        showNotice();
    QCoreApplication::processEvents(flags);
    m_lastPaint = nowMs();
}

bool LongWork::tick()
{
    const qint64 now = nowMs();
    if (!m_stop && now - m_started >= m_quietMs && now - m_lastPaint >= kPaintEveryMs)
        paint(QEventLoop::X11ExcludeTimers);
    return !m_stop;
}

bool LongWork::tick(qint64 done, qint64 total)
{
    setBar(done, total);
    return tick();
}

bool LongWork::watched(const dao::Database& db, const std::function<void()>& work)
{
    dao::StatementWatch watch(db, [this] { return tick(); });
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
