#pragma once

#include "platform/ResumeEvents.h"

namespace velto {

// Waking from logind's PrepareForSleep(false) on the system bus.
class LinuxResumeEvents final : public ResumeEvents {
    Q_OBJECT
public:
    explicit LinuxResumeEvents(QObject* parent = nullptr);
    void start() override;

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    bool m_started = false;
};

}  // namespace velto
