#pragma once

#include <chrono>

namespace net {

// How long a transfer may take: a peer that hangs must not hang the program.
struct TimeLimits {
    std::chrono::milliseconds connect{15000};
    std::chrono::milliseconds total{60000}; // 0: the whole transfer may take any time
    std::chrono::milliseconds stall{0};     // above 0: a transfer that receives nothing for this long ends
};

} // namespace net
