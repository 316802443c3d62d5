#pragma once

namespace velto {

class ClipboardMonitor;
class ClipboardStore;
class Clock;
class SettingsStore;
struct AppSettings;

// The clipboard history follows its settings: the store takes the count and age limits and applies
// them at once (the next save writes what they removed); the monitor runs while the history is on.
// The pause and the ignored applications are read by the monitor at every change. Main thread.
//
//   upkeep.apply();
//   settings.observe([&upkeep](const AppSettings& b, const AppSettings& a) { upkeep.settingsChanged(b, a); });
class ClipboardUpkeep {
public:
    ClipboardUpkeep(ClipboardStore& store, ClipboardMonitor& monitor, SettingsStore& settings, Clock& clock);

    void apply();
    // Applies again when the history's switch or limits changed.
    void settingsChanged(const AppSettings& before, const AppSettings& after);

private:
    ClipboardStore& m_store;
    ClipboardMonitor& m_monitor;
    SettingsStore& m_settings;
    Clock& m_clock;
};

}  // namespace velto
