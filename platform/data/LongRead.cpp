#include "platform/data/LongRead.h"

namespace data {

LongRead::LongRead(const dao::Database& db, QWidget* list) : m_work(list, notice()), m_watch(db, [this] { return m_work.tick(); })
{
}

const QString& LongRead::notice()
{
    static const QString text = QStringLiteral("SIRALANIYOR...  DURDURMAK İÇİN ESC");
    return text;
}

} // namespace data
