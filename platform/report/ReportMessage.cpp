#include "platform/report/ReportMessage.h"

#include <QApplication>
#include <QMessageBox>

namespace report {

namespace {

void showBox(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Velmora"), text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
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
    handler() = next ? std::move(next) : MessageHandler(showBox);
    return previous;
}

} // namespace report
