#pragma once

#include <functional>

namespace net {

// While it lives, every transfer made on this thread looks at stop() a few tens of milliseconds
// apart, also while the peer sends nothing, and ends as cancelled once it says true: a work that
// runs off the screens' thread stops its transfers through it.
class StopWhen {
public:
    explicit StopWhen(std::function<bool()> stop);
    ~StopWhen();
    StopWhen(const StopWhen&) = delete;
    StopWhen& operator=(const StopWhen&) = delete;

private:
    std::function<bool()> m_before;
};

// Whether the stop of this thread's StopWhen says so (false without one).
bool stopAsked();
bool hasStop();

} // namespace net
