#pragma once

#include "platform/dao/WorkState.h"
#include "platform/errors/Result.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QLabel;
class QProgressBar;
class QTimer;
class QWidget;

namespace data {

// Sets bar to done of total (total 0: a bar without an end); large counts in thousandths.
void showProgress(QProgressBar* bar, qint64 done, qint64 total);

// A notice standing over the middle of over, as long as it lives (what a long read says).
QLabel* showNotice(QWidget* over, const QString& text);

// The screen a widget belongs to: its child window inside the main window, else its own window.
const QWidget* screenOf(const QWidget* widget);
// The widget of that screen: a child window's own widget, else the window.
QWidget* screenWidgetOf(QWidget* widget);

// Long work, the one way: the work runs on a thread of its own, on connections of its own
// (dao::WorkConnection), while the screens' thread goes on with its events. The screens' thread
// shows how far the work is on a bar, hears Esc on the window the work runs for (or a stop button
// that calls stop()), and receives the work's result as a failure::Result on the screens' thread.
// One work runs at a time: a start asked for while one runs starts nothing, but a list's read gives
// way to it (the list is read again after it). Every other key and click goes to the screens as ever.
//
//   data::Work::start<Totals>(this, pbBar,
//       [path = dbAktifFirma.path(), sql](dao::WorkState& state) { return ReadTotals(state, path, sql); },
//       [this](const failure::Result<Totals>& r) { if (data::Work::shows(r)) failure::show(r.error()); else if (r.ok()) Show(r.value()); });
//
// The result's ended() tells how the work ended: done, failed, stopped (Esc, stop()) or, for a
// list's read, gave way to another work. Only a failure is shown (shows()).
//
// The job takes only copies (a path, texts, numbers): it must not touch a screen, the screens'
// connection or anything else the screens' thread uses. Once the window goes, the work stops and
// its end is not told.
class Work : public QObject {
    Q_OBJECT

public:
    template <class T>
    using Job = std::function<failure::Result<T>(dao::WorkState&)>;
    template <class T>
    using Done = std::function<void(const failure::Result<T>&)>;

    // Starts job, over the window of over (Esc there stops it; null: only stop() does), the bar
    // (optional) showing the progress the job sets. done comes on the screens' thread once the job
    // has ended, unless over has gone by then. False when a work runs already: nothing starts. A
    // list's read that runs stops for it, and its end is told as given way (failure::Ended::gaveWay).
    template <class T>
    static bool start(QWidget* over, QProgressBar* bar, Job<T> job, Done<T> done);
    // A read for a list (a grid's rows, a box's items), started as start() does with no bar, and
    // waited for a moment (endWithin(quickMs())): its result when it ended within the moment, as a
    // read on the screens' thread would give it. Otherwise nothing: past a moment notice stands
    // over over, and late is told the result once it ends. started is false (and nothing runs)
    // when a work runs already.
    static constexpr int kQuickMs = 40;
    // The moment a list's read is waited for: kQuickMs, unless set otherwise (a busy machine's
    // small lists read as at once with a longer one, every list late with 0).
    static int quickMs();
    static void setQuickMs(int ms);
    template <class T>
    static std::optional<failure::Result<T>> read(QWidget* over, const QString& notice, Job<T> job, Done<T> late, bool& started);

    // Runs then once the work that runs now has ended and told its end (at once when none runs),
    // unless context has gone by then: what a list waits for rather than starting a second work.
    static void afterCurrent(QObject* context, std::function<void()> then);
    // Whether a work runs now, and which.
    static bool running();
    // Whether a work other than a list's read runs: a start asked for now would start nothing.
    static bool busy();
    static Work* current();
    // Asks the work to stop (Esc or a stop button): its statement stops at once; it then ends as
    // stopped (failure::Ended::stopped).
    void stop();
    bool stopRequested() const { return m_state.stopped(); }
    // Another window to hear Esc in (the preview the work opens); its going stops nothing.
    void hearEscapeIn(QWidget* window);
    // Past a moment, text stands over the middle of over until the work ends (a list's read: the
    // work goes unnoticed when quick).
    void noticeOver(QWidget* over, const QString& text);
    // Waits, the screens' thread held meanwhile, at most ms for the job to end; when it did, its end
    // is told now, within this call, and the work is over. A quick work (a short list's read) is
    // then done as if it had run on the screens' thread; a longer one goes on and tells later.
    bool endWithin(int ms);
    // Stops the running work and waits for its thread to end, telling nothing: before the program
    // closes its databases.
    static void stopAndWait();
    // The same for work only, when it is the one that runs (a list's read that a new one replaces).
    static void stopAndWait(const Work* work);
    // A screen closed: the work that runs for it stops, and its end is told to nobody (the screen
    // may live on, hidden, until a modal loop returns).
    static void windowClosed(const QWidget* window);
    // Whether a read for the screens may run on a connection of its own on db's file: the file
    // exists, and db has no transaction open whose changes another connection would not see.
    static bool mayReadApart(const dao::Database& db);

