#include "platform/memory/ScriptedTlsStream.h"

#include <cstring>

namespace velto {

ScriptedTlsStream& ScriptedTlsStream::send(const QByteArray& bytes, qsizetype chunk) {
    m_steps.push_back({Step::Kind::data, bytes, chunk, {}, {}});
    return *this;
}

ScriptedTlsStream& ScriptedTlsStream::awaitLine() {
    m_steps.push_back({Step::Kind::awaitLine, {}, 0, {}, {}});
    return *this;
}

ScriptedTlsStream& ScriptedTlsStream::pause(double seconds) {
    m_steps.push_back({Step::Kind::pause, {}, 0,
                       std::chrono::duration_cast<Time>(std::chrono::duration<double>(seconds)), {}});
    return *this;
}

ScriptedTlsStream& ScriptedTlsStream::run(std::function<void()> action) {
    m_steps.push_back({Step::Kind::action, {}, 0, {}, std::move(action)});
    return *this;
}

ScriptedTlsStream& ScriptedTlsStream::awaitWake() {
    m_steps.push_back({Step::Kind::awaitWake, {}, 0, {}, {}});
    return *this;
}

ScriptedTlsStream& ScriptedTlsStream::closeConnection() {
    m_steps.push_back({Step::Kind::close, {}, 0, {}, {}});
    return *this;
}

QList<QByteArray> ScriptedTlsStream::writtenLines() const {
    QList<QByteArray> lines = m_written.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (auto& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    return lines;
}

TlsStream::Result ScriptedTlsStream::connect(const QString& host, quint16 port, Time deadline) {
    ++m_connects;
    m_host = host;
    m_port = port;
    if (m_cancelled) return {Status::closed, 0, {}};
    if (!m_connectError.isEmpty()) return {Status::failed, 0, m_connectError};
    return {Status::ok, 0, {}};
}

TlsStream::Result ScriptedTlsStream::read(char* buffer, qsizetype max, Time deadline) {
    for (;;) {
        if (m_cancelled) return {Status::closed, 0, {}};
        if (m_wake.exchange(false)) return {Status::woken, 0, {}};
        if (m_steps.empty()) {
            // A silent server: the read waits out its deadline.
            m_now = std::max(m_now, deadline);
            return {Status::timedOut, 0, {}};
        }
        Step& step = m_steps.front();
        switch (step.kind) {
        case Step::Kind::data: {
            qsizetype n = std::min(max, step.bytes.size());
            if (step.chunk > 0) n = std::min(n, step.chunk);
            memcpy(buffer, step.bytes.constData(), static_cast<size_t>(n));
            step.bytes.remove(0, n);
            if (step.bytes.isEmpty()) m_steps.pop_front();
            if (n == 0) continue;
            return {Status::ok, n, {}};
        }
        case Step::Kind::awaitLine:
            if (m_linesWritten > m_linesAwaited) {
                ++m_linesAwaited;
                m_steps.pop_front();
                continue;
            }
            m_now = std::max(m_now, deadline);
            return {Status::timedOut, 0, {}};
        case Step::Kind::pause:
            if (deadline <= m_now) return {Status::timedOut, 0, {}};
            if (m_now + step.pause <= deadline) {
                m_now += step.pause;
                m_steps.pop_front();
                continue;
            }
            step.pause -= deadline - m_now;
            m_now = deadline;
            return {Status::timedOut, 0, {}};
        case Step::Kind::action: {
            auto action = std::move(step.action);
            m_steps.pop_front();
            action();
            continue;
        }
        case Step::Kind::close:
            m_steps.pop_front();
            return {Status::closed, 0, {}};
        case Step::Kind::awaitWake:
            while (!m_wake && !m_cancelled) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m_steps.pop_front();
            continue;
        }
    }
}

TlsStream::Result ScriptedTlsStream::write(const char* data, qsizetype size, Time deadline) {
    if (m_cancelled) return {Status::closed, 0, {}};
    m_written.append(data, size);
    for (qsizetype i = 0; i < size; ++i)
        if (data[i] == '\n') ++m_linesWritten;
    return {Status::ok, size, {}};
}

}  // namespace velto
