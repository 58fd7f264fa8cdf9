/*
 * Reads CLOCK_BOOTTIME, which keeps counting through suspend; gives 0 when that fails.
 */
#include "platform/winapi/Ticks.h"

#include <ctime>

namespace winapi {

qint64 GetTickCount()
{
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
        return 0;
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace winapi
