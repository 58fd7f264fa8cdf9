/*
 * Displays line texts and turns typing, Enter and Delete into signals in place of in-cell editing.
 * The free functions place, read and hide the editor widgets laid over a cell. Callers count rows
 * and columns from 1 and the methods subtract one for Qt, so cell (1, 1) is item (0, 0). An editor
 * has to be a child of the viewport, since cellRect answers in its coordinates.
 */
#include "goods/LineGrid.h"

#include "platform/dao/Currency.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/KeyCodes.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

// The column count is read from align before the vector is moved into m_align, so there is exactly
// one rule per column.
LineGrid::LineGrid(int rows, std::vector<LineAlign> align, QWidget* parent)
    : QTableWidget(rows, int(align.size()), parent), m_align(std::move(align))
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab moves the focus out of the grid instead of stepping through its cells.
    setTabKeyNavigation(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The selection stays highlighted while an editor or another window has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    ui::ColumnFit::attach(this);
    ui::setCellsTakeTyping(this);
}

QString LineGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem* it = item(row - 1, col - 1);
    return it ? it->text() : QString();
}

void LineGrid::showText(int row, int col, const QString& text)
{
    // Unchanged text returns early, so writing an empty text to an untouched cell creates no item.
    if (row < 1 || row > rowCount() || col < 1 || col > columnCount() || TextMatrix(row, col) == text)
        return;
    QTableWidgetItem* it = item(row - 1, col - 1);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row - 1, col - 1, it);
    }
    it->setText(text);
    // The Number rule is judged anew for each changed text: "12" goes right, "abc" goes left.
    const LineAlign rule = m_align[std::size_t(col - 1)];
    const bool right = rule == LineAlign::Right || (rule == LineAlign::Number && dao::parseNumber(text));
    it->setTextAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void LineGrid::setCell(int row, int col)
{
    setCurrentCell(row - 1, col - 1);
}

QRect LineGrid::cellRect(int row, int col) const
{
    return visualRect(model()->index(row - 1, col - 1));
}

void LineGrid::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+A opens the cell's editor with its whole text selected.
    if (event->matches(QKeySequence::SelectAll)) {
        // The editor is looked up right after this signal, so the connected slot has to open and
        // focus it before returning.
        emit KeyPress(KeySpace);
        QWidget* editor = QApplication::focusWidget();
        if (auto combo = qobject_cast<QComboBox*>(editor))
            editor = combo->lineEdit();
        // The ancestor test leaves a focused line box elsewhere on the screen alone.
        if (auto box = qobject_cast<QLineEdit*>(editor); box && viewport()->isAncestorOf(box))
            box->selectAll();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Delete:
        emit KeyDown(KeyDelete);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit KeyPress(KeyEnter);
        return;
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Tab: case Qt::Key_Backtab:
        QTableWidget::keyPressEvent(event);
        return;
    default:
        break;
    }
    // Typed characters open an editor; the view's own search by typing never runs.
    const QString text = event->text();
    // Keys without a single printable character, such as F5 or Escape, fall through to ignore()
    // and reach the parent widget.
    if (text.size() == 1 && (text[0].unicode() >= KeySpace || text[0].unicode() == KeyBack)
        && text[0].unicode() != 127) {
        emit KeyPress(text[0].unicode());
        return;
    }
    event->ignore();
}

void LineGrid::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    emit GotFocus();
}

QString CellEditorText(QWidget* editor)
{
    if (auto box = qobject_cast<QLineEdit*>(editor))
        return box->text();
    if (auto combo = qobject_cast<QComboBox*>(editor))
        return combo->currentText();
    return {};
}

void ShowCellEditor(LineGrid* grid, QWidget* editor, int row, int col, const QString& text)
{
    if (auto box = qobject_cast<QLineEdit*>(editor)) {
        box->setText(text);
        box->deselect();
        box->setCursorPosition(int(text.size()));
    } else if (auto combo = qobject_cast<QComboBox*>(editor)) {
        // Clearing the index also changes the edit text, so it comes before setEditText. The combo
        // box must be editable, as lineEdit() is used unchecked.
        combo->setCurrentIndex(-1);
        combo->setEditText(text);
        combo->lineEdit()->deselect();
        combo->lineEdit()->setCursorPosition(int(text.size()));
    }
    const QRect cell = grid->cellRect(row, col);
    editor->setGeometry(cell.left(), cell.top(), cell.width(), editor->height());
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
}

QWidget* FocusedCellEditor(const QWidget* screen, std::initializer_list<QWidget*> editors)
{
    // This is the screen's own record of its focus, so an editor still counts while another window
    // is active. A combo box also counts when its inner line box has the focus.
    QWidget* focus = screen->focusWidget();
    for (QWidget* e : editors)
        if (e->isVisible() && focus && (focus == e || e->isAncestorOf(focus)))
            return e;
    return nullptr;
}

void HideCellEditor(const QWidget* screen, LineGrid* grid, QWidget* editor)
{
    // Read before hide(), because hiding a focused widget moves the focus away. If the focus was
    // elsewhere, it stays there.
    const bool hadFocus = FocusedCellEditor(screen, {editor}) != nullptr;
    editor->hide();
    if (hadFocus)
        grid->setFocus();
}
