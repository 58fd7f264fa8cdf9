#include "platform/data/DataCombo.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace data {

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(this, &QComboBox::editTextChanged, this, &DataCombo::Change);
    connect(this, &QComboBox::activated, this, [this] { emit Click(AreaList); });
}

bool DataCombo::setRowSource(const dao::Database& db, const QString& sql)
{
    m_db = db;
    m_sql = sql;
    return refresh();
}

bool DataCombo::refresh()
{
    dao::Query q = m_db.query(m_sql);
    if (!q.isValid()) {
        m_error = q.lastError();
        return false;
    }
    QStringList values;
    while (q.next())
        if (!q.value(0).isNull())
            values << q.value(0).asString();
    const QString text = currentText();
    {
        const QSignalBlocker block(this);
        clear();
        addItems(values);
        setCurrentIndex(-1);
        setEditText(text);
    }
    m_error.clear();
    return true;
}

} // namespace data
