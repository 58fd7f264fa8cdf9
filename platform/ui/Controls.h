#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <array>

// Controls carry their names as object names, a control array's members as "name_index"
// ("txtFields_3" for txtFields(3)), so that tests and other screens find them.
namespace ui {

inline QString controlName(const QString& name, int index)
{
    return name + '_' + QString::number(index);
}

template <class W>
W* makeControl(QWidget* parent, const QString& name)
{
    auto w = new W(parent);
    w->setObjectName(name);
    return w;
}

template <class W, std::size_t N>
void makeControls(std::array<W*, N>& controls, QWidget* parent, const QString& name)
{
    for (std::size_t i = 0; i < N; ++i)
        controls[i] = makeControl<W>(parent, controlName(name, int(i)));
}

// A grid whose cells take typing (an editor opens over the cell typed in): Ctrl+A there selects
// the cell's text, as in a box, instead of running the main menu's command.
inline void setCellsTakeTyping(QWidget* grid)
{
    grid->setProperty("cellsTakeTyping", true);
}

inline bool cellsTakeTyping(const QWidget* grid)
{
    return grid->property("cellsTakeTyping").toBool();
}

// A multi-line box keeps at most length characters, as a line box's maxLength does; set again, the
// new length holds.
inline void setMaxLength(QPlainTextEdit* box, int length)
{
    const char* const key = "maxLength";
    const bool watched = box->property(key).isValid();
    box->setProperty(key, length);
    const auto cut = [box, key] {
        const int most = box->property(key).toInt();
        if (box->toPlainText().size() > most)
            box->setPlainText(box->toPlainText().left(most));
    };
    if (!watched)
        QObject::connect(box, &QPlainTextEdit::textChanged, box, cut);
    cut();
}

// The length set by setMaxLength; 0 when none was.
inline int maxLength(const QPlainTextEdit* box)
{
    return box->property("maxLength").toInt();
}

} // namespace ui
