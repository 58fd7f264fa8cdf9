/*
 * Joins a check box and a date editor into one field: the tick enables the editor and decides
 * whether value() gives a date, and changes made through the setters raise no Click.
 */
#include "platform/ui/DatePicker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace ui {

DatePicker::DatePicker(QWidget* parent) : QWidget(parent)
{
    m_check = new QCheckBox(this);
    m_edit = new QDateEdit(this);
    m_edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_edit->setCalendarPopup(true);
    m_edit->setEnabled(false);
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    setFocusProxy(m_edit);
    connect(m_check, &QCheckBox::toggled, m_edit, &QWidget::setEnabled);
    // Unlike toggled, clicked does not come from setChecked(), so a tick set by code enables the
    // editor silently; dateChanged has no such twin, hence m_setting.
    connect(m_check, &QCheckBox::clicked, this, &DatePicker::Click);
    connect(m_edit, &QDateEdit::dateChanged, this, [this] {
        if (!m_setting)
            emit Click();
    });
}

void DatePicker::setDate(const QDate& date)
{
    m_setting = true;
    m_edit->setDate(date);
    m_setting = false;
}

QDate DatePicker::date() const
{
    return m_edit->date();
}

void DatePicker::setChecked(bool checked)
{
    m_check->setChecked(checked);
}

bool DatePicker::isChecked() const
{
    return m_check->isChecked();
}

QDate DatePicker::value() const
{
    return isChecked() ? date() : QDate();
}

} // namespace ui
