#pragma once

#include "platform/dao/Database.h"
#include "platform/data/Convert.h"
#include "platform/errors/Result.h"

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

class Work;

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
    // The count of a list and what goes with it (a screen's totals, read in the same statement):
    // tell runs on the screens' thread once the list has the count.
    struct Counted {
        int rows = 0;
        std::function<void()> tell;
    };
    // known, asked on the screens' thread, gives a count known without a read; read counts on the
    // connection it is given (a work's: it touches no screen), else the COUNT statement does.
    using CountRead = std::function<std::optional<Counted>(dao::Database& on)>;
    void setCounter(std::function<std::optional<int>()> known, CountRead read = {});
    // Counts the rows of the list (off the screens' thread where its reads run so); then runs once
    // the count is known: at once when it is, not after a stop.
    void countRows(std::function<void()> then);
    // Opens a stored query the same way, its first rows read as the statement's are.
    bool open(const dao::Database& db, dao::QueryDef query, dao::Database::OpenMode mode = dao::Database::Snapshot,
              dao::Database::Reading reading = dao::Database::OnDemand);
    // Takes a recordset opened elsewhere; the first row becomes current.
    void setRecordset(dao::Recordset rs);
    // Reads the same statement again, storing a pending change first.
    bool refresh();
    const dao::Recordset& recordset() const { return m_rs; }
    bool isOpen() const { return m_rs.isOpen(); }
    // Reads that may take long of a list shown on list (its last rows, more rows, and its opening
    // and re-reads where the screen hears Opened) run as a data::Work, on a connection of their
    // own, over the list. One that ends within a moment ends within its call, as a read on the
    // screens' connection does; a longer one leaves its call with the list as it was and reading()
    // true: past a moment a notice stands over the list, Esc stops the read, and its rows are shown
    // once read (an opening or a re-read then tells Opened). A new opening or re-read replaces a
    // read that runs; a move to the end or more rows asked for meanwhile start nothing. Without a
    // list, inside a transaction, or while another work runs, a read runs on the screens'
    // connection.
    void setShownOn(QWidget* list) { m_shownOn = list; }
    // The last read was stopped with Esc, or goes on (reading()): no error, and the list and its
    // current row are as they were.
    bool stopped() const { return m_stopped || m_reading; }
    bool reading() const { return m_reading; }
    // What stands over a list whose read takes long.
    static const QString& notice();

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
    // An opening or re-read that went on past its call (reading()) has ended: the list shows its
    // rows (ok), or it failed (lastError(); the list as it was). Not told of a stopped read. Only
    // a screen that hears it has its openings read off the screens' thread.
    void Opened(bool ok);
    // An opening or re-read that went on past its call was stopped (Esc): the list is as it was.
    void ReadStopped();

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
    // A read of the list's rows on the connection it is given; what it gives back is taken on the
    // screens' connection.
    using Read = std::function<dao::Recordset(dao::Database& on)>;
    using Taken = failure::Result<dao::Recordset>;
    std::optional<Taken> runRead(const dao::Database& db, Read read, std::function<void(const Taken&)> late);
    // The same read, run later (after another work), unless the list is read anew meanwhile.
    std::function<void()> readLater(const dao::Database& db, Read read, std::function<void(const Taken&)> late);
    static Taken taken(const dao::Recordset& rs);
    bool readsOff(const dao::Database& db) const;
    void dropRead();
    Taken onScreens(const Taken& read) const;
    // A copy of the list to read on another connection (see Recordset::reader), its counter's
    // count taken along.
    dao::Recordset detachedCopy(int position = -1) const;
    static dao::Recordset countedCopy(dao::Recordset copy, dao::Database& on, std::optional<int> known, const CountRead& countRead,
                                      std::function<void()>& tell, bool last);
    // Counts the list, and reads its last rows when last; then runs once they are in.
    bool count(bool last, std::function<void()> then);
    // Takes a copy read further into the list (the same rows, more of them known).
    bool adopt(const Taken& read);
    // again: the list open now read again (its counter kept).
    bool openWith(const dao::Database& db, Read read, bool again);
    bool opened(const Taken& read, bool again);
    void openedLate(const Taken& read, bool again);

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
    bool m_reading = false;
    QPointer<Work> m_work;
    dao::Database m_readOn; // the screens' connection a read off their thread is for
    std::function<std::optional<int>()> m_counter;
    CountRead m_countRead;
    int m_readNo = 0; // each read asked for, so that one waiting for another work knows it was replaced
};

} // namespace data
