#pragma once

#include <chrono>

namespace net {

// How long a transfer may take: a peer that hangs must not hang the program.
struct TimeLimits {
    std::chrono::milliseconds connect{15000};
    std::chrono::milliseconds total{60000};
};

} // namespace net
