/*
 * Works on Qt's stack of override cursors: pushes a wait cursor unless one is on top, and pops
 * until none is left.
 */
#include "platform/ui/Pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace ui {

void Hourglass()
{
    if (!IsHourglass())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void NormalPointer()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

bool IsHourglass()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

} // namespace ui
