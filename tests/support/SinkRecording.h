#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTest>

#include <cmath>
#include <cstring>
#include <vector>

namespace velto::test {

// What the sink plays, read from its monitor as it comes: 48 kHz stereo floats. Small fragments,
// since by default the server hands a recording over in two-second pieces and what it still holds
// when the recorder stops is lost.
class SinkRecording {
public:
    SinkRecording() {
        m_process.start(QStringLiteral("parecord"), {"-d", "velto_null.monitor", "--raw", "--format=float32le",
                                                     "--channels=2", "--rate=48000", "--latency-msec=20"});
    }
    ~SinkRecording() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(2000);
    }
    // The recorder is connected once the (silent) monitor's samples come.
    bool waitUntilRecording() {
        return QTest::qWaitFor([&] { return !samples().empty(); }, 10000);
    }
    const std::vector<float>& samples() {
        m_bytes += m_process.readAllStandardOutput();
        const size_t count = size_t(m_bytes.size()) / sizeof(float);
        if (count > m_samples.size()) {
            const size_t had = m_samples.size();
            m_samples.resize(count);
            std::memcpy(m_samples.data() + had, m_bytes.constData() + had * sizeof(float),
                        (count - had) * sizeof(float));
        }
        return m_samples;
    }
    // Samples louder than `level`.
    size_t louder(float level) {
        size_t n = 0;
        for (float s : samples()) n += std::abs(s) > level ? 1 : 0;
        return n;
    }

private:
    QProcess m_process;
    QByteArray m_bytes;
    std::vector<float> m_samples;
};

}  // namespace velto::test
