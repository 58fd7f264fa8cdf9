#pragma once

#include <QList>
#include <QString>

class QAbstractItemView;
class QWidget;

namespace ui {

// What a dealer cannot read on a shown window: the control's object name and what is wrong.
struct LayoutFinding {
    QString control;
    QString what;
};

// The least number of rows a grid the layout may grow shows.
constexpr int kLeastGridRows = 5;

// A grid (a view with a header) that its layout may make taller: it expands and has no greatest
// height. Its least height holds the header, kLeastGridRows rows and a sideways scroll bar.
bool MayGrowGrid(const QAbstractItemView* view);
int LeastGridHeight(const QAbstractItemView* view);

// Lists, for a shown window: each header cut in a grid; each value cut in a grid column that must
// not be cut (see ColumnFit::givesUpWidth); each such column cut by the grid's right edge, with the
// grid at its left edge; each grid that scrolls sideways while more columns would be whole in view
// were its free text at its least width; each grid that shows fewer than kLeastGridRows rows
// although its layout lets it grow (MayGrowGrid); each line box or
// combo that shows the end of a value that does not fit instead of its beginning; a window of a
// fixed border (Qt::MSWindowsFixedSizeDialogHint) that may be resized.
QList<LayoutFinding> LayoutFindings(QWidget* window);

// Line boxes of the window (also those of its combos) show the beginning of a value that does not
// fit: when the program sets the value and when the box loses the focus.
void ShowValueBeginnings(QWidget* window);

// When the environment variable VELMORA_LAYOUT_REPORT names a file, appends to it the window's
// findings once, after its first layout and data: one line each, the window title, the control's
// name and what, separated by tabs.
void ReportLayoutOnce(QWidget* window);

} // namespace ui
