#include "platform/memory/MemoryHotKeyGrabber.h"

namespace velto {

std::expected<quint32, HotKeyFailure> MemoryHotKeyGrabber::grab(quint32 keyCode, quint32 modifiers) {
    const quint32 id = m_nextId++;
    if (m_failure) return std::unexpected(HotKeyFailure{HotKeyFailure::Kind::failed, *m_failure});
    if (m_occupied.count({keyCode, modifiers}))
        return std::unexpected(HotKeyFailure{HotKeyFailure::Kind::alreadyTaken, 10});
    m_grabs.emplace(id, std::make_pair(keyCode, modifiers));
    return id;
}

bool MemoryHotKeyGrabber::press(quint32 keyCode, quint32 modifiers, quint32 time) {
    for (const auto& [id, combo] : m_grabs) {
        if (combo == std::make_pair(keyCode, modifiers)) {
            const quint32 fired = id;
            report(fired, time);
            return true;
        }
    }
    return false;
}

bool MemoryHotKeyGrabber::isGrabbed(quint32 keyCode, quint32 modifiers) const {
    for (const auto& [id, combo] : m_grabs)
        if (combo == std::make_pair(keyCode, modifiers)) return true;
    return false;
}

}  // namespace velto
