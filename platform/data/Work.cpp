#include "platform/data/Work.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <utility>

namespace data {

namespace {

// How often the bar follows the work: often enough to look alive, rarely enough to cost nothing.
constexpr int kPollMs = 30;
// Work with a notice shorter than this goes unnoticed.
constexpr int kQuietMs = 150;

Work* g_current = nullptr;
int g_quickMs = Work::kQuickMs;

template <class Waiting>
void waitOnAtNextTurn(const Waiting& after)
{
    for (const auto& [context, then] : after)
        if (context)
            QTimer::singleShot(0, context, then);
}

} // namespace

void showProgress(QProgressBar* bar, qint64 done, qint64 total)
{
    if (!bar)
        return;
    if (total <= 0) {
        bar->setRange(0, 0);
        return;
    }
    // A bar counts in int: large counts are shown in thousandths.
    const qint64 scale = total > 1'000'000 ? 1000 : 1;
    bar->setRange(0, int(total / scale));
    bar->setValue(int(std::min(done, total) / scale));
}

QLabel* showNotice(QWidget* over, const QString& text)
{
    auto* notice = new QLabel(text, over);
    notice->setObjectName(QStringLiteral("lblLongRead"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setAutoFillBackground(true);
    notice->setFrameShape(QFrame::Box);
    notice->setMargin(8);
    notice->adjustSize();
    notice->move((over->width() - notice->width()) / 2, (over->height() - notice->height()) / 2);
    notice->show();
    notice->raise();
    return notice;
}

const QString& Work::stoppedText()
{
    static const QString text = QStringLiteral("Durduruldu.");
    return text;
}

const QString& Work::gaveWayText()
{
    static const QString text = QStringLiteral("Başka bir işe yol verdi.");
    return text;
}

void Work::afterCurrent(QObject* context, std::function<void()> then)
{
    if (!g_current) {
        then();
        return;
    }
    g_current->m_after.append({context, std::move(then)});
}

int Work::quickMs()
{
    return g_quickMs;
}

void Work::setQuickMs(int ms)
{
    g_quickMs = ms;
}

bool Work::running()
{
    return g_current != nullptr;
}

bool Work::busy()
{
    return g_current && !g_current->m_list;
}

Work* Work::current()
{
    return g_current;
}

bool Work::mayStart()
{
    if (g_current && g_current->m_list)
        g_current->giveWay();
    return !g_current;
}

// The read stops and tells its end now; what waited for it waits on at the next turn of the event
// loop, after the work begun in its place.
void Work::giveWay()
{
    m_gaveWay = true;
    const auto after = std::exchange(m_after, {});
    stop();
    ended();
    waitOnAtNextTurn(after);
}

Work::Work(QWidget* over, QProgressBar* bar) : m_over(over), m_hasOver(over != nullptr), m_bar(bar)
{
    g_current = this;
    if (over)
        connect(over, &QObject::destroyed, this, [this] { stop(); });
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        // The program may end while the work runs: it stops, and is waited for, first.
        connect(app, &QCoreApplication::aboutToQuit, this, [] { stopAndWait(); });
    }
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &Work::poll);
}

Work::~Work()
{
    if (m_thread.joinable())
        m_thread.join();
    delete m_notice;
    if (g_current == this)
        g_current = nullptr;
}

void Work::begin(std::function<void()> run, std::function<void()> tell)
{
    m_tell = std::move(tell);
    m_poll->start();
    m_thread = std::thread([this, run = std::move(run)] {
        run();
        {
            const std::lock_guard<std::mutex> lock(m_endMutex);
            m_jobEnded = true;
        }
        m_endSignal.notify_all();
        QMetaObject::invokeMethod(this, &Work::ended, Qt::QueuedConnection);
    });
}

void Work::poll()
{
    const auto [done, total] = m_state.progress();
    showProgress(m_bar, done, total);
    emit progressed(done, total);
}

bool Work::endWithin(int ms)
{
    {
        std::unique_lock<std::mutex> lock(m_endMutex);
        if (!m_endSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_jobEnded; }))
            return false;
    }
    ended();
    return true;
}

void Work::ended()
{
    // Told once: by endWithin, or by the call the job's thread queued.
    if (m_told)
        return;
    m_told = true;
    m_thread.join();
    m_poll->stop();
    delete m_notice;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    g_current = nullptr;
    poll();
    // The window the work ran for has gone: nobody to tell.
    const bool tell = (!m_hasOver || m_over) && !m_forgotten;
    std::function<void()> told = std::move(m_tell);
    const auto after = std::exchange(m_after, {});
    deleteLater();
    if (tell && told)
        told();
    for (const auto& [context, then] : after)
        if (context)
            then();
}

void Work::stop()
{
    m_state.stop();
}

void Work::noticeOver(QWidget* over, const QString& text)
{
    QPointer<QWidget> list(over);
    QTimer::singleShot(kQuietMs, this, [this, list, text] {
        // A work that has told its end says nothing more (it may live on until the event loop it
        // ended in turns again, a modal window's loop running meanwhile).
        if (list && !m_notice && !m_told)
            m_notice = showNotice(list, text);
    });
}

void Work::hearEscapeIn(QWidget* window)
{
    if (window)
        m_also.append(window);
}

void Work::stopAndWait()
{
    Work* work = g_current;
    if (!work)
        return;
    work->stop();
    if (work->m_thread.joinable())
        work->m_thread.join();
    g_current = nullptr;
    delete work;
}

void Work::stopAndWait(const Work* work)
{
    if (!work || work != g_current)
        return;
    // What waited for the work waits on at the next turn of the event loop, after a work begun
    // in its place (it then waits for that one).
    const auto after = std::exchange(g_current->m_after, {});
    stopAndWait();
    waitOnAtNextTurn(after);
}

const QWidget* screenOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w))
            return w;
    return nullptr;
}

QWidget* screenWidgetOf(QWidget* widget)
{
    auto* screen = const_cast<QWidget*>(screenOf(widget));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen); sub && sub->widget())
        return sub->widget();
    return screen;
}

void Work::windowClosed(const QWidget* window)
{
    Work* work = g_current;
    if (!work || !work->m_over || !window || screenOf(work->m_over) != screenOf(window))
        return;
    work->m_forgotten = true;
    work->stop();
}

bool Work::mayReadApart(const dao::Database& db)
{
    return db.isOpen() && !db.inTransaction() && !db.path().isEmpty() && QFileInfo::exists(db.path());
}


// Esc pressed in the screen the work runs for: taken by the work, before any shortcut or screen
// hears it. Other keys, and Esc in the other screens, go on to the screens.
bool Work::escapeFor(QObject* watched) const
{
    if (!watched->isWidgetType())
        return false;
    const QWidget* screen = screenOf(static_cast<QWidget*>(watched));
    // A window with no focus (the screen's focused control disabled for the work) hears the keys
    // for its active child window.
    if (screen == watched && !QApplication::focusWidget())
        if (const auto* area = screen->findChild<QMdiArea*>(); area && area->activeSubWindow())
            screen = area->activeSubWindow();
    if (m_over && screen == screenOf(m_over))
        return true;
    return std::any_of(m_also.begin(), m_also.end(), [screen](const QPointer<QWidget>& w) { return w && screen == screenOf(w); });
}

bool Work::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && escapeFor(watched)) {
        if (type == QEvent::KeyPress)
            stop();
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace data
