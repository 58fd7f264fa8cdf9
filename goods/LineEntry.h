#pragma once

#include "goods/LineGrid.h"
#include "platform/ui/NumberBox.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

// A column of a line entry: its title and width, the floating editor that edits it, how that editor
// reads what is typed, and where the column's texts stand.
struct LineColumn {
    const char* title;
    int width;                            // in twips
    int editor = -1;                      // the entry's editor of that number; -1: never typed
    std::optional<ui::NumberKind> number; // a line box editor reads numbers of that kind, none below zero
    double limit = 0;                     // the box's own upper limit; 0 for the kind's
    bool checked = false;                 // the document's money limits check the value
    LineAlign align = LineAlign::Left;
    int length = 0;                       // the most characters its editor takes (the stored column's); 0: any
};

// What a screen's lines do on top of the editing the entry does for them.
class LineRules {
public:
    // The grid takes typing (an account is named).
    virtual bool takesTyping() const = 0;
    // The current cell changed to row, col (a pick list to fill).
    virtual void enterCell(int row, int col) = 0;
    // An editor's text goes into its cell.
    virtual void commitCell(int row, int col, const QString& text) = 0;
    // The cell is left; committedRow and committedCol name the cell an editor was committed into
    // just before, 0 when none was open. What it returns is handed to enterPressed.
    virtual int leaveCell(int row, int col, int committedRow, int committedCol) = 0;
    // Enter was pressed in the editor of row, col, the cell now left with outcome.
    virtual void enterPressed(int row, int col, int outcome) = 0;
    // The message that refuses value in row, col for the document's money limits, empty when it passes.
    virtual QString limitMessage(int row, int col, double value) const = 0;
    // A row that closing up the lines passes over.
    virtual bool blankRow(int row) const = 0;
    // A line is about to be removed.
    virtual void removingLine(int row) { Q_UNUSED(row) }
    // Lines were closed up (after a line was removed, or before the document is handed on).
    virtual void linesMoved() = 0;

protected:
    ~LineRules() = default;
};

// The line entry of the goods documents: the lines held as values in the screen's LineModel, whose
// cells the grid shows as the model's format gives them, the floating editors laid over its cells,
// the moves between cells, and the removing and closing up of lines. The screen names its columns'
// rules and answers what is its own through LineRules; an editor's text goes to it to commit.
class LineEntry : public QObject {
    Q_OBJECT

public:
    LineEntry(QWidget* screen, LineStore& lines, std::vector<LineColumn> columns, LineRules& rules);

    LineGrid* grid() const { return m_grid; }
    const LineStore& lines() const { return m_lines; }
    int columns() const { return int(m_columns.size()); }
    // The grid shows the row's line as it stands now.
    void showLine(int row);
    // The editors the columns name by number; they live in the grid's viewport.
    void setEditors(std::vector<QWidget*> editors);
    // The editors as tall as a row at least.
    void fitEditors();

    // Hides the editor and empties every line; the columns take their widths again.
    void reset();
    // The editor of the current cell's column, or none.
    QWidget* cellEditor() const;
    QWidget* editorWithFocus() const;
    // Opens the column's editor over the current cell for a typed character: one that types over
    // the cell, Space (or Backspace) that edits its text, "." or Delete that removes the line.
    void startCellEdit(QWidget* editor, int KeyAscii);
    // Puts an open editor's text into its cell; false when none was open.
    bool commitEditor(int* row = nullptr, int* col = nullptr);
    void hideEditor();
    // The cell is left: the open editor is committed first.
    int leaveCell(int row, int col);
    // An open editor goes into its cell as leaving it does; -1 when none was open.
    int commitOpenEditor();
    void editorKeyDown(QWidget* editor, int KeyCode);
    // The cell of the editor last opened and not yet committed or hidden; 0 when there is none.
    int editRow() const { return m_editor ? m_editRow : 0; }
    int editCol() const { return m_editor ? m_editCol : 0; }
    bool isEditing() const { return m_editor && m_editor->isVisible(); }

    // Moves the current cell without leaving the one before (the program's own moves).
    void setCurrentCell(int row, int col);
    // Enter on the grid: the next cell, the next row's first after the last column.
    void moveNext();
    // Removes a line; the lines below move up.
    void clearRow(int row);
    // Moves every line up over the blank rows.
    void compactRows();

private:
    void cellChanged(int row, int previousRow, int previousCol);
    void keyPress(int KeyAscii);

    QWidget* m_screen;
    LineStore& m_lines;
    LineRules& m_rules;
    std::vector<LineColumn> m_columns;
    LineGrid* m_grid = nullptr;
    std::vector<QWidget*> m_editors;
    QPointer<QWidget> m_editor;
    int m_editRow = 0;
    int m_editCol = 0;
    bool m_moving = false; // the program moves the current cell itself
};
