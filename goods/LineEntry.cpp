/*
 * Runs the editing of document lines over a grid. Grid signals lead to startCellEdit, which lays
 * an editor over the current cell; leaving the cell, scrolling or Enter leads through leaveCell
 * and commitEditor to the screen's LineRules, which receives the text. m_editor, m_editRow and
 * m_editCol describe the one open edit, and m_moving silences cell-change handling during the
 * program's own moves. Rows and columns count from 1 here, with 0 meaning no cell. setEditors must
 * be called before any cell can be edited.
 */
#include "goods/LineEntry.h"

#include "platform/ui/KeyCodes.h"
#include "shell/mdlGenel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

namespace {

constexpr int kRowHeight = 300;
constexpr int kRowHeaderWidth = 400;

std::vector<LineAlign> alignOf(const std::vector<LineColumn>& columns)
{
    std::vector<LineAlign> align;
    for (const LineColumn& c : columns)
        align.push_back(c.align);
    return align;
}

} // namespace

// The store and the rules are kept by reference, so both must outlive this object.
LineEntry::LineEntry(QWidget* screen, LineStore& lines, std::vector<LineColumn> columns, LineRules& rules)
    : QObject(screen), m_screen(screen), m_lines(lines), m_rules(rules), m_columns(std::move(columns))
{
    m_grid = new LineGrid(m_lines.rows(), alignOf(m_columns), screen);
    m_grid->setObjectName(QStringLiteral("Grid"));
    QStringList titles;
    for (const LineColumn& c : m_columns)
        titles << QString::fromUtf8(c.title);
    m_grid->setHorizontalHeaderLabels(titles);

    connect(m_grid, &LineGrid::KeyPress, this, &LineEntry::keyPress);
    // Delete takes the path of a typed ".", so it removes the line only when the current column
    // has an editor.
    connect(m_grid, &LineGrid::KeyDown, this, [this](int KeyCode) {
        if (KeyCode == KeyDelete)
            startCellEdit(cellEditor(), KeyDelete);
    });
    connect(m_grid, &LineGrid::GotFocus, this, [this] {
        // The grid taking the focus back commits an editor left open over its cell.
        commitOpenEditor();
        m_rules.enterCell(m_grid->Row(), m_grid->Col());
    });
    // Qt counts cells from 0 and reports -1 for none; adding 1 gives this class's numbering, with
    // 0 for none.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int previousCol) { cellChanged(row + 1, previousRow + 1, previousCol + 1); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_rules.takesTyping())
            startCellEdit(cellEditor(), KeySpace);
    });
    // Scrolling commits an open editor, which would otherwise float away from its cell.
    for (QScrollBar* bar : {m_grid->verticalScrollBar(), m_grid->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { commitOpenEditor(); });
}

void LineEntry::setEditors(std::vector<QWidget*> editors)
{
    m_editors = std::move(editors);
}

void LineEntry::fitEditors()
{
    const int height = Twips(kRowHeight);
    for (QWidget* e : m_editors)
        e->setFixedHeight(std::max(height, e->sizeHint().height()));
}

void LineEntry::showLine(int row)
{
    for (int c = 1; c <= columns(); ++c)
        m_grid->showText(row, c, m_lines.text(row, c));
}

void LineEntry::reset()
{
    // Hidden rather than committed, so that the discarded text does not land in the emptied lines.
    hideEditor();
    m_lines.clear();
    m_grid->clearContents();
    for (int c = 0; c < int(m_columns.size()); ++c)
        m_grid->setColumnWidth(c, std::max(1, Twips(m_columns[std::size_t(c)].width)));
    m_grid->verticalHeader()->setDefaultSectionSize(Twips(kRowHeight));
    m_grid->verticalHeader()->setFixedWidth(Twips(kRowHeaderWidth));
}

void LineEntry::setCurrentCell(int row, int col)
{
    // The cell left by the program's own moves has been dealt with already.
    const bool moving = std::exchange(m_moving, true);
    m_grid->setCell(row, col);
    // Restores the earlier value instead of false, so a nested call does not end the outer move
    // too soon.
    m_moving = moving;
    // cellChanged returns early while m_moving is set, so the entry rule has to be called here.
    m_rules.enterCell(m_grid->Row(), m_grid->Col());
}

void LineEntry::cellChanged(int row, int previousRow, int previousCol)
{
    if (m_moving || row <= 0)
        return;
    if (previousRow > 0 && previousCol > 0)
        leaveCell(previousRow, previousCol);
    // The position is read from the grid again because the leaving rule may itself have moved the
    // current cell.
    m_rules.enterCell(m_grid->Row(), m_grid->Col());
}

QWidget* LineEntry::cellEditor() const
{
    const int col = m_grid->Col();
    if (col < 1 || col > int(m_columns.size()))
        return nullptr;
    // A column with editor -1, or a number beyond the list, yields no editor, and startCellEdit
    // then does nothing.
    const int editor = m_columns[std::size_t(col - 1)].editor;
    return editor >= 0 && editor < int(m_editors.size()) ? m_editors[std::size_t(editor)] : nullptr;
}

QWidget* LineEntry::editorWithFocus() const
{
    for (QWidget* e : m_editors)
        if (FocusedCellEditor(m_screen, {e}))
            return e;
    return nullptr;
}

void LineEntry::keyPress(int KeyAscii)
{
    if (!m_rules.takesTyping())
        return;
    if (KeyAscii == KeyEnter)
        moveNext();
    else
        startCellEdit(cellEditor(), KeyAscii);
}

