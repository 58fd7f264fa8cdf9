#pragma once

#include <QTableWidget>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

// What the line entry needs of its lines, whatever they hold: rows numbered from 1, and each
// cell's text as its column's rule shows the line's value.
class LineStore {
public:
    virtual int rows() const = 0;
    virtual QString text(int row, int col) const = 0;
    virtual void clear() = 0;
    virtual void clearLine(int row) = 0;
    // The line of row from goes to row to; from is left empty.
    virtual void moveLine(int from, int to) = 0;

protected:
    ~LineStore() = default;
};

// The lines of an entry held as values; format gives a cell's text for the grid.
template <class Line>
class LineModel final : public LineStore {
public:
    using Format = QString (*)(const Line& line, int col);
    LineModel(int rows, Format format) : m_lines(std::size_t(rows)), m_format(format) {}

    int rows() const override { return int(m_lines.size()); }
    QString text(int row, int col) const override { return m_format(line(row), col); }
    // An empty line outside the lines.
    const Line& line(int row) const
    {
        static const Line none{};
        return inside(row) ? m_lines[std::size_t(row - 1)] : none;
    }
    void setLine(int row, Line line)
    {
        if (inside(row))
            m_lines[std::size_t(row - 1)] = std::move(line);
    }
    void clear() override { std::fill(m_lines.begin(), m_lines.end(), Line{}); }
    void clearLine(int row) override { setLine(row, Line{}); }
    void moveLine(int from, int to) override
    {
        if (inside(from) && inside(to) && from != to)
            m_lines[std::size_t(to - 1)] = std::exchange(m_lines[std::size_t(from - 1)], Line{});
    }

private:
    bool inside(int row) const { return row >= 1 && row <= rows(); }

    std::vector<Line> m_lines;
    Format m_format;
};

// Where a column's texts stand: on the left, on the right, or on the right when they read as a number.
enum class LineAlign { Left, Right, Number };

// The goods entries' line grid: it shows the texts of a LineStore's cells (a column a rule of align),
// its rows and columns numbered from 1 as the screens number them (the row numbers and the column
// titles are the headers). Cells are never edited in place: typed characters, Enter and Delete are handed to the screen, which lays its own editor over the
// cell (Ctrl+A as a Space, the editor then holding the cell's text selected); the arrow keys, page
// keys and the mouse move the current cell.
class LineGrid : public QTableWidget {
    Q_OBJECT

public:
    LineGrid(int rows, std::vector<LineAlign> align, QWidget* parent = nullptr);

    // The text a cell shows.
    QString TextMatrix(int row, int col) const;
    void showText(int row, int col, const QString& text);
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
