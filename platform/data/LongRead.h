#pragma once

#include "platform/dao/StatementWatch.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

namespace data {

// Keys, clicks, wheel turns and close requests: what long work holds back while it runs.
bool isUserInput(QEvent::Type type);

// A read of a list that may take long (a sort no index serves): past a moment, the list it is
// read for says that it sorts, the windows keep painting while the dealer's keys and clicks wait
// out the read unheard, and Esc stops it at once. A stopped read changes nothing.
class LongRead : public QObject {
public:
    LongRead(const dao::Database& db, QWidget* list);
    ~LongRead() override;
    bool stopped() const { return m_watch.stopped(); }

    static const QString& notice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool tick();
    void showNotice();

    QPointer<QWidget> m_list;
    QPointer<QLabel> m_notice;
    QElapsedTimer m_clock;
    qint64 m_lastEvents = 0;
    bool m_escape = false;
    dao::StatementWatch m_watch;
};

} // namespace data
