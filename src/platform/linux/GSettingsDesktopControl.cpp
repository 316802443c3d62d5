#include "platform/linux/GSettingsDesktopControl.h"

#include <gio/gio.h>

#include <memory>

namespace velto {

namespace {

struct Key {
    const char* schema;
    const char* key;
};

constexpr Key darkKey{"org.gnome.desktop.interface", "color-scheme"};
constexpr Key dockKey{"org.gnome.shell.extensions.dash-to-dock", "dock-fixed"};
// The desktops that draw their own icons and let them be switched off, first found wins (MATE's
// Caja, Cinnamon's Nemo). GNOME's old org.gnome.desktop.background key is left out: its schema is
// still installed but nothing reads it, so a change there would do nothing.
constexpr Key iconKeys[] = {
    {"org.mate.background", "show-desktop-icons"},
    {"org.nemo.desktop", "show-desktop-icons"},
};

struct Unref {
    void operator()(GSettings* s) const { g_object_unref(s); }
};
using Settings = std::unique_ptr<GSettings, Unref>;

// The settings of a key when its schema is installed and has the key; null otherwise.
Settings open(const Key& key) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, key.schema, TRUE);
    if (!schema) return nullptr;
    const bool has = g_settings_schema_has_key(schema, key.key);
    Settings settings(has ? g_settings_new_full(schema, nullptr, nullptr) : nullptr);
    g_settings_schema_unref(schema);
    return settings;
}

std::optional<Key> keyOf(DesktopSetting setting) {
    switch (setting) {
    case DesktopSetting::darkMode: return darkKey;
    case DesktopSetting::dockHiding: return dockKey;
    case DesktopSetting::desktopIcons:
        for (const Key& key : iconKeys)
            if (open(key)) return key;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<bool> GSettingsDesktopControl::state(DesktopSetting setting) const {
    const std::optional<Key> key = keyOf(setting);
    if (!key) return std::nullopt;
    const Settings settings = open(*key);
    if (!settings || !g_settings_is_writable(settings.get(), key->key)) return std::nullopt;
    switch (setting) {
    case DesktopSetting::darkMode: {
        gchar* value = g_settings_get_string(settings.get(), key->key);
        const bool dark = value && g_strcmp0(value, "prefer-dark") == 0;
        g_free(value);
        return dark;
    }
    case DesktopSetting::dockHiding: return !g_settings_get_boolean(settings.get(), key->key);
    case DesktopSetting::desktopIcons: return bool(g_settings_get_boolean(settings.get(), key->key));
    }
    return std::nullopt;
}

std::expected<void, QString> GSettingsDesktopControl::set(DesktopSetting setting, bool on) {
    const std::optional<Key> key = keyOf(setting);
    const Settings settings = key ? open(*key) : nullptr;
    if (!settings) return std::unexpected(QStringLiteral("Indisponível neste ambiente"));
    if (!g_settings_is_writable(settings.get(), key->key))
        return std::unexpected(QStringLiteral("O ajuste está bloqueado neste ambiente."));
    bool written = false;
    switch (setting) {
    case DesktopSetting::darkMode:
        written = g_settings_set_string(settings.get(), key->key, on ? "prefer-dark" : "default");
        break;
    case DesktopSetting::dockHiding: written = g_settings_set_boolean(settings.get(), key->key, !on); break;
    case DesktopSetting::desktopIcons: written = g_settings_set_boolean(settings.get(), key->key, on); break;
    }
    // The write reaches the settings' store before the answer.
    g_settings_sync();
    if (!written) return std::unexpected(QStringLiteral("O ajuste não pôde ser gravado."));
    return {};
}

}  // namespace velto
