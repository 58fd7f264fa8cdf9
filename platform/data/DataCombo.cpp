#include "platform/data/DataCombo.h"

#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"

#include "platform/dao/Turkish.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TypeAhead.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>

namespace data {

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // As wide as its place on the screen, not as its longest row (a long name would push the
    // screen's other fields out of sight); the list shows the rows whole.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(10);
    view()->setTextElideMode(Qt::ElideNone);
    connect(this, &QComboBox::editTextChanged, this, &DataCombo::Change);
    connect(this, &QComboBox::activated, this, [this] { emit Click(AreaList); });
    connect(lineEdit(), &QLineEdit::textEdited, this, &DataCombo::followTypedText);
}

// What the user types is completed, compared the Turkish way, to the first row that begins with
// it: the row becomes current with its own spelling, and the completed rest stays selected, so
// the next key types over it. Erasing completes nothing; the list still follows the text.
void DataCombo::followTypedText(const QString& text)
{
    readOnUse();
    QLineEdit* edit = lineEdit();
    if (text.isEmpty() || edit->cursorPosition() != text.size())
        return;
    const int row = ui::rowBeginningWith(model(), rootModelIndex(), modelColumn(), text);
    if (row < 0)
        return;
    const QString found = itemText(row);
    if (m_erasing && dao::trCompare(found, text) != 0) {
        view()->setCurrentIndex(model()->index(row, modelColumn(), rootModelIndex()));
        return;
    }
    setCurrentIndex(row);
    setEditText(found); // also when the row was current already
    edit->setSelection(int(found.size()), int(text.size() - found.size()));
}

void DataCombo::keyPressEvent(QKeyEvent* event)
{
    // The arrow keys move on from the item the box shows, also one the program wrote in as text:
    // the first Down goes to the next item, not to the one shown.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && !(event->modifiers() & Qt::AltModifier)) {
        readOnUse();
        if (currentIndex() < 0 && !currentText().isEmpty()) {
            const int shown = findText(currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
            if (shown >= 0) {
                const QSignalBlocker block(this);
                setCurrentIndex(shown);
            }
        }
    }
    m_erasing = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || event->matches(QKeySequence::Cut);
    QComboBox::keyPressEvent(event);
    m_erasing = false;
}

bool DataCombo::setRowSource(const dao::Database& db, const QString& sql)
{
    dropRead();
    m_db = db;
    m_sql = sql;
    m_params = {};
    m_readOnFocus = false;
    return refresh();
}

void DataCombo::setRowSourceDeferred(const dao::Database& db, const QString& sql, const dao::Params& params)
{
    dropRead();
    m_db = db;
    m_sql = sql;
    m_params = params;
    m_stale = true;
    m_readOnFocus = false;
    const QString text = currentText();
    const QSignalBlocker block(this);
    clear(); // no stale entries under the arrow keys
    setEditText(text);
}

void DataCombo::setRowSourceOnFocus(const dao::Database& db, const QString& sql)
{
    setRowSourceDeferred(db, sql);
    m_readOnFocus = true;
}

void DataCombo::readOnUse()
{
    if (m_stale && m_readOnFocus && !refresh())
        ui::MsgBox(m_error, ui::Buttons::OK, ui::Icon::Critical);
}

void DataCombo::focusInEvent(QFocusEvent* event)
{
    readOnUse();
    QComboBox::focusInEvent(event);
}

void DataCombo::showKey(const QString& key, const QString& text)
{
    m_key = key;
    const QSignalBlocker block(this);
    setCurrentIndex(findData(key));
    setEditText(text);
}