void LineEntry::startCellEdit(QWidget* editor, int KeyAscii)
{
    // Taken before the open editor is committed below, so the new edit belongs to the cell where
    // the key was typed even if a rule moves the current cell.
    const int row = m_grid->Row(), col = m_grid->Col();
    if (!editor || row <= 0)
        return;
    QString text;
    // Codes up to Space edit the existing text. A negative code is a character from the upper half
    // of the 16-bit range, which the cast restores: -32768 becomes U+8000.
    if (KeyAscii > KeySpace || KeyAscii < 0) {
        if (KeyAscii == '.') { // "." or Delete: the line goes
            clearRow(row);
            return;
        }
        text = QString(QChar(char16_t(KeyAscii))); // typing over the cell replaces it
    } else {
        text = lines().text(row, col);
    }
    commitOpenEditor(); // one editor at a time: the open one goes into its cell
    m_editor = editor;
    m_editRow = row;
    m_editCol = col;
    const LineColumn& rule = m_columns[std::size_t(col - 1)];
    // Quantities, prices and rates are read as every number box reads them; a line's numbers never
    // have a sign.
    if (auto box = qobject_cast<QLineEdit*>(editor)) {
        if (rule.number) {
            ui::readNumbers(box, *rule.number);
            ui::setUnsigned(box);
        } else {
            ui::readText(box);
        }
        if (rule.limit > 0)
            ui::setNumberLimit(box, rule.limit);
        if (rule.checked)
            ui::setNumberCheck(box, [this, row, col](double value) { return m_rules.limitMessage(row, col, value); });
    }
    // A cell takes no more than its stored column holds.
    QLineEdit* typing = qobject_cast<QLineEdit*>(editor);
    if (auto combo = qobject_cast<QComboBox*>(editor))
        typing = combo->lineEdit();
    // Columns may share an editor, so the length is set at every opening; 32767 is QLineEdit's
    // default and lifts a limit left by another column. A combo box that is not editable has no
    // line edit to limit.
    if (typing)
        typing->setMaxLength(rule.length > 0 ? rule.length : 32767);
    ShowCellEditor(m_grid, editor, row, col, text);
}

void LineEntry::hideEditor()
{
    if (!m_editor)
        return;
    // m_editor is already null when the hiding starts, so focus returning to the grid finds
    // nothing to commit and the edit is really dropped.
    HideCellEditor(m_screen, m_grid, std::exchange(m_editor, nullptr));
}

bool LineEntry::commitEditor(int* row, int* col)
{
    if (!isEditing())
        return false;
    const QString text = CellEditorText(m_editor);
    // Copied first, because commitCell may open another editor and overwrite the members.
    const int r = m_editRow, c = m_editCol;
    // Hidden first: the focus moving back to the grid must not commit it a second time.
    HideCellEditor(m_screen, m_grid, std::exchange(m_editor, nullptr));
    m_rules.commitCell(r, c, text);
    if (row)
        *row = r;
    if (col)
        *col = c;
    return true;
}

int LineEntry::leaveCell(int row, int col)
{
    // These stay 0 when no editor was open, which is how the rule learns that nothing was
    // committed.
    int committedRow = 0, committedCol = 0;
    commitEditor(&committedRow, &committedCol);
    return m_rules.leaveCell(row, col, committedRow, committedCol);
}

int LineEntry::commitOpenEditor()
{
    return isEditing() ? leaveCell(m_editRow, m_editCol) : -1;
}

void LineEntry::editorKeyDown(QWidget* editor, int KeyCode)
{
    if (KeyCode == KeyEscape) {
        hideEditor();
        return;
    }
    if (KeyCode != KeyEnter || editor != m_editor)
        return;
    // A number that reads no one way stays in its editor.
    if (auto box = qobject_cast<QLineEdit*>(editor); box && !ui::acceptNumber(box))
        return;
    // Kept for enterPressed, since the rules run by leaveCell may change the edit position. The
    // focus returns to the grid before enterPressed, so whatever that rule focuses or opens
    // afterwards stays.
    const int row = m_editRow, col = m_editCol;
    const int outcome = leaveCell(row, col);
    m_grid->setFocus();
    m_rules.enterPressed(row, col, outcome);
}

void LineEntry::moveNext()
{
    const int row = m_grid->Row(), col = m_grid->Col();
    if (row <= 0)
        return;
    // Uses setCell without m_moving, so the leaving and entering rules run. With 6 columns and 20
    // rows, (3,6) goes to (4,1) and (20,6) back to (20,1).
    if (col < columns())
        m_grid->setCell(row, col + 1);
    else
        m_grid->setCell(row < lines().rows() ? row + 1 : row, 1);
}

void LineEntry::clearRow(int row)
{
    if (row < 1 || row > lines().rows())
        return;
    // Told before clearing, while the rule can still read the line's values.
    m_rules.removingLine(row);
    m_lines.clearLine(row);
    showLine(row);
    compactRows();
}

void LineEntry::compactRows()
{
    // write is the next row to fill and never passes row, so no unread line is overwritten. With
    // row 2 of 3 blank, row 1 stays, row 3 moves to 2 and write ends at 3.
    int write = 1;
    for (int row = 1; row <= lines().rows(); ++row) {
        if (m_rules.blankRow(row))
            continue;
        if (row != write) {
            m_lines.moveLine(row, write);
            // Both rows are redrawn: the target for its new line, the source for what moveLine
            // left there.
            showLine(write);
            showLine(row);
        }
        ++write;
    }
    // Called even if no line moved, so removing the last line still updates the totals.
    m_rules.linesMoved();
}
