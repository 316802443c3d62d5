#pragma once

#include "platform/KeyMap.h"

#include <map>
#include <utility>

namespace velto {

// A keyboard layout set by a test: each key code's symbols at its two levels. Starts as a US
// layout with the key codes of the X server's evdev keyboards.
class MemoryKeyMap final : public KeyMap {
public:
    using Keys = std::map<quint32, std::pair<quint32, quint32>>;  // key code -> (plain, shifted) keysym

    MemoryKeyMap();

    QString layoutID() override { return m_id; }
    QString text(quint32 keycode, int level) override;
    quint32 keysym(quint32 keycode, int level) override {
        const auto key = m_keys.find(keycode);
        if (key == m_keys.end()) return 0;
        return level == 0 ? key->second.first : key->second.second;
    }
    std::optional<quint32> keycode(quint32 keysym) override;

    // The US layout, and one with y and z swapped (German), for a switch of layouts.
    static Keys us();
    static Keys german();
    void setLayout(QString id, Keys keys) {
        m_id = std::move(id);
        m_keys = std::move(keys);
    }

    // How many times a key's text was asked.
    int textReads = 0;

private:
    QString m_id;
    Keys m_keys;
};

}  // namespace velto
