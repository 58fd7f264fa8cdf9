#include "platform/ui/Screen.h"

#include "platform/data/Work.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FocusFrame.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/LeastSizes.h"
#include "platform/ui/Mnemonics.h"
#include "platform/ui/OneLineBox.h"
#include "platform/ui/TypeAhead.h"
#include "platform/ui/WindowButtons.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMetaMethod>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace {

std::unordered_map<std::type_index, Screen*>& registry()
{
    static std::unordered_map<std::type_index, Screen*> screens;
    return screens;
}

QPointer<QMdiArea> g_mdiArea;
// What a title bar takes beside the caption: the window's icon, its buttons and their margins.
constexpr int kTitleBarRoom = 140;
// The control that lost the focus last, on any screen, was hidden: the focus moved on by itself.
bool g_focusLeftHidden = false;

const char* const kPaletteBeforeFocus = "paletteBeforeFocus";
const char* const kEnterPresses = "enterPressesButton";
const char* const kEnterPressesTabbed = "enterPressesTabbedButton";
// How a push button came by the focus, for Enter: used (a click, its Alt letter, Enter already
// pressed it), by Tab, given by the screen.
constexpr int kEnterUsed = 0;
constexpr int kEnterTabbed = 1;
constexpr int kEnterGiven = 2;

// Gives a field painted in the focus colour its own colours back.
void unpaint(QWidget* w)
{
    const QVariant before = w->property(kPaletteBeforeFocus);
    if (!before.isValid())
        return;
    w->setPalette(before.value<QPalette>());
    w->setProperty(kPaletteBeforeFocus, QVariant());
}

// Whether anything listens to a signal of another object.
struct SignalProbe : QObject {
    static bool connected(const QObject* o, const QMetaMethod& signal)
    {
        return (o->*(&SignalProbe::isSignalConnected))(signal);
    }
};

// A field that Enter leaves for the next one, as Tab does: a one-line box that does nothing of its
// own with Enter, a list, a spin or date box, a check or option button.
bool entersNext(QWidget* w)
{
    if (auto line = qobject_cast<QLineEdit*>(w)) {
        QWidget* owner = line->parentWidget();
        if (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner))
            return true;
        return !SignalProbe::connected(line, QMetaMethod::fromSignal(&QLineEdit::returnPressed));
    }
    return qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QCheckBox*>(w)
        || qobject_cast<QRadioButton*>(w);
}

bool isEditBox(QObject* o)
{
    return qobject_cast<QLineEdit*>(o) || qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o)
        || qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o);
}

