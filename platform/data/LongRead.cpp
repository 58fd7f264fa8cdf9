#include "platform/data/LongRead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace data {

namespace {
// A read shorter than this goes unnoticed; a longer one lets the windows paint this often.
constexpr qint64 kQuietMs = 150;
constexpr qint64 kPaintEveryMs = 30;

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

LongRead::LongRead(const dao::Database& db, QWidget* list) : m_list(list), m_watch(db, [this] { return tick(); })
{
    m_clock.start();
}

LongRead::~LongRead()
{
    if (m_notice) {
        qApp->removeEventFilter(this);
        delete m_notice;
    }
}

const QString& LongRead::notice()
{
    static const QString text = QStringLiteral("SIRALANIYOR...  DURDURMAK İÇİN ESC");
    return text;
}

bool LongRead::tick()
{
    if (m_escape)
        return false;
    const qint64 ms = m_clock.elapsed();
    if (ms < kQuietMs || ms - m_lastEvents < kPaintEveryMs)
        return true;
    if (!m_notice)
        showNotice();
    m_lastEvents = ms;
    // Timers wait: the work they start would read from the connection busy here.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    return !m_escape;
}

void LongRead::showNotice()
{
    qApp->installEventFilter(this);
    if (!m_list)
        return;
    m_notice = new QLabel(notice(), m_list);
    m_notice->setObjectName(QStringLiteral("lblLongRead"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setAutoFillBackground(true);
    m_notice->setFrameShape(QFrame::Box);
    m_notice->setMargin(8);
    m_notice->adjustSize();
    m_notice->move((m_list->width() - m_notice->width()) / 2, (m_list->height() - m_notice->height()) / 2);
    m_notice->show();
    m_notice->raise();
}

bool LongRead::eventFilter(QObject* watched, QEvent* event)
{
    if (!isUserInput(event->type()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        m_escape = true;
    return true;
}

} // namespace data
