#pragma once

#include <QTableWidget>

#include <initializer_list>
#include <vector>

// The lines of an entry as the texts of their cells, rows and columns numbered from 1; the grid
// shows them, the screens read them here rather than from the grid's cells.
class LineModel {
public:
    LineModel(int rows, int columns);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    // Empty outside the lines.
    const QString& text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    void clear();

private:
    int m_rows;
    int m_columns;
    std::vector<QString> m_cells;
};

// Where a column's texts stand: on the left, on the right, or on the right when they read as a number.
enum class LineAlign { Left, Right, Number };

// The goods entries' line grid: it shows its LineModel (a column a rule of align), its rows and columns numbered from 1 as the
// screens number them (the row numbers and the column titles are the headers). Cells are never edited in place:
// typed characters, Enter and Delete are handed to the screen, which lays its own editor over the
// cell (Ctrl+A as a Space, the editor then holding the cell's text selected); the arrow keys, page
// keys and the mouse move the current cell.
class LineGrid : public QTableWidget {
    Q_OBJECT

public:
    LineGrid(int rows, std::vector<LineAlign> align, QWidget* parent = nullptr);

    const LineModel& lines() const { return m_lines; }

    QString TextMatrix(int row, int col) const { return m_lines.text(row, col); }
    void setTextMatrix(int row, int col, const QString& text);
    // Empties every line.
    void clearLines();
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

private:
    LineModel m_lines;
    std::vector<LineAlign> m_align;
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
