#pragma once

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

} // namespace ui
