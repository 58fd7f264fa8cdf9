#pragma once

// Files' modes that hold for root too.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_disk {

// While it lives, the calling thread reads and writes only what the files' modes let it, also when
// it runs as root (which otherwise overrides them), as another local user would.
class ModesHold {
public:
    ModesHold()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct held[2] = {m_saved[0], m_saved[1]};
        held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_set = ::syscall(SYS_capset, &m_header, held) == 0;
    }
    ~ModesHold()
    {
        if (m_set)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    ModesHold(const ModesHold&) = delete;
    ModesHold& operator=(const ModesHold&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_set = false;
};

} // namespace testing_disk
