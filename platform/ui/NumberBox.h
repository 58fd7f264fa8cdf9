#pragma once

#include <QString>

#include <functional>

class QLineEdit;

// Boxes into which a dealer types amounts, rates and quantities. Each reads its text with the one
// reader of typed numbers (dao::parseAmount, dao::parseNumber): "0,5", "0.5", "12,50", "1.250,75".
// Leaving such a box (Tab, Enter, a click elsewhere), pressing a command key in it or clicking a
// toolbar button while it has the focus, with a text that reads no one way, shows a message and
// keeps the focus in the box; a text that reads shows, once the box is left, the value as it will
// be stored. An empty box stays empty.
namespace ui {

enum class NumberKind {
    Amount,  // money: shown in the money format
    Rate,    // a percentage: shown as the number it is ("0,5")
    Quantity // shown as the number it is ("2,5")
};

void readNumbers(QLineEdit* box, NumberKind kind);
// The box takes any text again (an editor shared by text and number cells).
void readText(QLineEdit* box);

// The money format amount boxes show ("##,##0.00"); the program hands over its own setting.
void setAmountPattern(std::function<QString()> pattern);

// Checks the box as leaving it does (a command that reads the box calls it first): false, after
// the message, when its text reads no one way; true for a box that is no number box.
bool acceptNumber(QLineEdit* box);

// The message shown for a text that reads no one way.
QString unreadableNumberMessage(const QString& text);

} // namespace ui
