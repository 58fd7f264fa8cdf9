#include "platform/ui/NumberBox.h"

#include "platform/dao/Currency.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>

namespace ui {

namespace {

const char* const kKindProperty = "numberKind";
const char* const kLimitProperty = "numberLimit";
const char* const kUnsignedProperty = "numberUnsigned";

// The further check of a box, kept as its child so that it goes with the box.
class NumberCheck : public QObject {
public:
    NumberCheck(QObject* box, std::function<QString(double)> check) : QObject(box), check(std::move(check))
    {
        setObjectName(QStringLiteral("numberCheck"));
    }
    std::function<QString(double)> check;
};

// Back to the kind's own limit, without a further check.
void clearLimits(QLineEdit* box)
{
    box->setProperty(kLimitProperty, QVariant());
    box->setProperty(kUnsignedProperty, QVariant());
    delete box->findChild<NumberCheck*>(QStringLiteral("numberCheck"), Qt::FindDirectChildrenOnly);
}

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

double kindLimit(NumberKind kind)
{
    switch (kind) {
    case NumberKind::Amount: return dao::MaxAmount.toDouble();
    case NumberKind::Rate: return dao::MaxRate;
    case NumberKind::Quantity: return dao::MaxQuantity;
    }
    return dao::MaxQuantity;
}

QString limitText(double limit, NumberKind kind)
{
    return kind == NumberKind::Amount ? dao::formatAmount(dao::Currency::fromDouble(limit), amountPattern()())
                                      : dao::formatNumber(limit, QStringLiteral("##,##0"));
}

// Why the box's text is refused; empty when it is not.
QString refusal(const QLineEdit* box, NumberKind kind)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return {};
    const std::optional<double> number = dao::parseNumber(text);
    const QVariant own = box->property(kLimitProperty);
    const double limit = own.isValid() ? std::min(own.toDouble(), kindLimit(kind)) : kindLimit(kind);
    // Checked before the reading as its kind: an amount of too many digits reads no other way.
    if (number && std::fabs(*number) > limit)
        return tooLargeNumberMessage(text, limitText(limit, kind), *number < 0);
    if (!shownText(text, kind))
        return unreadableNumberMessage(text);
    if (number && *number < 0 && box->property(kUnsignedProperty).toBool())
        return negativeNumberMessage(text);
    const auto* check = box->findChild<NumberCheck*>(QStringLiteral("numberCheck"), Qt::FindDirectChildrenOnly);
    return check && number ? check->check(*number) : QString();
}

bool refuse(QLineEdit* box, const QString& message)
{
    MsgBox(message, Buttons::OK, Icon::Exclamation);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return false;
}

// Sees the keys and clicks that would leave a number box, or run a command while it has the focus,
// before the screen does: application filters run ahead of every filter of the box's own.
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
            return clickedAway(watched);
        if (type != QEvent::FocusOut && type != QEvent::KeyPress)
            return false;
        auto box = qobject_cast<QLineEdit*>(watched);
        if (!box || !kindOf(box) || !box->isVisible())
            return false;
        // The message taking the focus is no leaving either: the screen's own rules for a box
        // that is left must not rewrite the refused text meanwhile.
        if (m_refusing)
            return type == QEvent::FocusOut && box == m_refused;
        if (type == QEvent::FocusOut) {
            // The window losing the focus, or a pop-up, is no leaving of the box. The dealer's
            // own ways out are refused before the focus moves (below); this catches the others.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
            return !leave(box);
        }
        // Tab, Enter and the command keys, before the screen moves the focus or runs the command.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool leaves = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter
            || (key >= Qt::Key_F1 && key <= Qt::Key_F12);
        if (!leaves || readable(box))
            return false;
        leave(box);
        return true;
    }

private:
    // A click elsewhere in the box's window: into another field, or on a button that takes no
    // focus (a toolbar's) and would run its command with the focus still in the box.
    bool clickedAway(QObject* watched)
    {
        auto target = qobject_cast<QWidget*>(watched);
        auto box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!target || !box || target == box || box->isAncestorOf(target) || !kindOf(box) || m_refusing || !box->isVisible()
            || box->window() != target->window() || readable(box))
            return false;
        leave(box);
        return true;
    }

    static bool readable(const QLineEdit* box)
    {
        return refusal(box, *kindOf(box)).isEmpty();
    }

    bool leave(QLineEdit* box)
    {
        m_refusing = true;
        m_refused = box;
        const bool ok = acceptNumber(box);
        m_refusing = false;
        m_refused = nullptr;
        return ok;
    }

    bool m_refusing = false;
    QLineEdit* m_refused = nullptr;
};

} // namespace

void readNumbers(QLineEdit* box, NumberKind kind)
{
    NumberBoxWatch::ensure();
    box->setProperty(kKindProperty, int(kind));
    clearLimits(box);
}

void setNumberLimit(QLineEdit* box, double limit)
{
    box->setProperty(kLimitProperty, limit);
}

void setUnsigned(QLineEdit* box)
{
    box->setProperty(kUnsignedProperty, true);
}

void setNumberCheck(QLineEdit* box, std::function<QString(double value)> check)
{
    delete box->findChild<NumberCheck*>(QStringLiteral("numberCheck"), Qt::FindDirectChildrenOnly);
    new NumberCheck(box, std::move(check));
}

void readText(QLineEdit* box)
{
    box->setProperty(kKindProperty, QVariant());
    clearLimits(box);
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
    const QString message = refusal(box, *kind);
    if (!message.isEmpty())
        return refuse(box, message);
    const std::optional<QString> shown = shownText(box->text(), *kind);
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

QString negativeNumberMessage(const QString& text)
{
    return QStringLiteral("\"%1\" eksi işaretli: bu alana eksi bir değer girilemez, değeri işaretsiz giriniz.").arg(text);
}

QString tooLargeNumberMessage(const QString& text, const QString& limit, bool negative)
{
    return negative ? QStringLiteral("\"%1\" çok küçük: bu alana en az -%2 girilebilir.").arg(text, limit)
                    : QStringLiteral("\"%1\" çok büyük: bu alana en çok %2 girilebilir.").arg(text, limit);
}

} // namespace ui
