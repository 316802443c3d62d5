#include "support/ObeyFilePermissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velto::test {

namespace {
constexpr unsigned kBypass = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool setEffective(unsigned drop, unsigned raise, unsigned* before) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    if (before) *before = data[0].effective;
    data[0].effective = (data[0].effective & ~drop) | (raise & data[0].permitted);
    return ::syscall(SYS_capset, &header, data) == 0;
}
}  // namespace

ObeyFilePermissions::ObeyFilePermissions() {
    unsigned effective = 0;
    EXPECT_TRUE(setEffective(kBypass, 0, &effective));
    m_lowered = effective & kBypass;
}

ObeyFilePermissions::~ObeyFilePermissions() {
    if (m_lowered) setEffective(0, m_lowered, nullptr);
}

}  // namespace velto::test
