#include "platform/ui/Mnemonics.h"

#include "platform/ui/KeyCodes.h"
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace ui {

QChar mnemonicOf(const QString& caption)
{
    for (qsizetype i = caption.indexOf(u'&'); i >= 0 && i + 1 < caption.size(); i = caption.indexOf(u'&', i + 2))
        if (caption[i + 1] != u'&')
            return caption[i + 1];
    return {};
}

int mnemonicCode(const QString& caption)
{
    const QChar letter = mnemonicOf(caption);
    return letter.isNull() ? 0 : windowsKeyCode(0, Qt::NoModifier, QString(letter));
}

int typedMnemonicCode(const QKeyEvent& event)
{
    const QString text = event.text();
    const bool letter = text.size() == 1 && text[0].isLetterOrNumber();
    return windowsKeyCode(event.key(), Qt::NoModifier, letter ? text : QString());
}

int otherIMnemonicCode(int code)
{
    constexpr int kDotless = 'I'; // I and ı
    constexpr int kDotted = 222;  // İ and i
    return code == kDotless ? kDotted : code == kDotted ? kDotless : 0;
}

namespace {

// The first visible, enabled action among actions whose mnemonic is the key code.
QAction* actionWithMnemonic(const QList<QAction*>& actions, int code)
{
    for (QAction* a : actions)
        if (a->isVisible() && a->isEnabled() && !a->isSeparator() && mnemonicCode(a->text()) == code)
            return a;
    return nullptr;
}

// Opens a menu of the bar with its first item selected, as its Alt shortcut does.
void openMenu(QMenuBar* bar, QAction* action)
{
    bar->setActiveAction(action);
    if (QMenu* menu = action->menu())
        for (QAction* item : menu->actions())
            if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
                menu->setActiveAction(item);
                break;
            }
}

QMenuBar* menuBarOf(const QWidget* widget)
{
    auto mainWindow = qobject_cast<QMainWindow*>(widget->window());
    return mainWindow ? qobject_cast<QMenuBar*>(mainWindow->menuWidget()) : nullptr;
}

// The menu bar that a menu was dropped from.
QMenuBar* barAbove(QMenu* menu)
{
    for (QWidget* w = menu->parentWidget(); w; w = w->parentWidget())
        if (auto bar = qobject_cast<QMenuBar*>(w))
            return bar;
    return nullptr;
}

bool isAltOnly(const QKeyEvent& event)
{
    return (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::AltModifier;
}

} // namespace

bool mainMenuHasMnemonic(const QWidget* widget, int code)
{
    const QMenuBar* bar = widget ? menuBarOf(widget) : nullptr;
    return bar && actionWithMnemonic(bar->actions(), code);
}

void MenuMnemonics::install()
{
    static QPointer<MenuMnemonics> filter;
    if (!filter) {
        filter = new MenuMnemonics(qApp);
        qApp->installEventFilter(filter);
    }
}

bool MenuMnemonics::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride)
        return shortcutOverride(watched, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyPress)
        return keyPress(watched, static_cast<QKeyEvent*>(event));
    return false;
}

// Alt + a letter that the active screen does not take opens the main window's menu with it; the
// key press that follows is swallowed so that no control sees it. Qt's own match of the menu bar
// goes by the upper-cased key ("i" as I) and is kept from opening another menu.
bool MenuMnemonics::shortcutOverride(QObject* receiver, QKeyEvent* event)
{
    m_pendingKey = 0;
    m_pendingBar = nullptr;
    m_pendingMenu = nullptr;
    auto widget = qobject_cast<QWidget*>(receiver);
    const int code = typedMnemonicCode(*event);
    if (!widget || !isAltOnly(*event) || code == 0 || qobject_cast<QMenu*>(widget))
        return false;
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto screen = qobject_cast<Screen*>(w); screen && screen->hasMnemonic(*event))
            return false;
    QMenuBar* bar = menuBarOf(widget);
    if (!bar)
        return false;
    const QList<QAction*> menus = bar->actions();
    QAction* action = actionWithMnemonic(menus, code);
    if (!action && otherIMnemonicCode(code))
        action = actionWithMnemonic(menus, otherIMnemonicCode(code));
    if (!action) {
        const auto qtWouldOpen = [event](const QAction* a) {
            return a->isVisible() && a->isEnabled() && mnemonicOf(a->text()).toUpper().unicode() == event->key();
        };
        if (std::none_of(menus.cbegin(), menus.cend(), qtWouldOpen))
            return false;
    }
    m_pendingKey = event->key();
    m_pendingBar = bar;
    m_pendingMenu = action;
    event->accept();
    return true;
}

bool MenuMnemonics::keyPress(QObject* receiver, QKeyEvent* event)
{
    if (m_pendingKey) {
        const bool pending = std::exchange(m_pendingKey, 0) == event->key() && isAltOnly(*event);
        const QPointer<QMenuBar> bar = std::exchange(m_pendingBar, nullptr);
        const QPointer<QAction> action = std::exchange(m_pendingMenu, nullptr);
        if (pending) {
            if (bar && action)
                openMenu(bar, action);
            return true;
        }
    }

    auto menu = qobject_cast<QMenu*>(receiver);
    auto bar = qobject_cast<QMenuBar*>(receiver);
    const QString text = event->text();
    if ((!menu && !bar) || text.size() != 1 || !text[0].isLetterOrNumber()
        || (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::AltModifier)))
        return false;
    const int code = typedMnemonicCode(*event);
    QAction* action = actionWithMnemonic(receiver == menu ? menu->actions() : bar->actions(), code);
    if (!action && menu) {
        // No item has it: a menu of the bar may.
        bar = barAbove(menu);
        if (QAction* other = bar ? actionWithMnemonic(bar->actions(), code) : nullptr)
            openMenu(bar, other);
        return true;
    }
    if (!action)
        return true;
    if (bar) {
        openMenu(bar, action);
        return true;
    }
    // The menu's own matching, given the caption's own letter, picks the item.
    const QChar letter = mnemonicOf(action->text());
    if (letter == text[0])
        return false;
    QKeyEvent replaced(QEvent::KeyPress, event->key(), event->modifiers(), QString(letter));
    QCoreApplication::sendEvent(menu, &replaced);
    return true;
}

} // namespace ui