// A box that takes typing: Ctrl+A there selects its text.
bool takesTyping(const QWidget* w)
{
    if (auto view = qobject_cast<const QAbstractItemView*>(w))
        return ui::cellsTakeTyping(view) || (view->editTriggers() & (QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed));
    if (auto combo = qobject_cast<const QComboBox*>(w))
        w = combo->lineEdit();
    if (auto box = qobject_cast<const QLineEdit*>(w))
        return !box->isReadOnly();
    if (auto spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    if (auto text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    return false;
}

void collectFields(QLayout* layout, QList<QWidget*>& fields, QSet<QWidget*>& seen);

// A widget that takes the focus with Tab is one field; a control kept out of the Tab order (it
// hands its focus to a part of its own and lays out nothing) is none; any other is searched for
// fields, first through its layout, then among the children placed by hand.
void collectFields(QWidget* widget, QList<QWidget*>& fields, QSet<QWidget*>& seen)
{
    if (widget->isWindow() || seen.contains(widget))
        return;
    seen.insert(widget);
    if (widget->focusPolicy() & Qt::TabFocus) {
        fields << widget;
        return;
    }
    if (widget->focusProxy() && !widget->layout())
        return;
    if (QLayout* layout = widget->layout())
        collectFields(layout, fields, seen);
    for (QObject* child : widget->children())
        if (child->isWidgetType())
            collectFields(static_cast<QWidget*>(child), fields, seen);
}

// The items of a layout as they are laid out: a grid or form row by row and left to right in a
// row, a box in its direction; a nested layout or frame is taken whole where it stands.
void collectFields(QLayout* layout, QList<QWidget*>& fields, QSet<QWidget*>& seen)
{
    struct Placed {
        int row;
        int column;
        QLayoutItem* item;
    };
    std::vector<Placed> items;
    const auto box = qobject_cast<QBoxLayout*>(layout);
    const bool reversed = box && (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop);
    for (int i = 0; i < layout->count(); ++i) {
        int row = reversed ? -i : i;
        int column = 0;
        if (auto grid = qobject_cast<QGridLayout*>(layout)) {
            int rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (auto form = qobject_cast<QFormLayout*>(layout)) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            column = role == QFormLayout::FieldRole ? 1 : 0;
        }
        items.push_back({row, column, layout->itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Placed& a, const Placed& b) { return std::tie(a.row, a.column) < std::tie(b.row, b.column); });
    for (const Placed& p : items) {
        if (QWidget* w = p.item->widget())
            collectFields(w, fields, seen);
        else if (QLayout* nested = p.item->layout())
            collectFields(nested, fields, seen);
    }
}

// The enabled tab whose caption has the mnemonic, or -1.
int tabWithMnemonic(const QTabBar* tabs, int code)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabEnabled(i) && ui::mnemonicCode(tabs->tabText(i)) == code)
            return i;
    return -1;
}

// The sub-window's own close shortcuts (Ctrl+W, Ctrl+F4) would hide the main menu's; screens
// close with Esc.
void freeCloseShortcuts(QMdiSubWindow* sub)
{
    const QList<QKeySequence> close = QKeySequence::keyBindings(QKeySequence::Close);
    if (QMenu* menu = sub->systemMenu())
        for (QAction* action : menu->actions())
            if (!action->shortcuts().isEmpty() && action->shortcuts() == close)
                action->setShortcuts(QList<QKeySequence>());
}

QList<QWidget*> mnemonicTargetsOf(const Screen* screen, int code, bool disabledToo = false);
int altLetterCode(const Screen* screen, const QKeyEvent& event);

} // namespace

Screen::Screen(ScreenKind kind) : m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Label31 = ui::makeControl<QLabel>(this, QStringLiteral("Label31"));
    Label31->setAlignment(Qt::AlignCenter);
    QFont header = Label31->font();
    header.setBold(true);
    Label31->setFont(header);
    watch(this);
}

Screen::~Screen()
{
    Screens::remove(this);
}

void Screen::ensureLoaded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
    orderFieldsAsLaidOut();
}

void Screen::Load()
{
    if (m_loaded)
        return;
    ensureLoaded();
    if (m_kind == ScreenKind::MdiChild && !m_closed)
        Show();
}

void Screen::Show()
{
    ensureLoaded();
    if (m_closed)
        return;
    QMdiArea* area = m_kind == ScreenKind::MdiChild ? Screens::mdiArea() : nullptr;
    if (!area) {
        show();
        raise();
        activateWindow();
        return;
    }
    QMdiSubWindow* sub = subWindow();
    bool activeUnheard = false;
    if (!sub) {
        sub = area->addSubWindow(this);
        // A blank caption is none: maximised, the screen adds no " - [ ]" behind the main window's.
        if (windowTitle().trimmed().isEmpty())
            sub->setWindowTitle(QString());
        ui::applyWindowButtons(sub, this);
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this, sub](Qt::WindowStates before, Qt::WindowStates now) {
                    if (before.testFlag(Qt::WindowMaximized) != now.testFlag(Qt::WindowMaximized))
                        captionWhenMaximised(sub);
                    if (!before.testFlag(Qt::WindowActive) && now.testFlag(Qt::WindowActive))
                        activated();
                });
        connect(sub, &QWidget::windowTitleChanged, this, [this, sub] {
            if (sub->isMaximized() && !sub->windowTitle().isEmpty())
                captionWhenMaximised(sub);
        });
        // A screen that gave the focus to a control while it loaded (a stored document read into
        // its grid) is made active as the area takes it in, before its activation can be heard.
        activeUnheard = sub->windowState().testFlag(Qt::WindowActive);
    }
    if (windowState() & Qt::WindowMaximized)
        sub->showMaximized();
    else
        sub->show();
    freeCloseShortcuts(sub);
    area->setActiveSubWindow(sub);
    if (activeUnheard && area->activeSubWindow() == sub)
        activated();
    focusFirstField();
}

