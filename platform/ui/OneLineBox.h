#pragma once

#include <QString>

class QLineEdit;

namespace ui {

// The text a one-line box keeps: each line break (CR LF, CR, LF, a line or paragraph separator)
// and each tab becomes one blank; other control characters are dropped.
QString oneLineText(const QString& text);

// From now on what the user types, pastes or drops into box is kept as oneLineText; text that the
// program sets is left as it is. A box with an input mask is left alone (the mask filters).
void keepOneLine(QLineEdit* box);

} // namespace ui
