#pragma once

#include "platform/ResumeEvents.h"

namespace velto {

// Events sent by the test.
class MemoryResumeEvents final : public ResumeEvents {
    Q_OBJECT
public:
    using ResumeEvents::ResumeEvents;
    void start() override { ++starts; }
    void wake() { Q_EMIT woke(); }
    int starts = 0;
};

}  // namespace velto