void DataCombo::showPopup()
{
    if (m_reading) {
        m_popupAsked = true; // shown once the list is read
        return;
    }
    if (m_stale && !refresh()) {
        ui::MsgBox(m_error, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    if (m_reading)
        m_popupAsked = true;
    if (m_stale)
        return; // its read stopped with Esc, or goes on
    QComboBox::showPopup();
}

namespace {

struct Items {
    QStringList values;
    QStringList keys;
};

failure::Result<Items> readItems(dao::Database& db, const QString& sql, const dao::Params& params)
{
    dao::Query q = db.query(sql, params);
    if (!q.isValid())
        return failure::Failed{q.lastError()};
    Items items;
    const bool keyed = q.columnCount() > 1;
    while (q.next()) {
        if (q.value(0).isNull())
            continue;
        items.values << q.value(0).asString();
        if (keyed)
            items.keys << q.value(1).asString();
    }
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return items;
}

} // namespace

void DataCombo::dropRead()
{
    if (m_reading)
        data::Work::stopAndWait(m_work);
    m_reading = false;
    m_popupAsked = false;
    ++m_readNo;
}

// The list read after a work that ran meanwhile; the popup asked for then opens once it is in.
void DataCombo::readAgain()
{
    m_reading = false;
    const bool asked = std::exchange(m_popupAsked, false);
    if (!refresh())
        ui::MsgBox(m_error, ui::Buttons::OK, ui::Icon::Critical);
    else if (m_reading)
        m_popupAsked = asked;
    else if (asked && !m_stale && hasFocus())
        QComboBox::showPopup();
}

bool DataCombo::refresh()
{
    if (m_reading)
        return true; // its read runs
    m_stale = false;
    if (m_sql.isEmpty()) {
        showItems({}, {});
        return true;
    }
    // A long list (the distinct values of many rows) is read on a work over its screen: Esc stops
    // it, and the box then keeps what it had and reads the list again at its next use. Keys typed
    // meanwhile go to the box.
    if (Work::running() && Work::mayReadApart(m_db)) {
        // Another work runs: the list is read once it has ended.
        m_reading = true;
        m_work = nullptr;
        m_stale = true;
        Work::afterCurrent(this, [this, no = ++m_readNo] {
            if (no == m_readNo) // else another list asked for meanwhile
                readAgain();
        });
        return true;
    }
    if (Work::mayReadApart(m_db)) {
        QPointer<DataCombo> self(this);
        bool started = false;
        const auto take = [this](const failure::Result<Items>& items) {
            m_reading = false;
            if (items.ended() == failure::Ended::stopped) {
                m_stale = true;
                m_popupAsked = false;
                m_error.clear();
                return true;
            }
            if (!items.ok()) {
                m_error = items.error();
                return false;
            }
            showItems(items.value().values, items.value().keys);
            return true;
        };
        const std::optional<failure::Result<Items>> now = Work::read<Items>(
            screenWidgetOf(this), RecordSource::notice(),
            [path = m_db.path(), sql = m_sql, params = m_params](dao::WorkState& state) {
                return dao::withWorkConnection<Items>(state, path, [&](dao::Database& db) { return readItems(db, sql, params); });
            },
            [self, take](const failure::Result<Items>& items) {
                if (!self)
                    return;
                if (items.ended() == failure::Ended::gaveWay) {
                    // Another work took its turn: the list is read once that has ended.
                    self->m_work = nullptr;
                    self->m_stale = true;
                    QTimer::singleShot(0, self, [self] { self->readAgain(); });
                    return;
                }
                const bool asked = std::exchange(self->m_popupAsked, false);
                if (!take(items))
                    ui::MsgBox(self->m_error, ui::Buttons::OK, ui::Icon::Critical);
                else if (asked && !self->m_stale && self->hasFocus())
                    self->QComboBox::showPopup();
            },
            started);
        if (started && now)
            return take(*now);
        if (started) {
            m_reading = true;
            m_stale = true;
            m_work = Work::current();
            return true;
        }
    }
    const failure::Result<Items> items = readItems(m_db, m_sql, m_params);
    if (!items.ok()) {
        m_error = items.error();
        return false;
    }
    showItems(items.value().values, items.value().keys);
    return true;
}

void DataCombo::showItems(const QStringList& values, const QStringList& keys)
{
    const QString text = currentText();
    // An item stays current by its key, not its text: two items may read alike.
    const QString key = currentIndex() >= 0 ? currentData().toString() : m_key;
    {
        const QSignalBlocker block(this);
        clear();
        addItems(values);
        for (int i = 0; i < int(keys.size()); ++i)
            setItemData(i, keys[i]);
        const int shown = key.isEmpty() ? -1 : findData(key);
        setCurrentIndex(shown >= 0 && itemText(shown) == text ? shown : -1);
        setEditText(text);
    }
    m_error.clear();
}

} // namespace data
