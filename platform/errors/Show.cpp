/*
 * Restores the normal pointer first, then opens a critical message box with the text.
 */
#include "platform/errors/Show.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"

namespace failure {

void show(const QString& text)
{
    ui::NormalPointer();
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Critical);
}

} // namespace failure