// A screen that opens with the focus nowhere on it, and none given to any of its controls, gives
// it to its first field.
void Screen::focusFirstField()
{
    QWidget* focused = QApplication::focusWidget();
    if (m_closed || !isVisible() || (focused && (focused == this || isAncestorOf(focused))))
        return;
    if (QWidget* given = focusWidget(); given && given != this)
        return;
    for (QWidget* field : fieldOrder()) {
        if (field->isVisible() && field->isEnabled()) {
            field->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

int Screen::ShowModal()
{
    ensureLoaded();
    return m_closed ? 0 : ui::ShowModal(this);
}

bool Screen::Unload()
{
    if (m_closed)
        return true;
    if (QMdiSubWindow* sub = subWindow())
        return sub->close();
    return close();
}

void Screen::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(KeyCode)
    Q_UNUSED(Shift)
}

void Screen::Form_KeyPress(int& KeyAscii)
{
    Q_UNUSED(KeyAscii)
}

// A key sent presses the default or cancel button as a typed one does.
int Screen::SendKey(int KeyCode, int Shift)
{
    if (!(Shift & (CtrlMask | AltMask)) && pressDefaultOrCancel(KeyCode))
        return 0;
    Form_KeyDown(KeyCode, Shift);
    return KeyCode;
}

void Screen::SendTab()
{
    m_sendingTab = true;
    focusNextPrevChild(true);
    m_sendingTab = false;
}

// Maximised, a screen's title bar is gone and the main window's caption names it already: the
// frame keeps no title of its own, which the area would add behind that caption (" - [title]").
void Screen::captionWhenMaximised(QMdiSubWindow* sub)
{
    if (!sub->isMaximized()) {
        if (!windowTitle().trimmed().isEmpty())
            sub->setWindowTitle(windowTitle());
        return;
    }
    const QString added = QStringLiteral(" - [%1]").arg(sub->windowTitle());
    sub->setWindowTitle(QString());
    QWidget* main = sub->window();
    if (main != sub && main->windowTitle().endsWith(added))
        main->setWindowTitle(main->windowTitle().chopped(added.size()));
}

QMdiSubWindow* Screen::subWindow() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

void Screen::activated()
{
    if (!m_loaded || m_closed)
        return;
    const QPointer<QWidget> before = QApplication::focusWidget();
    Form_Activate();
    // Back from a screen opened over it in the main window, the control the dealer left takes the
    // focus again (the MDI area may have moved it on meanwhile), unless the screen gave it to
    // another one. A window of its own gets back the focus it holds.
    QWidget* back = m_dealerFocus;
    if (subWindow() && QApplication::focusWidget() == before && back && back != before && back->isVisible() && back->isEnabled()
        && isAncestorOf(back))
        back->setFocus(Qt::ActiveWindowFocusReason);
    focusFirstField();
}

void Screen::setDefaultButton(QAbstractButton* button)
{
    m_defaultButton = button;
}

void Screen::setCancelButton(QAbstractButton* button)
{
    m_cancelButton = button;
}

void Screen::setEnterPresses(QAbstractButton* button)
{
    button->setProperty(kEnterPressesTabbed, true);
}

void Screen::setFieldOrder(const QList<QWidget*>& fields)
{
    m_fieldOrder.clear();
    for (QWidget* w : fields)
        m_fieldOrder << w;
    if (m_loaded)
        orderFieldsAsLaidOut();
}

QList<QWidget*> Screen::fieldOrder() const
{
    QList<QWidget*> fields;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !fields.contains(w))
            fields << w;
    return fields;
}

void Screen::showEvent(QShowEvent* event)
{
    ensureLoaded();
    ui::GrowToLeastSizes(this);
    // A window of its own is wide enough for its caption in the title bar, beside the window's
    // icon and buttons.
    if (isWindow() && !windowTitle().isEmpty()) {
        QFont title = font();
        title.setBold(true);
        const int least = QFontMetrics(title).horizontalAdvance(windowTitle()) + kTitleBarRoom;
        if (width() < least) {
            if (minimumWidth() == maximumWidth())
                setFixedWidth(least);
            else
                setMaximumWidth(std::max(maximumWidth(), least));
            resize(least, height());
        }
    }
    // A window of a fixed border keeps the size it opens with: the window system gives it no
    // resize strip along its bottom and no maximise button. One that opens maximised fills the
    // screen instead: held at its size, the window system could not maximise it.
    if (isWindow() && windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint) && minimumSize() != maximumSize()
        && !(windowState() & Qt::WindowMaximized))
        setFixedSize(size());
    ui::ShowValueBeginnings(this);
    QWidget::showEvent(event);
    ui::ReportLayoutOnce(this);
}

