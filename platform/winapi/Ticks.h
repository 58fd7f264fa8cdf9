#pragma once

#include <QtGlobal>

namespace winapi {

// Milliseconds since the system started.
qint64 GetTickCount();

} // namespace winapi
