#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace ui {

// The text a one-line box keeps: each line break (CR LF, CR, LF, a line or paragraph separator)
// and each tab becomes one blank; other control characters are dropped.
QString oneLineText(const QString& text);

// From now on what the user types, pastes or drops into box is kept as oneLineText; text that the
// program sets is left as it is. A box with an input mask is left alone (the mask filters).
void keepOneLine(QLineEdit* box);

// The text a multi-line box keeps: its line breaks and tabs stay, other control characters are dropped.
QString multiLineText(const QString& text);

// From now on box keeps multiLineText of what it holds, whoever puts it there.
void keepMultiLine(QPlainTextEdit* box);

} // namespace ui
