#pragma once

#include <QString>

class frmStokBul;

namespace testing_ui {

// Waits until the stock finder has run its one-shot completion of the opening (captions, stored
// column, preset search); false when it never did.
[[nodiscard]] bool waitUntilOpened(frmStokBul* finder);

// Answers the next modal stock finder as a user would: once it has opened, types text on the name
// column and chooses the first row with Enter.
void queueStockFinderChoice(const QString& typedName);

} // namespace testing_ui
