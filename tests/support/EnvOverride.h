#pragma once

// Sets (or unsets) an environment variable while alive, and puts back what was there, also when
// an assertion leaves the test early.
//   test::EnvOverride tool("VELTO_7ZZ", QFile::encodeName(dir.file("7zz")));

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace velto::test {

class EnvOverride {
public:
    EnvOverride(const char* name, const std::optional<QByteArray>& value) : m_name(name) {
        if (qEnvironmentVariableIsSet(name)) m_previous = qgetenv(name);
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~EnvOverride() {
        if (m_previous) qputenv(m_name, *m_previous);
        else qunsetenv(m_name);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

}  // namespace velto::test
