#pragma once

#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>

#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

namespace dao {
class Database;
}

namespace data {

// Keys, clicks, wheel turns and close requests: what long work holds back while it runs.
bool isUserInput(QEvent::Type type);

// The one way long work keeps the program responsive: work on the screen's thread that keeps the
// windows painting and shows how far it is. While it lives, progress() lets the windows paint (at
// most every few tens of milliseconds) and sets the bar; the keyboard and the mouse are held off
// the screens meanwhile, except Esc, which asks the work to stop (stopRequested()), so that no
// screen is started again from within its own work. Work in steps runs through steps(), statements
// on the screens' connection through watched(), work that uses no connection of the screens
// (files, connections of its own) on a thread of its own through inThread(), and a wait through
// pause(). Nothing else lets the event loop run from within work.
class LongWork : public QObject {
    Q_OBJECT

public:
    explicit LongWork(QProgressBar* bar = nullptr);
    // Work that goes unnoticed when quick (a list's read): past a moment, noticeText stands over
    // noticeOver until the work ends, and only from then on do the windows paint; every close
    // waits meanwhile.
    LongWork(QWidget* noticeOver, const QString& noticeText);
    ~LongWork() override;
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // done of total (total 0: how far is not known); paints when the last paint is long enough ago.
    void progress(qint64 done, qint64 total);
    // Paints now, whatever the time of the last paint.
    void paintNow();
    bool stopRequested() const { return m_stop; }
    // Whether long work runs now.
    static bool running();
    // Work that must run to its end: Esc is held off as any other key and asks nothing.
    void holdEscape() { m_escapeStops = false; }
    // The button that stops the work (a wizard's cancel): what the user does on it goes through.
    // So does what the user does in a box that the work opens (a question it asks).
    void letThrough(QWidget* stopButton);
    // Lets the windows paint what waits to be painted, between two moments of work too short to
    // tell how far they are: what the user typed or clicked meanwhile waits, and comes after.
    static void paintPending();
    // Lets the windows paint for ms, with nothing else to do meanwhile (a line left to be read, the
    // time between two looks at a program outside); false once Esc asked to stop.
    bool pause(qint64 ms);

    // Runs work(), step after step while it returns true, with the windows painting between
    // steps. False when Esc stopped it before the work said it was done (it is then asked no more).
    bool steps(const std::function<bool()>& step);

    // The tick of a statement running on the screens' connection: paints when due, timers waiting
    // (the work they start would find the connection busy); false once Esc asked to stop.
    bool tick();
    // The same, the bar set to done of total: the progress of a statement (dao::StepProgress).
    bool tick(qint64 done, qint64 total);
    // Runs work, whose statements on db tick as they go (see tick()): Esc stops the running
    // statement at once, which then fails as interrupted. False when Esc stopped a statement.
    bool watched(const dao::Database& db, const std::function<void()>& work);

    // Runs work on a thread of its own and paints until it ends; howFar (optional), asked on this
    // thread between paints, gives done and total for the bar.
    void inThread(const std::function<void()>& work, const std::function<std::pair<qint64, qint64>()>& howFar = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setBar(qint64 done, qint64 total);
    void paint(QEventLoop::ProcessEventsFlags flags);
    void showNotice();
    bool heard(QObject* watched) const;
    QPointer<QProgressBar> m_bar;
    QPointer<QWidget> m_noticeOver;
    QString m_noticeText;
    QPointer<QLabel> m_notice;
    QPointer<QWidget> m_through;
    QPointer<QWidget> m_modalBefore; // the modal window the work runs in, if any
    qint64 m_started = 0;
    qint64 m_quietMs = 0;
    qint64 m_lastPaint = 0;
    bool m_stop = false;
    bool m_escapeStops = true;
    bool m_read = false; // made with a notice: a list's read
};

} // namespace data
