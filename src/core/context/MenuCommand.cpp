#include "core/context/MenuCommand.h"

#include "core/input/KeyNames.h"

#include <array>
#include <utility>

namespace velto {

namespace {

using M = KeyCombo::Modifiers;

// Toolkit key names (Qt's and the X key symbols GTK writes) to the panel's own.
QString keyName(const QString& written) {
    if (written.size() == 1) return written.toUpper();
    static const std::array<std::pair<const char*, std::uint32_t>, 20> named{{
        {"space", 49},     {"return", 36},   {"enter", 36},   {"tab", 48},       {"backspace", 51},
        {"delete", 117},   {"del", 117},     {"escape", 53},  {"esc", 53},       {"left", 123},
        {"right", 124},    {"up", 126},      {"down", 125},   {"home", 115},     {"end", 119},
        {"prior", 116},    {"page_up", 116}, {"pgup", 116},   {"next", 121},     {"page_down", 121},
    }};
    const QString lower = written.toLower();
    for (const auto& [name, code] : named)
        if (lower == QLatin1String(name)) return KeyNames::special(code).value_or(written);
    if (lower == QLatin1String("pgdown")) return KeyNames::special(121).value_or(written);
    if (lower.size() >= 2 && lower.front() == QLatin1Char('f')) {
        bool ok = false;
        const int n = lower.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 35) return QStringLiteral("F") + QString::number(n);
    }
    return written;
}

std::optional<M> modifierOf(QString name) {
    name = name.toLower();
    if (name == QLatin1String("ctrl") || name == QLatin1String("control") || name == QLatin1String("primary"))
        return M::command;
    if (name == QLatin1String("alt") || name == QLatin1String("mod1")) return M::option;
    if (name == QLatin1String("shift")) return M::shift;
    if (name == QLatin1String("super") || name == QLatin1String("meta") || name == QLatin1String("mod4") ||
        name == QLatin1String("hyper"))
        return M::control;
    return std::nullopt;
}

// "<Primary><Shift>e"
std::optional<MenuShortcut> fromGtk(const QString& accelerator) {
    MenuShortcut out;
    qsizetype i = 0;
    while (i < accelerator.size() && accelerator[i] == QLatin1Char('<')) {
        const qsizetype close = accelerator.indexOf(QLatin1Char('>'), i);
        if (close < 0) return std::nullopt;
        const auto modifier = modifierOf(accelerator.mid(i + 1, close - i - 1));
        if (!modifier) return std::nullopt;
        out.modifiers |= *modifier;
        i = close + 1;
    }
    const QString key = accelerator.mid(i).trimmed();
    if (key.isEmpty()) return std::nullopt;
    out.key = keyName(key);
    return out;
}

// "Ctrl+Shift+S"; a "+" key is written "Ctrl++".
std::optional<MenuShortcut> fromQt(const QString& sequence) {
    MenuShortcut out;
    QString rest = sequence.trimmed();
    while (true) {
        const qsizetype plus = rest.indexOf(QLatin1Char('+'));
        if (plus <= 0 || plus == rest.size() - 1) break;
        const auto modifier = modifierOf(rest.left(plus));
        if (!modifier) break;
        out.modifiers |= *modifier;
        rest = rest.mid(plus + 1);
    }
    if (rest.isEmpty()) return std::nullopt;
    out.key = keyName(rest);
    return out;
}

}  // namespace

QString MenuShortcut::display() const {
    M shown;
    if (modifiers.contains(M::command)) shown |= M::control;
    if (modifiers.contains(M::option)) shown |= M::option;
    if (modifiers.contains(M::shift)) shown |= M::shift;
    if (modifiers.contains(M::control)) shown |= M::command;  // Super
    return KeyNames::shortcut(shown, key, KeyNames::Command::super);
}

// The stored form, as profiles.json keeps shortcuts and matches them; never shown to the user
// (`display` writes them the Linux way).
QString MenuShortcut::glyphs() const {
    QString out;
    if (modifiers.contains(M::control)) out += QStringLiteral("⌃");  // stored form
    if (modifiers.contains(M::option)) out += QStringLiteral("⌥");  // stored form
    if (modifiers.contains(M::shift)) out += QStringLiteral("⇧");  // stored form
    if (modifiers.contains(M::command)) out += QStringLiteral("⌘");  // stored form
    return out + key;
}

std::optional<MenuShortcut> MenuShortcut::fromKeyBinding(const QString& binding, const QString& title) {
    if (binding.trimmed().isEmpty()) return std::nullopt;
    const QStringList parts = binding.split(QLatin1Char(';'));
    // GTK: mnemonic, path to the item, then the accelerator (empty when it has none), its
    // modifiers in angle brackets; Qt joins whole sequences, each with its "+".
    const bool gtk = binding.contains(QLatin1Char('<')) ||
                     (parts.size() == 3 && !binding.contains(QLatin1Char('+')));
    if (gtk) {
        const QString accelerator = parts.size() >= 3 ? parts.at(2) : parts.back();
        if (accelerator.trimmed().isEmpty()) return std::nullopt;
        return fromGtk(accelerator.trimmed());
    }
    auto shortcut = fromQt(parts.front());
    if (!shortcut) return std::nullopt;
    if (shortcut->modifiers == M::option && shortcut->key.size() == 1 &&
        title.contains(shortcut->key, Qt::CaseInsensitive))
        return std::nullopt;
    return shortcut;
}

}  // namespace velto