// Tab and Enter go through the fields the screen names first, in its order; then through the
// others as they are laid out, top to bottom and left to right, whatever order they were made in.
void Screen::orderFieldsAsLaidOut()
{
    QList<QWidget*> fields;
    QSet<QWidget*> seen{this};
    for (QWidget* w : std::as_const(m_fieldOrder))
        if (w)
            collectFields(w, fields, seen);
    if (layout())
        collectFields(layout(), fields, seen);
    for (QObject* child : children())
        if (child->isWidgetType())
            collectFields(static_cast<QWidget*>(child), fields, seen);
    // The option buttons of one group follow each other, where the first of them stands.
    QList<QWidget*> ordered;
    for (QWidget* field : std::as_const(fields)) {
        if (ordered.contains(field))
            continue;
        ordered << field;
        if (auto radio = qobject_cast<QRadioButton*>(field); radio && radio->autoExclusive())
            for (QWidget* other : std::as_const(fields))
                if (auto mate = qobject_cast<QRadioButton*>(other);
                    mate && mate->autoExclusive() && mate->parent() == radio->parent() && !ordered.contains(mate))
                    ordered << mate;
    }
    fields = ordered;
    for (qsizetype i = 1; i < fields.size(); ++i)
        setTabOrder(fields[i - 1], fields[i]);
    // Tab leaves a box of several lines too, as Enter does.
    for (QWidget* field : std::as_const(fields)) {
        if (auto text = qobject_cast<QPlainTextEdit*>(field))
            text->setTabChangesFocus(true);
        else if (auto rich = qobject_cast<QTextEdit*>(field))
            rich->setTabChangesFocus(true);
    }
}

void Screen::changeEvent(QEvent* event)
{
    // A screen in the MDI area hears of its activation from its sub-window instead.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        activated();
    QWidget::changeEvent(event);
}

void Screen::closeEvent(QCloseEvent* event)
{
    bool cancel = false;
    if (m_loaded)
        Form_QueryUnload(cancel);
    if (cancel) {
        event->ignore();
        return;
    }
    if (m_loaded)
        Form_Unload();
    data::Work::windowClosed(this);
    m_closed = true;
    Screens::remove(this);
    event->accept();
    if (QMdiSubWindow* sub = subWindow())
        sub->close();
    else if (isWindow())
        ui::DeleteAfterModalLoops(this);
}

void Screen::watch(QObject* object)
{
    if (!object->isWidgetType())
        return;
    object->installEventFilter(this);
    // A box still being built is not a QLineEdit yet: it is caught when polished or focused.
    if (auto box = qobject_cast<QLineEdit*>(object))
        ui::keepOneLine(box);
    for (QObject* child : object->children())
        watch(child);
}

