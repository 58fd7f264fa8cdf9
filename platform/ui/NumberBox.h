#pragma once

#include <QString>

#include <functional>

class QLineEdit;

// Boxes into which a dealer types amounts, rates and quantities. Each reads its text with the one
// reader of typed numbers (dao::parseAmount, dao::parseNumber): "0,5", "0.5", "12,50", "1.250,75".
// Leaving such a box (Tab, Enter, a click elsewhere), pressing a command key in it or clicking a
// toolbar button while it has the focus, with a text that reads no one way, shows a message and
// keeps the focus in the box; a text that reads shows, once the box is left, the value as it will
// be stored. An empty box stays empty. A value beyond its kind's limit (dao::MaxAmount,
// dao::MaxQuantity, dao::MaxRate, or the box's own lower one) is refused the same way, with a message
// naming the limit.
namespace ui {

enum class NumberKind {
    Amount,  // money: shown in the money format
    Rate,    // a percentage: shown as the number it is ("0,5")
    Quantity // shown as the number it is ("2,5")
};

void readNumbers(QLineEdit* box, NumberKind kind);
// A box's own limit, below its kind's (a VAT rate of at most 100).
void setNumberLimit(QLineEdit* box, double limit);
// The box takes no value below zero (an amount that never has a sign); until the next readNumbers.
void setUnsigned(QLineEdit* box);
// A further check of the value when the box is left (a line's total that would pass the limit): the
// message it gives refuses the value, an empty one lets it pass. Until the next readNumbers.
void setNumberCheck(QLineEdit* box, std::function<QString(double value)> check);
// The box takes any text again (an editor shared by text and number cells).
void readText(QLineEdit* box);

// The money format amount boxes show ("##,##0.00"); the program hands over its own setting.
void setAmountPattern(std::function<QString()> pattern);

// Checks the box as leaving it does (a command that reads the box calls it first): false, after
// the message, when its text reads no one way; true for a box that is no number box.
bool acceptNumber(QLineEdit* box);

// The message shown for a text that reads no one way.
QString unreadableNumberMessage(const QString& text);
// The message shown for a value below zero in a box that takes none.
QString negativeNumberMessage(const QString& text);
// The message shown for a value beyond the limit (given as the box shows numbers of its kind).
QString tooLargeNumberMessage(const QString& text, const QString& limit, bool negative);

} // namespace ui
