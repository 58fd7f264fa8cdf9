#include "platform/data/LongRead.h"

namespace data {

LongRead::LongRead(const dao::Database& db, QWidget* list, const QString& noticeText)
    : m_work(list, noticeText), m_watch(db, [this] { return m_work.tick(); })
{
}

const QString& LongRead::notice()
{
    static const QString text = QStringLiteral("SIRALANIYOR...  DURDURMAK İÇİN ESC");
    return text;
}

const QString& LongRead::totalsNotice()
{
    static const QString text = QStringLiteral("TOPLAMLAR HESAPLANIYOR...  DURDURMAK İÇİN ESC");
    return text;
}

} // namespace data
