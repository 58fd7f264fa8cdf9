/*
 * Routes the report engine's messages through one handler shared by the whole process; the message
 * box serves until another is set.
 */
#include "platform/report/ReportMessage.h"

#include "platform/ui/Dialogs.h"

namespace report {

namespace {

void showBox(const QString& text)
{
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Velmora"));
}

MessageHandler& handler()
{
    static MessageHandler h = showBox;
    return h;
}

} // namespace

void reportMessage(const QString& text)
{
    handler()(text);
}

MessageHandler setReportMessageHandler(MessageHandler next)
{
    MessageHandler previous = handler();
    // Calling an empty std::function throws, so it restores the box.
    handler() = next ? std::move(next) : MessageHandler(showBox);
    return previous;
}

} // namespace report