    // A stopped work's end (what a job returns when it sees the stop), which the screen shows not;
    // its text is stoppedText().
    static failure::Failed stopped() { return failure::Failed{stoppedText(), failure::Ended::stopped}; }
    static const QString& stoppedText();
    // The text of a list's read that stopped for another work (failure::Ended::gaveWay): its list
    // is read again once that has ended.
    static const QString& gaveWayText();
    // Whether the result is a failure to show: not done, and neither stopped nor given way.
    template <class T>
    static bool shows(const failure::Result<T>& r)
    {
        return r.ended() == failure::Ended::failed;
    }

signals:
    // The progress the job set, asked a few tens of milliseconds apart while it runs.
    void progressed(qint64 done, qint64 total);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Work(QWidget* over, QProgressBar* bar);
    ~Work() override;
    static bool mayStart();
    void giveWay();
    void begin(std::function<void()> run, std::function<void()> tell);
    void ended();
    void poll();
    bool escapeFor(QObject* watched) const;

    dao::WorkState m_state;
    QPointer<QWidget> m_over;
    QList<QPointer<QWidget>> m_also;
    bool m_hasOver = false;
    QPointer<QProgressBar> m_bar;
    QTimer* m_poll = nullptr;
    QPointer<QLabel> m_notice;
    std::thread m_thread;
    std::function<void()> m_tell;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_after;
    std::mutex m_endMutex;
    std::condition_variable m_endSignal;
    bool m_jobEnded = false; // guarded by m_endMutex
    bool m_told = false;
    bool m_list = false; // a list's read, which gives way to any other work
    bool m_gaveWay = false;
    bool m_forgotten = false; // its window closed: nobody to tell
};

template <class T>
bool Work::start(QWidget* over, QProgressBar* bar, Job<T> job, Done<T> done)
{
    if (!mayStart())
        return false;
    auto* work = new Work(over, bar);
    auto result = std::make_shared<std::optional<failure::Result<T>>>();
    work->begin(
        [result, job = std::move(job), state = &work->m_state] {
            failure::Result<T> r = job(*state);
            // Stopped: nothing to show, whatever the statement said of its interruption.
            if (!r.ok() && state->stopped())
                r = stopped();
            result->emplace(std::move(r));
        },
        [result, done = std::move(done), work] {
            if (!done || !*result)
                return;
            if (work->m_gaveWay && !(*result)->ok())
                done(failure::Failed{gaveWayText(), failure::Ended::gaveWay});
            else
                done(**result);
        });
    return true;
}

template <class T>
std::optional<failure::Result<T>> Work::read(QWidget* over, const QString& notice, Job<T> job, Done<T> late, bool& started)
{
    // A list's read waits for a work that runs (it does not make it give way).
    started = false;
    if (running())
        return std::nullopt;
    auto now = std::make_shared<std::optional<failure::Result<T>>>();
    auto inCall = std::make_shared<bool>(true);
    started = start<T>(over, nullptr, std::move(job), [now, inCall, late = std::move(late)](const failure::Result<T>& r) {
        if (*inCall)
            now->emplace(r);
        else if (late)
            late(r);
    });
    if (!started)
        return std::nullopt;
    Work* work = current();
    work->m_list = true;
    work->noticeOver(over, notice);
    const bool quick = work->endWithin(quickMs());
    *inCall = false;
    if (!quick)
        return std::nullopt;
    return *now;
}

} // namespace data