bool Screen::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::ShortcutOverride:
        m_lastKey = nullptr;
        // The screen's own Alt mnemonics come before the main menu's and the window's shortcuts.
        if (static_cast<QWidget*>(watched)->window() == window()
            && hasMnemonic(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        // Ctrl+A selects the text of a box that takes typing only; a read-only box leaves it to
        // the menu, as every other control does.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll) && isEditBox(watched)
            && !takesTyping(static_cast<QWidget*>(watched))) {
            event->ignore();
            return true;
        }
        // A grid whose cells take typing keeps Ctrl+A for its cell, as a box does.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll) && qobject_cast<QAbstractItemView*>(watched)
            && takesTyping(static_cast<QWidget*>(watched))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyRelease:
        m_lastKey = nullptr;
        break;
    case QEvent::KeyPress:
        return previewKey(watched, static_cast<QKeyEvent*>(event))
            || ui::dateBoxKey(watched, static_cast<QKeyEvent*>(event))
            || ui::typeAheadKey(watched, static_cast<QKeyEvent*>(event));
    case QEvent::Polish:
        if (auto box = qobject_cast<QLineEdit*>(watched))
            ui::keepOneLine(box);
        else if (auto view = qobject_cast<QAbstractItemView*>(watched); view && view->window() == window())
            ui::frameCurrentCell(view);
        break;
    case QEvent::FocusIn:
        if (auto box = qobject_cast<QLineEdit*>(watched))
            ui::keepOneLine(box);
        noteFocus(watched, static_cast<QFocusEvent*>(event)->reason());
        paintFocus(watched, true, static_cast<QFocusEvent*>(event)->reason());
        return ui::dateBoxEvent(watched, event);
    case QEvent::FocusOut:
        g_focusLeftHidden = !static_cast<QWidget*>(watched)->isVisible();
        paintFocus(watched, false, static_cast<QFocusEvent*>(event)->reason());
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::OtherFocusReason)
            QTimer::singleShot(0, this, &Screen::regainFocus);
        return ui::dateBoxEvent(watched, event);
    case QEvent::EnabledChange:
        if (static_cast<QWidget*>(watched)->isEnabled())
            QTimer::singleShot(0, this, &Screen::regainFocus);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return ui::dateBoxEvent(watched, event);
    default:
        break;
    }
    return false;
}

bool Screen::previewKey(QObject* receiver, QKeyEvent* event)
{
    // Keys of another window (a combo's pop-up list, a dialog owned by this screen) are not ours;
    // a key that a control ignored travels on to its parents and was seen already.
    auto w = static_cast<QWidget*>(receiver);
    if (w->window() != window() || event == m_lastKey)
        return false;
    m_lastKey = event;
    if (leaveOptionGroup(w, *event)) {
        event->accept();
        return true;
    }

    if (int code = ui::windowsKeyCode(*event)) {
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && pressDefaultOrCancel(code)) {
            event->accept();
            return true;
        }
        const QPointer<QWidget> focusedBefore = QApplication::focusWidget();
        m_keyText = event->text();
        Form_KeyDown(code, ui::shiftState(event->modifiers()));
        m_keyText.clear();
        if (code == 0 || m_closed) { // a screen that unloaded itself handles nothing more
            event->accept();
            return true;
        }
        if (runMainMenuShortcut(*event)) {
            event->accept();
            return true;
        }
        if (code == KeyEnter && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && QApplication::focusWidget() == focusedBefore && moveOnWithEnter(receiver)) {
            event->accept();
            return true;
        }
        if (runMnemonic(*event)) {
            event->accept();
            return true;
        }
        // Alt with the letter of a disabled control does nothing: the letter is not typed.
        if (const int letter = altLetterCode(this, *event); letter && !mnemonicTargetsOf(this, letter, true).isEmpty()) {
            event->accept();
            return true;
        }
    }

    const QString text = event->text();
    // An Alt chord that nothing answered types nothing, as on Windows; Ctrl+Alt is AltGr there.
    if ((event->modifiers() & Qt::AltModifier) && !(event->modifiers() & Qt::ControlModifier) && !text.isEmpty()
        && text[0].isPrint()) {
        event->accept();
        return true;
    }
    if (text.size() != 1)
        return false;
    const int typed = text[0].unicode();
    int ascii = typed;
    Form_KeyPress(ascii);
    if (ascii == typed)
        return false;
    event->accept();
    if (ascii != 0) {
        QPointer<QObject> target(receiver);
        QKeyEvent replaced(QEvent::KeyPress, event->key(), event->modifiers(), QString(QChar(char16_t(ascii))),
                           event->isAutoRepeat(), event->count());
        m_lastKey = &replaced;
        if (target)
            QCoreApplication::sendEvent(target, &replaced);
        m_lastKey = nullptr;
    }
    return true;
}

