#pragma once

#include "platform/dao/StatementWatch.h"
#include "platform/data/LongWork.h"

class QWidget;

namespace data {

// A read of a list that may take long (a sort no index serves): past a moment, the list it is
// read for says that it sorts, the windows keep painting while the dealer's keys and clicks wait
// out the read unheard, and Esc stops it at once. A stopped read changes nothing.
class LongRead {
public:
    LongRead(const dao::Database& db, QWidget* list, const QString& noticeText = notice());
    bool stopped() const { return m_watch.stopped(); }

    static const QString& notice();
    // The notice of a list's totals read after it is shown.
    static const QString& totalsNotice();

private:
    LongWork m_work;
    dao::StatementWatch m_watch;
};

} // namespace data
