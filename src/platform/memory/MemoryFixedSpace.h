#pragma once

#include "platform/FixedSpace.h"

#include <vector>

namespace velto {

class MemoryFixedSpace final : public FixedSpace {
public:
    explicit MemoryFixedSpace(bool available = true) : m_available(available) {}
    bool isAvailable() override { return m_available; }
    void place(QWindow* window) override {
        if (m_available) m_placed.push_back(window);
    }
    const std::vector<QWindow*>& placed() const { return m_placed; }

private:
    bool m_available;
    std::vector<QWindow*> m_placed;
};

}  // namespace velto
