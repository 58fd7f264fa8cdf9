#include "platform/ui/NumberBox.h"

#include "platform/dao/Currency.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

namespace {

const char* const kKindProperty = "numberKind";

std::function<QString()>& amountPattern()
{
    static std::function<QString()> pattern = [] { return QStringLiteral("##,##0.00"); };
    return pattern;
}

std::optional<NumberKind> kindOf(const QObject* o)
{
    const QVariant v = o->property(kKindProperty);
    if (!v.isValid())
        return std::nullopt;
    return NumberKind(v.toInt());
}

// The text of a value as it will be stored; nullopt when the text reads no one way.
std::optional<QString> shownText(const QString& text, NumberKind kind)
{
    if (kind == NumberKind::Amount) {
        const std::optional<dao::Currency> amount = dao::parseAmount(text);
        if (!amount)
            return std::nullopt;
        return dao::formatAmount(*amount, amountPattern()());
    }
    const std::optional<double> number = dao::parseNumber(text);
    if (!number)
        return std::nullopt;
    return dao::plainNumber(*number);
}

bool refuse(QLineEdit* box)
{
    MsgBox(unreadableNumberMessage(box->text().trimmed()), Buttons::OK, Icon::Exclamation);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return false;
}

// Sees the focus leave a number box, and command keys pressed or toolbar buttons clicked while it
// has the focus, before the screen does: application filters run ahead of every filter of the box's
// own.
class NumberBoxWatch : public QObject {
public:
    static void ensure()
    {
        static NumberBoxWatch* watch = nullptr;
        if (!watch) {
            watch = new NumberBoxWatch(qApp);
            qApp->installEventFilter(watch);
        }
    }

protected:
    explicit NumberBoxWatch(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress)
            return commandClicked(watched);
        if (type != QEvent::FocusOut && type != QEvent::KeyPress)
            return false;
        auto box = qobject_cast<QLineEdit*>(watched);
        if (!box || !kindOf(box) || m_refusing || !box->isVisible())
            return false;
        if (type == QEvent::FocusOut) {
            // The window losing the focus, or a pop-up, is no leaving of the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
            return !leave(box);
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key < Qt::Key_F1 || key > Qt::Key_F12 || readable(box))
            return false;
        leave(box);
        return true;
    }

private:
    // A button that takes no focus (a toolbar's) runs its command with the focus still in the box.
    bool commandClicked(QObject* watched)
    {
        auto button = qobject_cast<QAbstractButton*>(watched);
        auto box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!button || button->focusPolicy() != Qt::NoFocus || !box || !kindOf(box) || m_refusing || !box->isVisible()
            || box->window() != button->window() || readable(box))
            return false;
        leave(box);
        return true;
    }

    static bool readable(const QLineEdit* box)
    {
        return box->text().trimmed().isEmpty() || shownText(box->text(), *kindOf(box)).has_value();
    }

    bool leave(QLineEdit* box)
    {
        m_refusing = true;
        const bool ok = acceptNumber(box);
        m_refusing = false;
        return ok;
    }

    bool m_refusing = false;
};

} // namespace

void readNumbers(QLineEdit* box, NumberKind kind)
{
    NumberBoxWatch::ensure();
    box->setProperty(kKindProperty, int(kind));
}

void readText(QLineEdit* box)
{
    box->setProperty(kKindProperty, QVariant());
}

void setAmountPattern(std::function<QString()> pattern)
{
    amountPattern() = std::move(pattern);
}

bool acceptNumber(QLineEdit* box)
{
    const std::optional<NumberKind> kind = box ? kindOf(box) : std::nullopt;
    if (!kind || box->text().trimmed().isEmpty())
        return true;
    const std::optional<QString> shown = shownText(box->text(), *kind);
    if (!shown)
        return refuse(box);
    if (box->text() != *shown)
        box->setText(*shown);
    return true;
}

QString unreadableNumberMessage(const QString& text)
{
    return QStringLiteral("\"%1\" bir sayı olarak okunamıyor. Kuruşu virgülle, binlikleri noktayla ayırınız "
                          "(0,5 veya 1.250,75).")
        .arg(text);
}

} // namespace ui
