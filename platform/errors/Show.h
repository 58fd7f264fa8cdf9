#pragma once

#include <QString>

// How a screen shows a failure: the normal pointer comes back, then a message box with the
// critical icon tells the failure's text (see ui::AfterCompleted for a failure after a save).
namespace failure {

void show(const QString& text);

} // namespace failure
