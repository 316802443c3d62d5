#include "system/hotkeys/HotKeyAction.h"

#include "core/settings/AppSettings.h"

namespace velto::hotKeyAction {

QString rawValue(HotKeyAction action) { return json::toRawQString(action); }

std::optional<HotKeyAction> fromRawValue(const QString& raw) {
    const QByteArray utf8 = raw.toUtf8();
    return json::fromRaw<HotKeyAction>(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QString title(HotKeyAction action) {
    switch (action) {
    case HotKeyAction::toggle: return QStringLiteral("Abrir e fechar o painel");
    case HotKeyAction::newNote: return QStringLiteral("Nova nota");
    case HotKeyAction::clipboard: return QStringLiteral("Histórico do clipboard");
    case HotKeyAction::search: return QStringLiteral("Busca unificada");
    }
    return {};
}

bool isEnabled(HotKeyAction action, const AppSettings& settings) {
    switch (action) {
    case HotKeyAction::toggle: return settings.toggleHotKeyEnabled;
    case HotKeyAction::newNote: return settings.newNoteHotKeyEnabled;
    case HotKeyAction::clipboard: return settings.clipboardHotKeyEnabled;
    case HotKeyAction::search: return settings.searchHotKeyEnabled;
    }
    return false;
}

KeyCombo combo(HotKeyAction action, const AppSettings& settings) {
    switch (action) {
    case HotKeyAction::toggle: return settings.toggleHotKey;
    case HotKeyAction::newNote: return settings.newNoteHotKey;
    case HotKeyAction::clipboard: return settings.clipboardHotKey;
    case HotKeyAction::search: return settings.searchHotKey;
    }
    return {};
}

KeyCombo defaultCombo(HotKeyAction action) {
    static const AppSettings defaults;
    return combo(action, defaults);
}

}  // namespace velto::hotKeyAction
