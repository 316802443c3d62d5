#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace velto {

// One keyboard shortcut: a virtual key code and the modifier keys held with it. The modifier
// bits are those of the classic hot-key convention, so the stored word needs no translation
// between files written on different systems; the platform layer maps it to its own keys.
struct KeyCombo {
    class Modifiers {
    public:
        constexpr Modifiers() = default;
        constexpr explicit Modifiers(std::uint32_t raw) : m_raw(raw) {}
        // The union of the given flags.
        constexpr Modifiers(std::initializer_list<Modifiers> flags) {
            for (auto f : flags) m_raw |= f.m_raw;
        }

        static const Modifiers command;
        static const Modifiers shift;
        static const Modifiers option;
        static const Modifiers control;

        constexpr std::uint32_t rawValue() const { return m_raw; }
        constexpr bool isEmpty() const { return m_raw == 0; }
        constexpr bool contains(Modifiers other) const { return (m_raw & other.m_raw) == other.m_raw; }
        constexpr bool isSubset(Modifiers of) const { return (m_raw & ~of.m_raw) == 0; }
        constexpr bool isDisjoint(Modifiers with) const { return (m_raw & with.m_raw) == 0; }

        constexpr Modifiers operator|(Modifiers o) const { return Modifiers(m_raw | o.m_raw); }
        constexpr Modifiers operator&(Modifiers o) const { return Modifiers(m_raw & o.m_raw); }
        constexpr Modifiers operator^(Modifiers o) const { return Modifiers(m_raw ^ o.m_raw); }
        constexpr Modifiers operator-(Modifiers o) const { return Modifiers(m_raw & ~o.m_raw); }
        constexpr Modifiers& operator|=(Modifiers o) { m_raw |= o.m_raw; return *this; }
        constexpr Modifiers& operator&=(Modifiers o) { m_raw &= o.m_raw; return *this; }
        constexpr Modifiers& operator^=(Modifiers o) { m_raw ^= o.m_raw; return *this; }
        constexpr Modifiers& operator-=(Modifiers o) { m_raw &= ~o.m_raw; return *this; }
        constexpr bool operator==(const Modifiers&) const = default;

    private:
        std::uint32_t m_raw = 0;
    };

    std::uint32_t keyCode = 0;
    Modifiers modifiers;

    // F1 to F12, in that order.
    static constexpr std::array<std::uint32_t, 12> functionKeyCodes{122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
    static const KeyCombo defaultToggle;

    // Whether the combination may become a global shortcut: shift alone never suffices, so a
    // plain or shifted key is accepted only when it is a function key.
    bool isAcceptableGlobalShortcut() const;

    constexpr bool operator==(const KeyCombo&) const = default;
};

inline constexpr KeyCombo::Modifiers KeyCombo::Modifiers::command{0x100};
inline constexpr KeyCombo::Modifiers KeyCombo::Modifiers::shift{0x200};
inline constexpr KeyCombo::Modifiers KeyCombo::Modifiers::option{0x800};
inline constexpr KeyCombo::Modifiers KeyCombo::Modifiers::control{0x1000};

inline constexpr KeyCombo KeyCombo::defaultToggle{45, {KeyCombo::Modifiers::control, KeyCombo::Modifiers::option}};

// Stored as {"keyCode": N, "modifiers": raw word}; both keys are required.
Json toJson(const KeyCombo& combo);
void fromJson(const Json& j, KeyCombo& combo);

}  // namespace velto

template <>
struct std::hash<velto::KeyCombo> {
    std::size_t operator()(const velto::KeyCombo& c) const noexcept {
        return std::hash<std::uint64_t>()((std::uint64_t(c.keyCode) << 32) | c.modifiers.rawValue());
    }
};
