#pragma once

#include "platform/TrustProbe.h"

namespace velto {

// Answers a fixed report.
class MemoryTrustProbe final : public TrustProbe {
public:
    explicit MemoryTrustProbe(TrustReport report = {}) : m_report(report) {}
    TrustReport check() override { return m_report; }
    void setReport(TrustReport report) { m_report = report; }

private:
    TrustReport m_report;
};

}  // namespace velto
