#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace ui {

// The date picker with a check box: shows a date, and gives it as its value only while ticked.
class DatePicker : public QWidget {
    Q_OBJECT

public:
    explicit DatePicker(QWidget* parent = nullptr);

    void setDate(const QDate& date);
    QDate date() const;
    void setChecked(bool checked);
    bool isChecked() const;
    // The date while ticked, otherwise a null QDate (no value).
    QDate value() const;

    QCheckBox* checkBox() const { return m_check; }
    QDateEdit* dateEdit() const { return m_edit; }

signals:
    // The user ticked or unticked the box or changed the date.
    void Click();

private:
    QCheckBox* m_check;
    QDateEdit* m_edit;
    bool m_setting = false;
};

} // namespace ui
