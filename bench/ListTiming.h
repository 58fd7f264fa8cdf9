#pragma once

#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace bench {

inline double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// What step, which opens or re-reads source's list, cost: how long it held the screens' thread
// (until it returned), and until the list was read.
struct ListRead {
    double held = 0;
    double rows = 0;
};

inline ListRead timeListRead(data::RecordSource* source, const std::function<void()>& step)
{
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    step();
    ListRead r;
    r.held = msSince(t);
    while ((!source->isOpen() || source->reading() || data::Work::running()) && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    r.rows = msSince(t);
    return r;
}

} // namespace bench
