#pragma once

#include <QString>
#include <functional>

namespace report {

// Shows a message of the report engine: an OK box with an error icon, titled "Velmora".
void reportMessage(const QString& text);

// Replaces how messages are shown (tests record them instead); returns the previous handler.
using MessageHandler = std::function<void(const QString&)>;
MessageHandler setReportMessageHandler(MessageHandler handler);

} // namespace report
