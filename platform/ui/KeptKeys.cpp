#include "platform/ui/KeptKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

KeptKeys::KeptKeys(QWidget* window, std::function<bool()> ready) : QObject(window), m_window(window), m_ready(std::move(ready))
{
    qApp->installEventFilter(this);
}

KeptKeys::~KeptKeys()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void KeptKeys::keep(const Key& key)
{
    m_kept.push_back(key);
    // A window ready by now takes it at the next turn of the event loop, after the keys before it.
    QTimer::singleShot(0, this, &KeptKeys::take);
}

void KeptKeys::take()
{
    if (m_giving || !m_window || !m_window->isVisible())
        return;
    m_giving = true;
    while (!m_kept.empty() && m_window && m_window->isVisible() && m_ready()) {
        const Key k = m_kept.front();
        m_kept.pop_front();
        QWidget* focused = QApplication::focusWidget();
        QWidget* target = focused && focused->window() == m_window ? focused
                                                                    : (m_window->focusWidget() ? m_window->focusWidget() : m_window.data());
        QPointer<QWidget> to(target);
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(target, &press);
        if (to) {
            QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.text);
            QCoreApplication::sendEvent(to, &release);
        }
    }
    m_giving = false;
}

bool KeptKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_giving || !m_window)
        return false;
    if (type == QEvent::MouseButtonPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() != m_window)
        m_otherWindows = false; // the dealer has turned to another window
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (m_otherWindows && m_window->isActiveWindow())
        m_otherWindows = false;
    // The window the key is for: a window of the window system, or the window of a widget.
    const QWidget* to = nullptr;
    if (watched->isWidgetType())
        to = static_cast<QWidget*>(watched)->window();
    else if (auto* w = qobject_cast<QWindow*>(watched))
        to = w == m_window->windowHandle() ? m_window.data() : nullptr;
    else
        return false;
    const bool ours = to == m_window;
    // Ours while it takes keys, and nothing kept before: the key goes on.
    if ((ours && m_ready() && m_kept.empty()) || (!ours && !m_otherWindows))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Key k{key->key(), key->modifiers(), key->text()};
    switch (type) {
    case QEvent::ShortcutOverride:
        // A key of the window system is checked as a shortcut first, and may then go nowhere (a
        // window under a modal one): it is kept here, and its press, should it follow, passes.
        keep(k);
        m_pending = true;
        m_pendingKey = k;
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (m_pending && m_pendingKey == k)
            m_pending = false;
        else
            keep(k);
        event->accept();
        return true;
    default:
        event->accept();
        return true;
    }
}

} // namespace ui
