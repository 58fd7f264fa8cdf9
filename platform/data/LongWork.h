#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>

#include <functional>

class QProgressBar;

namespace dao {
class Database;
}

namespace data {

// Long work on the screen's thread that keeps the windows painting and shows how far it is.
// While it lives, progress() lets the windows paint (at most every few tens of milliseconds) and
// sets the bar; the keyboard and the mouse are held off the screens meanwhile, except Esc, which
// asks the work to stop (stopRequested()). Work that uses no connection of the screens (files,
// connections of its own) may run on a thread of its own through inThread().
class LongWork : public QObject {
    Q_OBJECT

public:
    explicit LongWork(QProgressBar* bar = nullptr);
    ~LongWork() override;
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // done of total (total 0: how far is not known); paints when the last paint is long enough ago.
    void progress(qint64 done, qint64 total);
    // Paints now, whatever the time of the last paint.
    void paintNow();
    bool stopRequested() const { return m_stop; }

    // Runs work(), step after step while it returns true, with the windows painting between
    // steps. False when Esc stopped it before the work said it was done (it is then asked no more).
    bool steps(const std::function<bool()>& step);

    // Runs work, whose statements on db tick as they go: the windows paint meanwhile (timers wait:
    // the work they start would find the connection busy) and Esc stops the running statement at
    // once, which then fails as interrupted. False when Esc stopped a statement of the work.
    bool watched(const dao::Database& db, const std::function<void()>& work);

    // Runs work on a thread of its own and paints until it ends; howFar (optional), asked on this
    // thread between paints, gives done and total for the bar.
    void inThread(const std::function<void()>& work, const std::function<std::pair<qint64, qint64>()>& howFar = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setBar(qint64 done, qint64 total);
    void paint(QEventLoop::ProcessEventsFlags flags);
    QPointer<QProgressBar> m_bar;
    qint64 m_lastPaint = 0;
    bool m_stop = false;
};

} // namespace data
