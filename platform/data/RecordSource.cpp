#include "platform/data/RecordSource.h"

#include "platform/data/Work.h"
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>

namespace data {

RecordSource::RecordSource(QObject* parent) : QObject(parent) {}

bool RecordSource::fail(const QString& error)
{
    m_error = error;
    return false;
}

const QString& RecordSource::notice()
{
    static const QString text = QStringLiteral("SIRALANIYOR...  DURDURMAK İÇİN ESC");
    return text;
}

void RecordSource::setCounter(std::function<std::optional<int>()> known, std::function<std::optional<Counted>(dao::Database& on)> read)
{
    m_counter = known;
    m_countRead = std::move(read);
    m_rs.setCounter(std::move(known));
}

// A new read of the list, or rows given to it, replace a read that runs: it stops at once and
// tells nothing.
void RecordSource::dropRead()
{
    if (m_reading)
        Work::stopAndWait(m_work);
    m_reading = false;
    ++m_readNo;
}

RecordSource::Taken RecordSource::taken(const dao::Recordset& rs)
{
    if (!rs.isOpen())
        return failure::Failed{rs.lastError()};
    return rs;
}

bool RecordSource::readsOff(const dao::Database& db) const
{
    return m_shownOn && Work::mayReadApart(db);
}

std::optional<RecordSource::Taken> RecordSource::runRead(const dao::Database& db, Read read, std::function<void(const Taken&)> late)
{
    m_stopped = false;
    dropRead();
    if (!readsOff(db)) {
        dao::Database on = db;
        return taken(read(on));
    }
    m_readOn = db;
    if (Work::running()) {
        // Another work runs: this read waits for its end rather than starting a second one.
        m_reading = true;
        m_work = nullptr;
        Work::afterCurrent(this, readLater(db, read, late));
        return std::nullopt;
    }
    QPointer<RecordSource> self(this);
    bool started = false;
    std::optional<Taken> now = Work::read<dao::Recordset>(
        m_shownOn, notice(),
        [path = db.path(), read](dao::WorkState& state) {
            return dao::withWorkConnection<dao::Recordset>(state, path, [&](dao::Database& on) -> Taken {
                dao::Recordset rs = read(on);
                rs.setDatabase(dao::Database()); // the work's connection closes on its own thread
                if (state.stopped())
                    return Taken(Work::stopped());
                return taken(rs);
            });
        },
        [self, db, read, late](const Taken& r) {
            if (!self)
                return;
            if (r.ended() == failure::Ended::gaveWay) {
                // Another work took its turn: the list is read once that has ended, still reading meanwhile.
                self->m_work = nullptr;
                QTimer::singleShot(0, self, self->readLater(db, read, late));
                return;
            }
            self->m_reading = false;
            if (r.ended() == failure::Ended::stopped) {
                self->m_stopped = true;
                emit self->ReadStopped();
            } else {
                late(self->onScreens(r));
            }
        },
        started);
    if (!started) {
        dao::Database on = db;
        return taken(read(on));
    }
    if (now && now->ended() == failure::Ended::stopped) {
        m_stopped = true;
        return std::nullopt;
    }
    if (now)
        return onScreens(*now);
    m_reading = true;
    m_work = Work::current();
    return std::nullopt;
}

std::function<void()> RecordSource::readLater(const dao::Database& db, Read read, std::function<void(const Taken&)> late)
{
    return [this, no = m_readNo, db, read = std::move(read), late = std::move(late)] {
        if (no != m_readNo)
            return; // replaced meanwhile
        if (const std::optional<Taken> now = runRead(db, read, late))
            late(*now);
    };
}

// A read's recordset, read on a work's connection, goes on with the screens' one.
RecordSource::Taken RecordSource::onScreens(const Taken& read) const
{
    if (!read.ok())
        return read;
    dao::Recordset rs = read.value();
    rs.setDatabase(m_readOn);
    return rs;
}

dao::Recordset RecordSource::detachedCopy(int position) const
{
    dao::Recordset copy = m_rs.reader(position);
    // The count the screen knows goes along; the copy's own is its COUNT statement.
    std::optional<int> known;
    if (m_counter && !m_rs.countKnown())
        known = m_counter();
    if (known)
        copy.setCounter([known] { return known; });
    return copy;
}

// Takes the rows a copy read further into the list.
bool RecordSource::adopt(const Taken& read)
{
    if (!read.ok())
        return false;
    m_rs.takeRows(read.value());
    return true;
}

bool RecordSource::opened(const Taken& read, bool again)
{
    if (!read.ok())
        return fail(read.error()); // the list keeps what it had
    // A list read again keeps its counter; another list counts itself.
    if (!again) {
        m_counter = {};
        m_countRead = {};
    }
    dao::Recordset rs = read.value();
    rs.setCounter(m_counter);
    setRecordset(std::move(rs));
    return true;
}

void RecordSource::openedLate(const Taken& read, bool again)
{
    emit Opened(storePending() && opened(read, again));
}

bool RecordSource::openWith(const dao::Database& db, Read read, bool again)
{
    if (!storePending())
        return false;
    // Read off the screens' thread only for a screen that takes the rows when they come.
    if (!isSignalConnected(QMetaMethod::fromSignal(&RecordSource::Opened))) {
        dropRead();
        m_stopped = false;
        dao::Database on = db;
        return opened(taken(read(on)), again);
    }
    const std::optional<Taken> rs = runRead(db, std::move(read), [this, again](const Taken& late) { openedLate(late, again); });
    if (!rs)
        return fail(QString()); // stopped, or read on: the list as it was
    return opened(*rs, again);
}

bool RecordSource::open(const dao::Database& db, const QString& sql, dao::Database::OpenMode mode, const dao::Params& params,
                        dao::Database::Reading reading)
{
    return openWith(db, [sql, mode, params, reading](dao::Database& on) { return on.openRecordset(sql, mode, params, reading); }, false);
}

bool RecordSource::open(const dao::Database& db, dao::QueryDef query, dao::Database::OpenMode mode, dao::Database::Reading reading)
{
    return openWith(db, [query = query.on(dao::Database()), mode, reading](dao::Database& on) {
        return query.on(on).openRecordset(mode, reading);
    }, false);
}

void RecordSource::setRecordset(dao::Recordset rs)
{
    dropRead();
    m_rs = std::move(rs);
    m_error.clear();
    for (const Binding& b : m_bindings)
        limitToColumn(b);
    resetView();
}

void RecordSource::limitToColumn(const Binding& b) const
{
    const int width = m_rs.fieldWidth(m_rs.fieldIndex(b.field));
    if (width <= 0 || !b.control)
        return;
    QLineEdit* line = qobject_cast<QLineEdit*>(b.control.data());
    if (auto combo = qobject_cast<QComboBox*>(b.control.data()))
        line = combo->lineEdit();
    if (line)
        line->setMaxLength(std::min(line->maxLength(), width));
    else if (auto plain = qobject_cast<QPlainTextEdit*>(b.control.data()))
        ui::setMaxLength(plain, ui::maxLength(plain) > 0 ? std::min(ui::maxLength(plain), width) : width);
}

bool RecordSource::refresh()
{
    if (!storePending())
        return false;
    return openWith(m_rs.database(), [again = m_rs.reader()](dao::Database& on) mutable {
        again.setDatabase(on);
        again.requery();
        return again;
    }, true);
}

namespace {
constexpr int kMoreRows = 256;
}

void RecordSource::resetView()
{
    m_shown = m_rs.knownRows();
    emit RowsChanged();
    if (!place(0)) {
        m_pos = -1;
        m_bof = m_eof = true;
        showCurrent();
        emit Reposition();
    }
}

int RecordSource::recordsetPosition(int position) const
{
    return rowExists(position) ? position : -1;
}

int RecordSource::recordCount() const
{
    return std::max(0, m_rs.recordCount());
}

bool RecordSource::rowExists(int position) const
{
    return m_rs.hasRow(position);
}

int RecordSource::shownCount() const
{
    return onDemand() ? m_shown : recordCount();
}

bool RecordSource::canReadMore() const
{
    return onDemand() && !(m_rs.countKnown() && m_shown >= m_rs.knownRows());
}

void RecordSource::readMore()
{
    if (!canReadMore() || m_reading)
        return;
    const auto more = [this](const Taken& read) {
        if (adopt(read))
            showUpTo(std::min(m_shown + kMoreRows, m_rs.knownRows()));
    };
    const std::optional<Taken> read = runRead(m_rs.database(), [copy = detachedCopy(m_shown + kMoreRows - 1), want = m_shown + kMoreRows - 1](dao::Database& on) mutable {
        copy.setDatabase(on);
        copy.hasRow(want);
        return copy;
    }, more);
    if (read)
        more(*read);
}

// The grid shows the list's rows up to count.
void RecordSource::showUpTo(int count)
{
    if (!onDemand() || count <= m_shown)
        return;
    const int first = m_shown;
    m_shown = count;
    emit RowsShown(first, count - 1);
}

RecordSource::EditMode RecordSource::editMode() const
{
    switch (m_rs.editMode()) {
    case dao::Recordset::EditInProgress: return EditInProgress;
    case dao::Recordset::EditAdd: return EditAdd;
    default: return EditNone;
    }
}

// Makes a row of the list current, or does nothing when there is no such row.
bool RecordSource::place(int position)
{
    if (!rowExists(position) || !m_rs.setAbsolutePosition(recordsetPosition(position)))
        return false;
    showUpTo(position + 1);
    m_pos = position;
    m_bof = m_eof = false;
    m_noMatch = false;
    showCurrent();
    emit Reposition();
    return true;
}

bool RecordSource::storePending()
{
    bool dirty = false;
    for (const Binding& b : m_bindings)
        dirty = dirty || b.dirty;
    if (!dirty && editMode() == EditNone)
        return true;
    return update();
}

bool RecordSource::moveFirst()
{
    if (!storePending())
        return false;
    if (!place(0))
        m_bof = m_eof = true;
    return true;
}

// A copy of the list read on on to its count (by the counter's read where there is one) and, when
// last, to its last rows; tell is what goes with the count.
dao::Recordset RecordSource::countedCopy(dao::Recordset copy, dao::Database& on, std::optional<int> known, const CountRead& countRead,
                                         std::function<void()>& tell, bool last)
{
    copy.setDatabase(on);
    // A count the screen knows went along with the copy: the counter's read is not run for it.
    if (!known && !copy.countKnown() && countRead) {
        if (const std::optional<Counted> counted = countRead(on)) {
            copy.setCounter([rows = counted->rows]() -> std::optional<int> { return rows; });
            tell = counted->tell;
        }
    }
    const int count = copy.recordCount();
    if (last && count > 0)
        copy.hasRow(count - 1);
    return copy;
}

bool RecordSource::count(bool last, std::function<void()> then)
{
    auto tell = std::make_shared<std::function<void()>>();
    const auto counted = [this, tell, then](const Taken& read) {
        if (!adopt(read))
            return false;
        if (*tell)
            (*tell)();
        then();
        return true;
    };
    const std::optional<int> known = !m_rs.countKnown() && m_counter ? m_counter() : std::nullopt;
    const std::optional<Taken> read = runRead(
        m_rs.database(),
        [copy = detachedCopy(), known, countRead = m_countRead, tell, last](dao::Database& on) {
            return countedCopy(copy, on, known, countRead, *tell, last);
        },
        [counted](const Taken& late) { counted(late); });
    return read && counted(*read);
}

void RecordSource::countRows(std::function<void()> then)
{
    if (!onDemand() || m_rs.countKnown() || (m_counter && m_counter())) {
        then();
        return;
    }
    if (m_reading) {
        // A read of the list runs, or waits for another work: the count after it.
        Work::afterCurrent(this, [this, then = std::move(then)] { countRows(then); });
        return;
    }
    count(false, std::move(then));
}

bool RecordSource::moveLast()
{
    if (!storePending())
        return false;
    if (m_reading)
        return false; // a read of the list runs: this starts nothing
    // Counting and reading the last rows may take long: stopped, nothing moves.
    const auto last = [this] {
        const int count = recordCount();
        if (!place(count > 0 && rowExists(count - 1) ? count - 1 : -1))
            m_bof = m_eof = true;
    };
    if (!onDemand()) {
        last();
        return true;
    }
    return count(true, last);
}

bool RecordSource::moveNext()
{
    if (!storePending())
        return false;
    if (m_eof)
        return true;
    if (!place(m_pos + 1)) {
        m_pos = recordCount();
        m_eof = true;
    }
    return true;
}

bool RecordSource::movePrevious()
{
    if (!storePending())
        return false;
    if (m_bof)
        return true;
    if (!place(m_pos - 1)) {
        m_pos = -1;
        m_bof = true;
    }
    return true;
}

bool RecordSource::moveTo(int position)
{
    if (!storePending())
        return false;
    return place(position);
}

bool RecordSource::findFirst(const std::function<bool(const RecordSource&, int)>& match)
{
    if (!storePending())
        return false;
    for (int i = 0; rowExists(i); ++i) {
        if (match(*this, i)) {
            place(i);
            return true;
        }
    }
    m_noMatch = true;
    return false;
}

bool RecordSource::findFirst(const QString& field, const QVariant& value)
{
    const int f = fieldIndex(field);
    if (f < 0)
        return fail(QStringLiteral("unknown field %1").arg(field));
    const QVariant wanted = dao::toStored(value);
    return findFirst([&](const RecordSource& rs, int position) {
        const QVariant v = rs.valueAt(position, f).variant();
        if (v.isNull() || wanted.isNull())
            return v.isNull() && wanted.isNull();
        if (v.typeId() == QMetaType::QString || wanted.typeId() == QMetaType::QString)
            return v.toString() == wanted.toString();
        return v.toDouble() == wanted.toDouble();
    });
}

bool RecordSource::addNew()
{
    if (!storePending())
        return false;
    if (!m_rs.addNew())
        return fail(m_rs.lastError());
    for (Binding& b : m_bindings)
        b.dirty = false;
    showCurrent();
    emit Reposition();
    return true;
}

bool RecordSource::edit()
{
    if (editMode() != EditNone)
        return true;
    if (!hasCurrent())
        return fail(QStringLiteral("Geçerli kayıt yok."));
    if (!m_rs.setAbsolutePosition(recordsetPosition(m_pos)) || !m_rs.edit())
        return fail(m_rs.lastError());
    return true;
}

bool RecordSource::writeBindings()
{
    for (Binding& b : m_bindings) {
        if (!b.dirty || !b.control)
            continue;
        const int f = fieldIndex(b.field);
        std::optional<QVariant> v = b.fromText ? b.fromText(controlText(b)) : fromText(controlText(b), fieldType(f));
        if (auto check = qobject_cast<QCheckBox*>(b.control.data()))
            v = QVariant(check->isChecked());
        if (!v)
            return fail(conversionError(b.field));
        if (!m_rs.setValue(b.field, *v))
            return fail(m_rs.lastError());
    }
    return true;
}

bool RecordSource::update()
{
    bool dirty = false;
    for (const Binding& b : m_bindings)
        dirty = dirty || b.dirty;
    if (editMode() == EditNone) {
        if (!dirty)
            return true;
        if (!edit())
            return false;
    }
    if (!writeBindings())
        return false;
    const bool adding = editMode() == EditAdd;
    if (!m_rs.update())
        return fail(m_rs.lastError());
    for (Binding& b : m_bindings)
        b.dirty = false;
    m_error.clear();
    if (adding) {
        emit RowsChanged();
        // The stored row stays current, so that what is typed next changes it, not another row.
        const int stored = m_rs.moveToLastModified() ? m_rs.absolutePosition() : -1;
        if (!(stored >= 0 && place(stored)) && (!hasCurrent() || !place(m_pos)))
            place(0);
    } else {
        emit RowChanged(m_pos);
        showCurrent();
    }
    return true;
}

void RecordSource::cancelUpdate()
{
    const bool adding = editMode() == EditAdd;
    m_rs.cancelUpdate();
    for (Binding& b : m_bindings)
        b.dirty = false;
    if (adding)
        emit RowsChanged();
    else if (hasCurrent())
        emit RowChanged(m_pos);
    if (!hasCurrent() || !place(m_pos)) {
        showCurrent();
        emit Reposition();
    }
}

bool RecordSource::deleteCurrent()
{
    if (editMode() != EditNone)
        cancelUpdate();
    if (!hasCurrent())
        return fail(QStringLiteral("Geçerli kayıt yok."));
    const int removed = recordsetPosition(m_pos);
    if (!m_rs.setAbsolutePosition(removed) || !m_rs.deleteCurrent())
        return fail(m_rs.lastError());
    emit RowsChanged();
    if (!place(std::min(m_pos, recordCount() - 1))) {
        m_pos = -1;
        m_bof = m_eof = true;
        showCurrent();
        emit Reposition();
    }
    return true;
}

dao::Value RecordSource::value(const QString& field) const
{
    if (editMode() == EditAdd || hasCurrent())
        return m_rs.value(field);
    return {};
}

dao::Value RecordSource::valueAt(int position, int field) const
{
    const int at = recordsetPosition(position);
    return at >= 0 ? m_rs.valueAt(at, field) : dao::Value();
}

bool RecordSource::setValue(const QString& field, const QVariant& value)
{
    if (editMode() == EditNone && !edit())
        return false;
    if (!m_rs.setValue(field, value))
        return fail(m_rs.lastError());
    return true;
}

// ---------------------------------------------------------------- bound controls

void RecordSource::addBinding(QWidget* control, const QString& field, ToText toText, FromText fromText)
{
    m_bindings.push_back({control, field, std::move(toText), std::move(fromText)});
    // A box takes no more than its column holds.
    limitToColumn(m_bindings.back());
}

void RecordSource::bind(QLineEdit* box, const QString& field, ToText toText, FromText fromText)
{
    addBinding(box, field, std::move(toText), std::move(fromText));
    connect(box, &QLineEdit::textChanged, this, [this, box] { controlChanged(box); });
}

void RecordSource::bind(QPlainTextEdit* box, const QString& field)
{
    addBinding(box, field, {}, {});
    connect(box, &QPlainTextEdit::textChanged, this, [this, box] { controlChanged(box); });
}

void RecordSource::bind(QComboBox* box, const QString& field)
{
    addBinding(box, field, {}, {});
    connect(box, &QComboBox::currentTextChanged, this, [this, box] { controlChanged(box); });
    connect(box, &QComboBox::editTextChanged, this, [this, box] { controlChanged(box); });
}

void RecordSource::bind(QCheckBox* box, const QString& field)
{
    addBinding(box, field, {}, {});
    connect(box, &QCheckBox::toggled, this, [this, box] { controlChanged(box); });
}

void RecordSource::controlChanged(QWidget* control)
{
    if (m_filling)
        return;
    for (Binding& b : m_bindings)
        if (b.control == control)
            b.dirty = true;
    if (editMode() == EditNone && hasCurrent())
        edit();
}

QString RecordSource::controlText(const Binding& b) const
{
    if (auto line = qobject_cast<QLineEdit*>(b.control.data()))
        return line->text();
    if (auto plain = qobject_cast<QPlainTextEdit*>(b.control.data()))
        return plain->toPlainText();
    if (auto combo = qobject_cast<QComboBox*>(b.control.data()))
        return combo->currentText();
    return {};
}

void RecordSource::setControlText(Binding& b, const QString& text)
{
    if (auto line = qobject_cast<QLineEdit*>(b.control.data()))
        line->setText(text);
    else if (auto plain = qobject_cast<QPlainTextEdit*>(b.control.data()))
        plain->setPlainText(text);
    else if (auto combo = qobject_cast<QComboBox*>(b.control.data())) {
        if (combo->isEditable()) {
            combo->setEditText(text);
            return;
        }
        // A stored value missing from a drop-down list still shows, as an item that lasts while it is shown.
        constexpr int kStoredOnly = Qt::UserRole + 77;
        const int old = combo->findData(true, kStoredOnly);
        if (old >= 0 && combo->itemText(old) != text)
            combo->removeItem(old);
        int i = combo->findText(text);
        if (i < 0 && !text.isEmpty()) {
            combo->addItem(text);
            i = combo->count() - 1;
            combo->setItemData(i, true, kStoredOnly);
        }
        combo->setCurrentIndex(i);
    }
}

void RecordSource::showCurrent()
{
    m_filling = true;
    const bool any = editMode() == EditAdd || hasCurrent();
    for (Binding& b : m_bindings) {
        b.dirty = false;
        if (!b.control)
            continue;
        const int f = fieldIndex(b.field);
        const dao::Value v = any && f >= 0 ? m_rs.value(f) : dao::Value();
        if (auto check = qobject_cast<QCheckBox*>(b.control.data()))
            check->setChecked(v.asBool());
        else
            setControlText(b, b.toText ? b.toText(v) : displayText(v, fieldType(f)));
    }
    m_filling = false;
}

} // namespace data
