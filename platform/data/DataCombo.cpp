#include "platform/data/DataCombo.h"

#include "platform/data/LongRead.h"

#include "platform/dao/Turkish.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TypeAhead.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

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
    m_db = db;
    m_sql = sql;
    m_params = {};
    m_readOnFocus = false;
    return refresh();
}

void DataCombo::setRowSourceDeferred(const dao::Database& db, const QString& sql, const dao::Params& params)
{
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
    if (m_stale && !refresh()) {
        ui::MsgBox(m_error, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    if (m_stale)
        return; // its read stopped with Esc
    QComboBox::showPopup();
}

bool DataCombo::refresh()
{
    m_stale = false;
    QStringList values;
    QStringList keys;
    if (!m_sql.isEmpty()) {
        // A long list (the distinct values of many rows) says so over its screen and stops on Esc:
        // the box then keeps what it had and reads the list again at its next use.
        LongRead read(m_db, window());
        dao::Query q = m_db.query(m_sql, m_params);
        if (!q.isValid()) {
            m_error = q.lastError();
            return false;
        }
        const bool keyed = q.columnCount() > 1;
        while (q.next()) {
            if (q.value(0).isNull())
                continue;
            values << q.value(0).asString();
            if (keyed)
                keys << q.value(1).asString();
        }
        if (read.stopped()) {
            m_stale = true;
            m_error.clear();
            return true;
        }
    }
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
    return true;
}

} // namespace data
