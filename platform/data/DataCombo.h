#pragma once

#include "platform/dao/Database.h"

#include <QComboBox>
#include <QPointer>

namespace data {

class Work;

// The data-bound combo box: an editable box whose list is the first column of a read-only
// statement (its row source), a second column giving each item's data (a key); the user picks a
// listed value or types a new one. Typing completes the text to the first row beginning with it.
class DataCombo : public QComboBox {
    Q_OBJECT

public:
    // The area of a click: the list part.
    static constexpr int AreaList = 2;

    explicit DataCombo(QWidget* parent = nullptr);

    // Sets the list's statement and reads it.
    bool setRowSource(const dao::Database& db, const QString& sql);
    // Sets the statement (with its parameters) and reads it only when the list is first dropped
    // down, for long lists offered on every keystroke's cell; an empty statement gives no list.
    void setRowSourceDeferred(const dao::Database& db, const QString& sql, const dao::Params& params = {});
    // Sets the statement and reads it when the box first gets the focus or drops its list down,
    // so a screen of criteria boxes opens without reading their lists.
    void setRowSourceOnFocus(const dao::Database& db, const QString& sql);
    // Reads the list again; the text in the box stays, and so does its item while it shows it. A
    // read stopped with Esc changes nothing and is done again at the list's next use. A read that
    // takes long goes on past the call (reading()): the items come once read, the list dropped
    // down then if that was asked meanwhile; a failure then is shown in a message box.
    bool refresh();
    bool reading() const { return m_reading; }
    // Shows text as the item whose key is key, also in a list not read yet: once read, that item
    // is the current one while the box still shows its text.
    void showKey(const QString& key, const QString& text);

    void showPopup() override;
    QString lastError() const { return m_error; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

signals:
    // The text was changed by the user or by the program.
    void Change();
    // A value was chosen in the list part (Area 2).
    void Click(int Area);

private:
    void followTypedText(const QString& text);
    // Reads a list set to be read on focus that is not read yet.
    void readOnUse();
    void showItems(const QStringList& values, const QStringList& keys);
    void dropRead();
    void readAgain();

    dao::Database m_db;
    QString m_sql;
    dao::Params m_params;
    bool m_stale = false;
    bool m_readOnFocus = false;
    bool m_erasing = false; // the key being handled erases text
    QString m_key; // the key last shown by showKey
    QString m_error;
    bool m_reading = false;
    bool m_popupAsked = false;
    int m_readNo = 0;
    QPointer<Work> m_work;
};

} // namespace data
