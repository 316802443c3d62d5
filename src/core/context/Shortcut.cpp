#include "core/context/Shortcut.h"

#include "core/input/KeyNames.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace velto {

namespace {

struct NamedKey {
    std::string_view key;
    std::uint32_t keyCode;  // the stored virtual key code of the same key
};

constexpr std::array<NamedKey, 14> namedKeys{{
    {"space", 49}, {"return", 36}, {"tab", 48},   {"esc", 53},  {"delete", 51},  {"forwardDelete", 117},
    {"left", 123}, {"right", 124}, {"up", 126},   {"down", 125}, {"home", 115},  {"end", 119},
    {"pageUp", 116}, {"pageDown", 121},
}};

const NamedKey* namedKey(const QString& key) {
    for (const NamedKey& named : namedKeys)
        if (key == QLatin1String(named.key.data(), qsizetype(named.key.size()))) return &named;
    return nullptr;
}

}  // namespace

std::optional<int> Shortcut::functionKeyNumber(const QString& key) {
    if (key.size() < 2 || key.front() != QLatin1Char('f')) return std::nullopt;
    qsizetype i = 1;
    bool negative = false;
    if (key[i] == QLatin1Char('+') || key[i] == QLatin1Char('-')) {
        negative = key[i] == QLatin1Char('-');
        ++i;
    }
    if (i == key.size()) return std::nullopt;
    int value = 0;
    for (; i < key.size(); ++i) {
        const QChar c = key[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        // Leading zeros may run on; any value above 20 is out whatever follows.
        value = std::min(value * 10 + (c.unicode() - '0'), 1000);
    }
    if (negative || value < 1 || value > 20) return std::nullopt;
    return value;
}

std::optional<QString> Shortcut::namedKeySpelling(const QString& key) {
    for (const NamedKey& named : namedKeys) {
        const QLatin1String name(named.key.data(), qsizetype(named.key.size()));
        if (key.compare(name, Qt::CaseInsensitive) == 0) return QString(name);
    }
    return std::nullopt;
}

bool Shortcut::isNamedKey() const { return namedKey(key) || functionKeyNumber(key); }

std::optional<std::uint32_t> Shortcut::namedKeyCode() const {
    if (const NamedKey* named = namedKey(key)) return named->keyCode;
    const auto number = functionKeyNumber(key);
    if (!number) return std::nullopt;
    if (*number <= 12) return KeyCombo::functionKeyCodes[size_t(*number - 1)];
    // F13 to F20 where extended keyboards have them.
    static constexpr std::array<std::uint32_t, 8> upper{105, 107, 113, 106, 64, 79, 80, 90};
    return upper[size_t(*number - 13)];
}

QString Shortcut::keyName() const {
    // Named as every shortcut of the panel names the same key.
    if (const NamedKey* named = namedKey(key)) return KeyNames::special(named->keyCode).value_or(key);
    if (auto number = functionKeyNumber(key)) return QStringLiteral("F") + QString::number(*number);
    return key.toUpper();
}

KeyCombo::Modifiers Shortcut::sentModifiers() const {
    using M = KeyCombo::Modifiers;
    M sent;
    if (modifiers.contains(M::command) || modifiers.contains(M::control)) sent |= M::control;
    // Both held: command is the primary key here too, so control moves to Alt.
    if (modifiers.contains(M::option) || modifiers.contains({M::control, M::command})) sent |= M::option;
    if (modifiers.contains(M::shift)) sent |= M::shift;
    return sent;
}

QString Shortcut::display() const { return KeyNames::shortcut(sentModifiers(), keyName()); }

Json toJson(const Shortcut& shortcut) {
    return Json{{"key", shortcut.key.toStdString()}, {"modifiers", shortcut.modifiers.rawValue()}};
}

void fromJson(const Json& j, Shortcut& shortcut) {
    shortcut.key = json::field<QString>(j, "key");
    shortcut.modifiers = KeyCombo::Modifiers(json::field<std::uint32_t>(j, "modifiers"));
}

}  // namespace velto
