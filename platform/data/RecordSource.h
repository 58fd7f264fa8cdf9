#pragma once

#include "platform/dao/Database.h"
#include "platform/data/Convert.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace data {

// The record-source control of the card and list screens: holds one recordset, its current row and
// edit state, binds the current row to controls and signals each change of the current row.
// Typing into a bound control starts an edit of the current row; the typed values are written into
// the row when it is stored (update) and when another row becomes current.
// A list opened here reads its rows on demand: the first rows at opening, the others as the grid
// scrolls to them (readMore) or a move reaches them; recordCount() counts with one statement.
class RecordSource : public QObject {
    Q_OBJECT

public:
    enum EditMode { EditNone = 0, EditInProgress = 1, EditAdd = 2 };

    explicit RecordSource(QObject* parent = nullptr);

    // Opens a statement or a table name; a pending change is stored first (false when that fails).
    // The first row becomes current. Rows are read on demand unless the recordset can be changed;
    // OnDemandOrdered for a statement whose ORDER BY gives every row a place of its own.
    bool open(const dao::Database& db, const QString& sql, dao::Database::OpenMode mode = dao::Database::Dynaset,
              const dao::Params& params = {}, dao::Database::Reading reading = dao::Database::OnDemand);
    // Counts the rows of the list open now with counter (see dao::Recordset::setCounter).
    void setCounter(std::function<std::optional<int>()> counter) { m_rs.setCounter(std::move(counter)); }
    // Opens a stored query the same way, its first rows read as the statement's are.
    bool open(const dao::Database& db, dao::QueryDef query, dao::Database::OpenMode mode = dao::Database::Snapshot,
              dao::Database::Reading reading = dao::Database::OnDemand);
    // Takes a recordset opened elsewhere; the first row becomes current.
    void setRecordset(dao::Recordset rs);
    // Reads the same statement again, storing a pending change first.
    bool refresh();
    const dao::Recordset& recordset() const { return m_rs; }
    bool isOpen() const { return m_rs.isOpen(); }
    // Reads that may take long (opening a sorted list, its last rows, more rows) are shown on list
    // and may be stopped there with Esc (see LongRead): stopped() then tells that the last of them
    // was stopped, with no error, and the list and its current row are as they were.
    void setShownOn(QWidget* list) { m_shownOn = list; }
    bool stopped() const { return m_stopped; }

    // Position in the recordset of a row of the list.
    int recordsetPosition(int position) const;

    int recordCount() const;
    // Rows of the list the grid shows: those read so far, all of them once counted or read to the
    // end; readMore() shows the next rows of a list read on demand.
    int shownCount() const;
    bool canReadMore() const;
    void readMore();
    int absolutePosition() const { return m_pos; } // 0-based; -1 when there is no current row
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool hasCurrent() const { return m_pos >= 0 && rowExists(m_pos); }
    EditMode editMode() const;

    // Each move stores a pending change first; false (and no move) when that fails.
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool moveTo(int position);
    // Moves to the first row that matches; noMatch() tells when none did (the row stays current).
    bool findFirst(const QString& field, const QVariant& value);
    bool findFirst(const std::function<bool(const RecordSource&, int position)>& match);
    bool noMatch() const { return m_noMatch; }

    // Starts a new empty row; the bound controls are emptied.
    bool addNew();
    // Starts an edit of the current row (typing into a bound control does it too).
    bool edit();
    // Stores the new or changed row with the values typed into the bound controls; a stored new
    // row becomes the current one.
    bool update();
    // Drops a new or changed row and shows the current row again.
    void cancelUpdate();
    bool deleteCurrent();

    int fieldCount() const { return m_rs.fieldCount(); }
    int fieldIndex(const QString& name) const { return m_rs.fieldIndex(name); }
    QString fieldName(int i) const { return m_rs.fieldName(i); }
    dao::FieldType fieldType(int i) const { return m_rs.fieldType(i); }
    // A field of the current row (the pending values while editing) or of any row of the list.
    dao::Value value(const QString& field) const;
    dao::Value valueAt(int position, int field) const;
    // Sets a field of the current row or the new row, starting an edit when none is in progress.
    bool setValue(const QString& field, const QVariant& value);

    QString lastError() const { return m_error; }

    // Bound controls. A text box shows the field through toText (default: displayText) and gives
    // it back through fromText (default: data::fromText with the field's type). A box bound to a
    // text column takes no more characters than the column holds.
    using ToText = std::function<QString(const dao::Value&)>;
    using FromText = std::function<std::optional<QVariant>(const QString&)>;
    void bind(QLineEdit* box, const QString& field, ToText toText = {}, FromText fromText = {});
    void bind(QPlainTextEdit* box, const QString& field);
    void bind(QComboBox* box, const QString& field);
    void bind(QCheckBox* box, const QString& field);
    // Shows the current row in the bound controls, dropping what was typed.
    void showCurrent();

signals:
    // The current row changed: a move, a re-read, a new row started or dropped.
    void Reposition();
    // The rows of the list changed (re-read, new view, row added or deleted).
    void RowsChanged();
    // One row of the list was stored or its change dropped.
    void RowChanged(int position);
    // The grid shows more rows of the list: from first to last (shownCount() is last + 1).
    void RowsShown(int first, int last);

private:
    struct Binding {
        QPointer<QWidget> control;
        QString field;
        ToText toText;
        FromText fromText;
        bool dirty = false;
    };
    void addBinding(QWidget* control, const QString& field, ToText toText, FromText fromText);
    void limitToColumn(const Binding& b) const;
    void controlChanged(QWidget* control);
    QString controlText(const Binding& b) const;
    void setControlText(Binding& b, const QString& text);
    bool storePending();
    bool writeBindings();
    bool place(int position);
    bool rowExists(int position) const;
    bool onDemand() const { return m_rs.readsOnDemand(); }
    void showUpTo(int count);
    void resetView();
    bool fail(const QString& error);
    template <class Work>
    auto watched(const dao::Database& db, Work work);
    bool openWatched(const dao::Database& db, const std::function<dao::Recordset()>& read);

    dao::Recordset m_rs;
    int m_shown = 0;
    int m_pos = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_noMatch = false;
    bool m_filling = false;
    QString m_error;
    std::vector<Binding> m_bindings;
    QPointer<QWidget> m_shownOn;
    bool m_stopped = false;
};

} // namespace data
