#pragma once

namespace velto::test {

// While it lives, file permissions bind this thread even when the tests run as root: the
// capabilities that bypass them (DAC override, DAC read-search, owner override) are lowered
// from the effective set and raised again on destruction. Does nothing for other users.
class ObeyFilePermissions {
public:
    ObeyFilePermissions();
    ~ObeyFilePermissions();
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

private:
    unsigned m_lowered = 0;
};

}  // namespace velto::test
