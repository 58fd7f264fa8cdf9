/*
 * Drives the stock finder from a test: a queued handler waits for it to finish opening, then types
 * and presses Enter.
 */
#include "tests/support/StockFinder.h"

#include "platform/data/DataGrid.h"
#include "platform/ui/KeyCodes.h"
#include "stock/frmStokBul.h"
#include "tests/support/UiHelpers.h"

#include <QTest>
#include <QTimer>

namespace testing_ui {

namespace {
constexpr int kNameColumn = 2;
}

bool waitUntilOpened(frmStokBul* finder)
{
    return QTest::qWaitFor([finder] { return finder->isLoaded() && !finder->tmrFormInitalize->isActive(); });
}

void queueStockFinderChoice(const QString& typedName)
{
    // The cast is unchecked, so the next modal to open must be the stock finder.
    queueModal([typedName](QWidget* w) {
        auto finder = static_cast<frmStokBul*>(w);
        ASSERT_TRUE(waitUntilOpened(finder));
        // The column is set before typing, since the text goes to the grid itself.
        finder->grStok->setCol(kNameColumn);
        typeText(finder->grStok, typedName);
        pressKey(finder->grStok, KeyEnter);
    });
}

} // namespace testing_ui
