#include "system/clipboard/ClipboardUpkeep.h"

#include "core/clipboard/ClipboardStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "system/clipboard/ClipboardMonitor.h"

#include <algorithm>
#include <limits>

namespace velto {

ClipboardUpkeep::ClipboardUpkeep(ClipboardStore& store, ClipboardMonitor& monitor, SettingsStore& settings,
                                 Clock& clock)
    : m_store(store), m_monitor(monitor), m_settings(settings), m_clock(clock) {}

void ClipboardUpkeep::settingsChanged(const AppSettings& before, const AppSettings& after) {
    if (before.clipboardEnabled == after.clipboardEnabled && before.clipboardMaxItems == after.clipboardMaxItems &&
        before.clipboardRetentionDays == after.clipboardRetentionDays)
        return;
    apply();
}

void ClipboardUpkeep::apply() {
    const AppSettings& s = m_settings.settings();
    const auto clamped = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    m_store.setMaxItems(clamped(s.clipboardMaxItems));
    m_store.setRetentionDays(clamped(s.clipboardRetentionDays));
    m_store.enforceLimits(m_clock.now());
    if (s.clipboardEnabled) m_monitor.start();
    else m_monitor.stop();
}

}  // namespace velto
