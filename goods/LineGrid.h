#pragma once

#include <QTableWidget>

#include <initializer_list>

// The goods entry's line grid: 250 line rows of 13 text cells, numbered from 1 as the screen numbers
// them (the row numbers and the column titles are the headers). Cells are never edited in place:
// typed characters, Enter and Delete are handed to the screen, which lays its own editor over the
// cell (Ctrl+A as a Space, the editor then holding the cell's text selected); the arrow keys, page
// keys and the mouse move the current cell.
class LineGrid : public QTableWidget {
    Q_OBJECT

public:
    LineGrid(int rows, int columns, QWidget* parent = nullptr);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // The current cell; 0 when there is none.
    int Row() const { return currentRow() + 1; }
    int Col() const { return currentColumn() + 1; }
    void setCell(int row, int col);
    // Where a cell lies, in the coordinates of the viewport (where the editors live).
    QRect cellRect(int row, int col) const;

signals:
    void KeyDown(int KeyCode);   // the Delete key
    void KeyPress(int KeyAscii); // a typed character, Enter, Space, Backspace
    void GotFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

// The floating cell editors laid over the grid (line boxes and combo boxes).
// The text an editor holds.
QString CellEditorText(QWidget* editor);
// Shows the editor over the cell with the text, the caret at its end, nothing selected (a combo
// box with no row chosen), and gives it the focus.
void ShowCellEditor(LineGrid* grid, QWidget* editor, int row, int col, const QString& text);
// The one of the editors that is shown and holds the screen's focus, or none.
QWidget* FocusedCellEditor(const QWidget* screen, std::initializer_list<QWidget*> editors);
// Hides the editor; the focus it held goes back to the grid.
void HideCellEditor(const QWidget* screen, LineGrid* grid, QWidget* editor);
