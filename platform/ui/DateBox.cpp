#include "platform/ui/DateBox.h"

#include "platform/dao/Dates.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <array>
#include <unordered_map>

namespace ui {

namespace {

constexpr std::array<int, 3> kSectionLength = {2, 2, 4}; // day, month, year

// What has been typed into one date picker since its day (or another section) was selected.
struct Typing {
    bool fresh = true;  // the focus or a click came last: the next digit starts the day
    bool active = false;
    int section = 0;
    QDate before;       // the date the box held when the typing began
    std::array<QString, 3> parts;
};

std::unordered_map<const QObject*, Typing>& typings()
{
    static std::unordered_map<const QObject*, Typing> all;
    return all;
}

Typing& typingOf(QDateEdit* edit)
{
    auto& all = typings();
    auto it = all.find(edit);
    if (it == all.end()) {
        it = all.emplace(edit, Typing{}).first;
        QObject::connect(edit, &QObject::destroyed, [edit] { typings().erase(edit); });
    }
    return it->second;
}

// Pickers laid out as day, month, year take typed dates; others keep Qt's own typing.
bool dayMonthYear(const QDateEdit* edit)
{
    return edit->sectionCount() == 3 && edit->sectionAt(0) == QDateTimeEdit::DaySection
        && edit->sectionAt(1) == QDateTimeEdit::MonthSection && edit->sectionAt(2) == QDateTimeEdit::YearSection;
}

bool isMaskedDate(const QObject* o)
{
    auto box = qobject_cast<const QLineEdit*>(o);
    if (!box || qobject_cast<const QAbstractSpinBox*>(box->parent()))
        return false;
    const QString mask = box->inputMask();
    return mask.startsWith(QLatin1String("99.99.9999")) || mask.startsWith(QLatin1String("00.00.0000"));
}

// The picker whose text part o is.
QDateEdit* pickerOfText(QObject* o)
{
    return qobject_cast<QLineEdit*>(o) ? qobject_cast<QDateEdit*>(o->parent()) : nullptr;
}

void selectSection(QDateEdit* edit, int index)
{
    edit->setCurrentSectionIndex(index);
    edit->setSelectedSection(edit->sectionAt(index));
}

QDate typedDate(const QDateEdit* edit, const Typing& t, bool complete)
{
    auto part = [&t](int i, int fallback) { return t.parts[i].isEmpty() ? fallback : t.parts[i].toInt(); };
    int year = t.before.year();
    if (!t.parts[2].isEmpty() && (complete || t.parts[2].size() == kSectionLength[2]))
        year = t.parts[2].size() == kSectionLength[2] ? t.parts[2].toInt() : 0;
    const QDate date(year, part(1, t.before.month()), part(0, t.before.day()));
    return date.isValid() && date >= edit->minimumDate() && date <= edit->maximumDate() ? date : QDate();
}

// Ends a typing: the typed date is taken, or, when it is no date, the one from before comes back.
void finishTyping(QDateEdit* edit, Typing& t)
{
    if (!t.active)
        return;
    t.active = false;
    const QDate date = typedDate(edit, t, true);
    if (date.isValid()) {
        edit->setDate(date);
    } else {
        edit->setDate(t.before);
        QApplication::beep();
    }
    t.parts = {};
}

bool isSeparator(const QString& text)
{
    return text == QLatin1String(".") || text == QLatin1String("/") || text == QLatin1String("-")
        || text == QLatin1String(",");
}

// Tab leaves a picker for the next field instead of moving between its sections; it stays within
// the picker's window, or its sub-window in the main window, going round from the last field.
void leavePicker(QDateEdit* edit, bool forward)
{
    QWidget* scope = edit;
    while (!scope->isWindow() && scope->windowType() != Qt::SubWindow && scope->parentWidget())
        scope = scope->parentWidget();
    QWidget* w = edit;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != edit && scope->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
            && w->isVisible() && w->isEnabled() && !edit->isAncestorOf(w)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (w != edit);
}

bool pickerKey(QDateEdit* edit, QKeyEvent* event)
{
    if (!dayMonthYear(edit) || edit->isReadOnly())
        return false;
    Typing& t = typingOf(edit);
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
        return false;
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool digit = plain && text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
    if (digit || (plain && isSeparator(text))) {
        if (!t.active && digit) {
            t.active = true;
            t.before = edit->date();
            t.parts = {};
            t.section = t.fresh ? 0 : std::max(0, edit->currentSectionIndex());
        }
        t.fresh = false;
        if (!t.active)
            return true; // a separator before any digit: the day stays selected
        if (digit) {
            t.parts[t.section] += text;
            if (const QDate shown = typedDate(edit, t, false); shown.isValid() && shown != edit->date())
                edit->setDate(shown);
        } else if (t.parts[t.section].isEmpty()) {
            return true; // the section was just reached by its last digit: "01.12.2026" types as "01122026"
        }
        if (!digit || t.parts[t.section].size() == kSectionLength[t.section]) {
            if (t.section == 2) {
                finishTyping(edit, t);
                selectSection(edit, 2);
                return true;
            }
            ++t.section;
        }
        selectSection(edit, t.section);
        return true;
    }
    finishTyping(edit, t);
    t.fresh = false;
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        leavePicker(edit, key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return false;
}

// Selects the day of a picker, or the whole text of a masked box, once pending events have run.
void selectLater(QWidget* box)
{
    QTimer::singleShot(0, box, [box = QPointer<QWidget>(box)] {
        if (!box || !box->hasFocus())
            return;
        if (auto edit = qobject_cast<QDateEdit*>(box)) {
            if (typingOf(edit).fresh && dayMonthYear(edit))
                selectSection(edit, 0);
        } else if (auto line = qobject_cast<QLineEdit*>(box); line && line->property("dateBoxFresh").toBool()) {
            line->selectAll();
        }
    });
}

void markFresh(QWidget* box)
{
    if (auto edit = qobject_cast<QDateEdit*>(box)) {
        Typing& t = typingOf(edit);
        finishTyping(edit, t);
        t.fresh = true;
        if (dayMonthYear(edit))
            selectSection(edit, 0);
    } else {
        box->setProperty("dateBoxFresh", true);
        static_cast<QLineEdit*>(box)->selectAll();
    }
}

} // namespace

bool dateBoxEvent(QObject* watched, QEvent* event)
{
    QWidget* box = nullptr;
    if (QDateEdit* picker = pickerOfText(watched))
        box = picker;
    else if (isMaskedDate(watched))
        box = static_cast<QWidget*>(watched);
    else if (auto edit = qobject_cast<QDateEdit*>(watched))
        box = edit;
    if (!box)
        return false;
    auto text = qobject_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == box) {
            if (auto edit = qobject_cast<QDateEdit*>(box))
                typingOf(edit).fresh = true;
            else
                box->setProperty("dateBoxFresh", true);
            selectLater(box);
        }
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (auto edit = qobject_cast<QDateEdit*>(watched); edit && reason != Qt::PopupFocusReason)
            finishTyping(edit, typingOf(edit));
        else if (watched == box && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            settleDateBox(static_cast<QLineEdit*>(box));
        break;
    }
    case QEvent::MouseButtonPress:
        // A press inside the selection would start dragging it; the release selects again.
        if (text && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            text->deselect();
        break;
    case QEvent::MouseButtonRelease:
        if (text && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && box->hasFocus())
            markFresh(box);
        break;
    default:
        break;
    }
    return false;
}

void settleDateBox(QLineEdit* box)
{
    if (!isMaskedDate(box))
        return;
    QString digits = box->text();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (!digits.isEmpty() && !dao::parseDate(box->text()).isValid())
        box->setText(dao::formatDate(QDate::currentDate()));
}

bool dateBoxKey(QObject* watched, QKeyEvent* event)
{
    if (auto edit = qobject_cast<QDateEdit*>(watched))
        return pickerKey(edit, event);
    if (!isMaskedDate(watched))
        return false;
    auto box = static_cast<QLineEdit*>(watched);
    if (box->property("dateBoxFresh").toBool()) {
        box->setProperty("dateBoxFresh", false);
        const QString text = event->text();
        if (text.size() == 1 && (text[0].isDigit() || isSeparator(text))
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            box->selectAll(); // what is typed replaces the date
    }
    return false;
}

} // namespace ui