// Tab from an option button goes on from its group, whichever button of it holds the focus: the
// group takes one place in the order, where its buttons in the order stand (Tab into the group
// lands on the chosen one, which Qt may keep out of the order).
bool Screen::leaveOptionGroup(QWidget* w, const QKeyEvent& event)
{
    auto radio = qobject_cast<QRadioButton*>(w);
    if (!radio || !radio->autoExclusive() || (event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab)
        || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const bool back = event.key() == Qt::Key_Backtab || (event.modifiers() & Qt::ShiftModifier);
    const auto inGroup = [radio](QWidget* field) {
        auto mate = qobject_cast<QRadioButton*>(field);
        return mate && mate->autoExclusive() && mate->parent() == radio->parent();
    };
    const QList<QWidget*> fields = fieldOrder();
    const qsizetype n = fields.size();
    qsizetype at = -1;
    for (qsizetype i = 0; i < n && !(back && at >= 0); ++i)
        if (inGroup(fields[i]))
            at = i;
    if (at < 0)
        return false;
    for (qsizetype step = 1; step < n; ++step) {
        QWidget* next = fields[((back ? at - step : at + step) % n + n) % n];
        if (!inGroup(next) && next->isVisible() && next->isEnabled()) {
            next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

// A screen in a window of its own, not modal, hands the Ctrl keys it left to the main window's
// menu, as a screen inside the main window does; Ctrl+A in a box that takes typing selects the
// box's text there too.
bool Screen::runMainMenuShortcut(const QKeyEvent& event)
{
    QMdiArea* area = Screens::mdiArea();
    auto main = area ? qobject_cast<QMainWindow*>(area->window()) : nullptr;
    if (!(event.modifiers() & Qt::ControlModifier) || !isWindow() || windowModality() != Qt::NonModal || !main
        || !main->menuWidget())
        return false;
    if (event.matches(QKeySequence::SelectAll) && takesTyping(QApplication::focusWidget()))
        return false;
    const QKeySequence keys(event.keyCombination());
    for (QAction* action : main->menuWidget()->findChildren<QAction*>()) {
        if (action->isEnabled() && action->shortcuts().contains(keys)) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// Enter that the screen left to a field, where it left the focus, moves on to the next field, as
// Tab does.
bool Screen::moveOnWithEnter(QObject* receiver)
{
    auto w = static_cast<QWidget*>(receiver);
    if (w == this || !isAncestorOf(w) || !entersNext(w))
        return false;
    SendTab();
    return true;
}

// Enter on a push button presses it, once, where the screen gave it the focus, or Tab brought it
// there on a screen with a default button or where the screen asks so (elsewhere, and where Enter
// itself moved on to it, Enter moves on from it, as from a box); otherwise Enter presses the
// default button and Esc the cancel button, when they can be pressed.
bool Screen::pressDefaultOrCancel(int code)
{
    auto pressable = [](QAbstractButton* b) { return b && b->isVisible() && b->isEnabled(); };
    auto focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    const int mode = focused && isAncestorOf(focused) ? focused->property(kEnterPresses).toInt() : kEnterUsed;
    const bool pressesTabbed = focused && focused->property(kEnterPressesTabbed).toBool();
    const bool tabbedTo = mode == kEnterGiven || (mode == kEnterTabbed && (m_defaultButton || pressesTabbed));
    if (code == KeyEnter && (m_defaultButton || tabbedTo)) {
        QAbstractButton* button = tabbedTo ? focused : m_defaultButton.data();
        if (pressable(button)) {
            if (tabbedTo)
                focused->setProperty(kEnterPresses, kEnterUsed);
            button->click();
            return true;
        }
    } else if (code == KeyEscape && pressable(m_cancelButton)) {
        m_cancelButton->click();
        return true;
    }
    return false;
}

namespace {

// The buttons, tab bars and labels of fields of the screen whose mnemonic is the key code; the
// disabled ones too when asked.
QList<QWidget*> mnemonicTargetsOf(const Screen* screen, int code, bool disabledToo)
{
    if (code == 0)
        return {};
    QList<QWidget*> targets;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (w->window() != screen->window() || !w->isVisible() || (!w->isEnabled() && !disabledToo))
            continue;
        if (auto tabs = qobject_cast<QTabBar*>(w)) {
            if (tabWithMnemonic(tabs, code) >= 0)
                targets << w;
            continue;
        }
        QString caption;
        if (auto button = qobject_cast<QAbstractButton*>(w))
            caption = button->text();
        else if (auto label = qobject_cast<QLabel*>(w); label && label->buddy() && (label->buddy()->isEnabled() || disabledToo))
            caption = label->text();
        if (ui::mnemonicCode(caption) == code)
            targets << w;
    }
    return targets;
}

// The key code of the letter typed with Alt, 0 without Alt. An I or İ that neither the screen nor
// the main menu has stands for the other one, which a keyboard without the Turkish layout or Caps
// Lock types in its place.
int altLetterCode(const Screen* screen, const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::AltModifier)
        return 0;
    const int code = ui::typedMnemonicCode(event);
    const int other = ui::otherIMnemonicCode(code);
    if (other && mnemonicTargetsOf(screen, code).isEmpty() && !ui::mainMenuHasMnemonic(screen, code)
        && !mnemonicTargetsOf(screen, other).isEmpty())
        return other;
    return code;
}

} // namespace

bool Screen::hasMnemonic(const QKeyEvent& event) const
{
    return !mnemonicTargets(event).isEmpty();
}

QList<QWidget*> Screen::mnemonicTargets(const QKeyEvent& event) const
{
    return mnemonicTargetsOf(this, altLetterCode(this, event));
}

// One control with the mnemonic: a button is pressed, a label's field takes the focus. Several:
// the focus moves on to the next of them, as Windows does.
bool Screen::runMnemonic(const QKeyEvent& event)
{
    const QList<QWidget*> targets = mnemonicTargets(event);
    if (targets.isEmpty())
        return false;
    auto fieldOf = [](QWidget* w) {
        auto label = qobject_cast<QLabel*>(w);
        return label ? label->buddy() : w;
    };
    if (targets.size() > 1) {
        qsizetype current = -1;
        for (qsizetype i = 0; i < targets.size(); ++i)
            if (fieldOf(targets[i]) == QApplication::focusWidget())
                current = i;
        fieldOf(targets[(current + 1) % targets.size()])->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    QWidget* target = fieldOf(targets.first());
    if (target->focusPolicy() != Qt::NoFocus)
        target->setFocus(Qt::ShortcutFocusReason);
    if (auto button = qobject_cast<QAbstractButton*>(target))
        button->click();
    else if (auto tabs = qobject_cast<QTabBar*>(target))
        tabs->setCurrentIndex(tabWithMnemonic(tabs, altLetterCode(this, event)));
    return true;
}

void Screen::paintFocus(QObject* object, bool focused, Qt::FocusReason reason)
{
    // A pop-up list or another window taking the focus for a moment leaves the colour as it is.
    if (!focusColouring || !isEditBox(object)
        || (!focused && (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)))
        return;
    auto w = static_cast<QWidget*>(object);
    if (focused) {
        if (!w->property(kPaletteBeforeFocus).isValid())
            w->setProperty(kPaletteBeforeFocus, QVariant::fromValue(w->palette()));
        QPalette p = w->palette();
        p.setColor(QPalette::Base, ui::focusColor());
        if (qobject_cast<QComboBox*>(w))
            p.setColor(QPalette::Button, ui::focusColor());
        w->setPalette(p);
        m_painted = w;
    } else {
        unpaint(w);
        if (m_painted == w)
            m_painted = nullptr;
    }
}

// Remembers the control that takes the focus. A field still in the focus colour loses it: the
// focus may have moved while the window was inactive, where no focus-out is seen. A push button
// presses itself on Enter only when Tab or the screen brought the focus to it, not a click or its
// Alt letter.
void Screen::noteFocus(QObject* object, Qt::FocusReason reason)
{
    auto w = static_cast<QWidget*>(object);
    if (w == this || !isAncestorOf(w) || w->window() != window())
        return;
    m_lastFocus = w;
    // Where the dealer's keys and clicks or the screen put the focus; not where it moved on by
    // itself, from a control hidden for a moment or a window given back its focus.
    const bool tab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    if ((tab && !g_focusLeftHidden) || reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason
        || reason == Qt::OtherFocusReason)
        m_dealerFocus = w;
    g_focusLeftHidden = false;
    if (m_painted && m_painted != w && !m_painted->isAncestorOf(w) && !w->isAncestorOf(m_painted)) {
        unpaint(m_painted);
        m_painted = nullptr;
    }
    // Tab into a group of option buttons lands on the chosen one.
    if (auto radio = qobject_cast<QRadioButton*>(w);
        radio && radio->autoExclusive() && !radio->isChecked()
        && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
        for (QObject* o : radio->parent()->children()) {
            auto chosen = qobject_cast<QRadioButton*>(o);
            if (chosen && chosen->autoExclusive() && chosen->isChecked() && chosen->isVisible() && chosen->isEnabled()) {
                chosen->setFocus(reason);
                return;
            }
        }
    }
    if (qobject_cast<QPushButton*>(w)) {
        // Tab brought the focus, or the screen itself gave it, also before the window was shown.
        // Enter that moved on to a button that Enter presses where Tab brought it moves on again.
        if (m_sendingTab && w->property(kEnterPressesTabbed).toBool())
            w->setProperty(kEnterPresses, kEnterUsed);
        else if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            w->setProperty(kEnterPresses, kEnterTabbed);
        else if (reason == Qt::OtherFocusReason || (reason == Qt::ActiveWindowFocusReason && !w->property(kEnterPresses).isValid()))
            w->setProperty(kEnterPresses, kEnterGiven);
        else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            w->setProperty(kEnterPresses, kEnterUsed);
    }
}

// A control that lost the focus because it was disabled or hidden for a while leaves the focus
// nowhere; while the screen is the active one it gets it back once it can take it again.
void Screen::regainFocus()
{
    if (m_closed || !isVisible() || !m_lastFocus || !m_lastFocus->isVisible() || !m_lastFocus->isEnabled()
        || !isAncestorOf(m_lastFocus))
        return;
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused != this && focused != subWindow())
        return;
    QMdiSubWindow* sub = subWindow();
    const bool active = sub ? sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub && window()->isActiveWindow()
                            : isActiveWindow();
    if (active)
        m_lastFocus->setFocus(Qt::OtherFocusReason);
}

QList<Screen*> Screens::all()
{
    QList<Screen*> out;
    for (const auto& [type, screen] : registry())
        out << screen;
    return out;
}

void Screens::setMdiArea(QMdiArea* area)
{
    g_mdiArea = area;
}

QMdiArea* Screens::mdiArea()
{
    return g_mdiArea;
}

void Screens::destroyAll()
{
    const QList<Screen*> screens = all();
    registry().clear();
    for (Screen* s : screens) {
        // A box losing the focus may still call on its screen: it loses it while the screen is whole.
        if (QWidget* focused = QApplication::focusWidget(); focused && s->isAncestorOf(focused))
            focused->clearFocus();
        if (auto sub = qobject_cast<QMdiSubWindow*>(s->parentWidget()))
            delete sub;
        else
            delete s;
    }
}

ScreensAtRest::ScreensAtRest()
{
    for (Screen* s : Screens::all())
        if (s->isLoaded())
            m_open.append(s);
    QCoreApplication::instance()->installEventFilter(this);
}

ScreensAtRest::~ScreensAtRest()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ScreensAtRest::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Timer)
        return false;
    // The nearest screen holding the timer decides: one opened since (the closing screen) works.
    for (QObject* o = watched; o; o = o->parent())
        if (auto screen = qobject_cast<Screen*>(o))
            return m_open.contains(screen);
    return false;
}

Screen* Screens::lookup(std::type_index type)
{
    const auto it = registry().find(type);
    return it == registry().end() ? nullptr : it->second;
}

void Screens::add(std::type_index type, Screen* screen)
{
    registry()[type] = screen;
    if (screen->objectName().isEmpty())
        screen->setObjectName(QString::fromLatin1(screen->metaObject()->className()));
}

void Screens::remove(Screen* screen)
{
    auto& screens = registry();
    for (auto it = screens.begin(); it != screens.end(); ++it) {
        if (it->second == screen) {
            screens.erase(it);
            return;
        }
    }
}
