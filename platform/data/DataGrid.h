#pragma once

#include "platform/data/Convert.h"

#include <QAbstractTableModel>
#include <QList>
#include <QTableView>

#include <functional>

class QTimer;

namespace data {

class RecordSource;

// One column of a data-bound grid: the field it shows, its header (a bare field: its name) and
// number format. Yes/no values show as "Evet"/"Hayır", a money field in the money format.
struct GridColumn {
    QString field;
    QString header;
    bool visible = true;
    Format format = Format::Plain;
    bool readOnly = false; // on stored rows; a new row takes every column
};

// The rows of a record source as a table; editable cells write into the record source.
class RecordGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    RecordGridModel(RecordSource* source, QObject* parent = nullptr);

    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    void setHeader(int column, const QString& header);
    // Captions of more than one word show in two lines, broken at the blank nearest their middle
    // (a caption without blanks after its slash).
    void setTwoLineHeaders(bool on);
    // Cells may be edited; an empty row at the end takes new rows.
    void setAllowUpdate(bool on) { m_allowUpdate = on; }
    void setAllowAddNew(bool on);
    bool isNewRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A list read on demand shows more rows as the view scrolls to its end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    QString lastError() const { return m_error; }

    // A column of money or numbers, shown right-aligned: by its format, else by its field's type.
    bool isNumberColumn(int column) const;

private:
    dao::Value cell(int row, int field) const;
    RecordSource* m_source;
    QList<GridColumn> m_columns;
    bool m_allowUpdate = false;
    bool m_allowAddNew = false;
    bool m_twoLineHeaders = false;
    QString m_error;
};

// The data-bound grid: a table view over a record source whose current row follows the grid's.
// A change that cannot be stored when the row is left is reported with the database's message and
// dropped.
class DataGrid : public QTableView {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setSource(RecordSource* source);
    RecordSource* source() const { return m_source; }
    RecordGridModel* gridModel() const { return m_model; }
    void setColumns(const QList<GridColumn>& columns);

    // The current column (0-based), kept across re-reads of the list.
    int Col() const;
    void setCol(int column);
    QString columnField(int column) const;
    QString columnHeader(int column) const;
    // Columns of a bare field take the field's caption in the table's schema, where it has one.
    void titleBareColumns(const dao::Database& db, const QString& table);
    // Runs work once, right after the grid's next paint: what may wait until the first screenful
    // of a list is on the screen (its totals). A later call replaces work still waiting.
    void afterPaint(std::function<void()> work);
    // Work done a step at a time: the first step runs right after the grid's next paint, each
    // further one at a later turn of the event loop, while the step before returned true.
    void stepsAfterPaint(std::function<bool()> step);

signals:
    void HeadClick(int ColIndex);
    void DblClick();
    // The current cell moved to another column or row.
    void RowColChange();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Ctrl+End goes to the last row of the list, also one not read yet.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool viewportEvent(QEvent* event) override;
    // A grid entered with no current cell, or one in a hidden column, takes the record source's
    // row in a shown column, so that the arrow keys move from there.
    void focusInEvent(QFocusEvent* event) override;

private:
    void followSource();
    // The column itself when shown, else the first shown one: the arrow keys move only from a
    // shown cell.
    int shownColumn(int column) const;
    void rowLeft(int row);
    RecordSource* m_source = nullptr;
    RecordGridModel* m_model = nullptr;
    int m_col = 0;
    bool m_syncing = false;
    std::function<bool()> m_afterPaint;
    QTimer* m_afterPaintTimer = nullptr;
};

} // namespace data
