#include "ui/radial/SystemItems.h"

#include "platform/KeyMap.h"
#include "platform/WindowList.h"
#include "ui/radial/RadialListing.h"
#include "ui/radial/SystemToggles.h"

namespace velto {

std::optional<int> nextInputSource(const std::vector<QString>& names, std::optional<int> current) {
    const int n = int(names.size());
    if (n < 2) return std::nullopt;
    int i = -1;
    if (current && *current >= 0 && *current < n) {
        const QString& name = names[size_t(*current)];
        for (int k = 0; k < n; ++k)
            if (names[size_t(k)] == name) {
                i = k;
                break;
            }
    }
    return (i + 1) % n;
}

void hideOtherApplications(WindowList& windows, qint64 ownPid) {
    std::optional<qint64> front;
    if (const auto active = windows.activeWindow())
        if (const auto w = windows.window(*active); w && w->pid > 0) front = w->pid;
    for (const WindowInfo& w : windows.windows()) {
        if (w.type != WindowInfo::Type::normal || w.isHidden) continue;
        if ((ownPid > 0 && w.pid == ownPid) || (front && w.pid == *front)) continue;
        windows.requestIconify(w.id);
    }
}

SystemItems::SystemItems(SystemToggles& toggles, KeyMap& keyMap, WindowList& windows, qint64 ownPid)
    : m_toggles(toggles), m_keyMap(keyMap), m_windows(windows), m_ownPid(ownPid) {}

RadialItem SystemItems::toggle(const QString& id) const {
    struct Texts {
        DesktopSetting setting;
        const char* symbol;
        const char* titleOff;
        const char* titleOn;
        const char* hintOff;
        const char* hintOn;
    };
    static const Texts texts[] = {
        {DesktopSetting::darkMode, "circle.lefthalf.filled", "Modo escuro", "Modo claro", "Ativar modo escuro",
         "Desativar modo escuro"},
        {DesktopSetting::dockHiding, "dock.rectangle", "Ocultar Dock", "Mostrar Dock", "Ativar Dock automático",
         "Desativar Dock automático"},
        {DesktopSetting::desktopIcons, "menubar.dock.rectangle", "Mostrar ícones", "Esconder ícones",
         "Mostrar ícones da Mesa", "Esconder ícones da Mesa"},
    };
    const Texts& t = id == QLatin1String("darkMode")       ? texts[0]
                     : id == QLatin1String("dockAutoHide") ? texts[1]
                                                           : texts[2];
    const std::optional<bool> on = m_toggles.state(t.setting);
    RadialItem item;
    item.id = id;
    item.symbol = QString::fromUtf8(t.symbol);
    item.title = QString::fromUtf8(on.value_or(false) ? t.titleOn : t.titleOff);
    item.hint = QString::fromUtf8(on.value_or(false) ? t.hintOn : t.hintOff);
    if (!on) {
        item.isEnabled = false;
        item.disabledReason = QString::fromUtf8(SystemToggles::unavailableReason);
        return item;
    }
    SystemToggles* toggles = &m_toggles;
    const DesktopSetting setting = t.setting;
    const bool wanted = !*on;
    item.perform = [toggles, setting, wanted] { toggles->set(setting, wanted); };
    return item;
}

RadialItem SystemItems::inputSource() const {
    RadialItem item;
    item.id = QStringLiteral("inputSource");
    item.title = radial_texts::keyboardLanguage;
    item.symbol = QStringLiteral("globe");
    const std::vector<QString> names = m_keyMap.layouts();
    const std::optional<int> current = m_keyMap.currentLayout();
    const std::optional<int> next = nextInputSource(names, current);
    if (!next) {
        item.isEnabled = false;
        item.disabledReason = radial_texts::oneKeyboardLanguage;
        item.perform = [] {};
        return item;
    }
    const QString currentName =
        current && *current >= 0 && *current < int(names.size()) ? names[size_t(*current)] : radial_texts::unknownLayout;
    item.hint = radial_texts::keyboardHint(currentName, names[size_t(*next)]);
    KeyMap* keyMap = &m_keyMap;
    const int target = *next;
    item.perform = [keyMap, target] { keyMap->selectLayout(target); };
    return item;
}

std::optional<RadialItem> SystemItems::item(const QString& id) const {
    if (id == QLatin1String("darkMode") || id == QLatin1String("dockAutoHide") || id == QLatin1String("desktopIcons"))
        return toggle(id);
    if (id == QLatin1String("inputSource")) return inputSource();
    if (id == QLatin1String("hideOthers")) {
        RadialItem item;
        item.id = id;
        item.title = radial_texts::hideOthers;
        item.symbol = QStringLiteral("eye.slash");
        item.hint = radial_texts::hideOthers;
        WindowList* windows = &m_windows;
        const qint64 own = m_ownPid;
        item.perform = [windows, own] { hideOtherApplications(*windows, own); };
        return item;
    }
    return std::nullopt;
}

}  // namespace velto
