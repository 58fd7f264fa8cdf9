#pragma once

#include <QTableWidget>

// The goods entry's line grid: 250 line rows of 13 text cells, numbered from 1 as the screen numbers
// them (the row numbers and the column titles are the headers). Cells are never edited in place:
// typed characters, Enter and Delete are handed to the screen, which lays its own editor over the
// cell; the arrow keys, page keys and the mouse move the current cell.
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

// Puts the text into a cell editor laid over the grid (a line box, or a combo box with no row
// chosen), the caret at its end and nothing selected.
void FillCellEditor(QWidget* editor, const QString& text);
