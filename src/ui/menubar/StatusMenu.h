#pragma once

#include <QKeySequence>
#include <QString>

#include <optional>
#include <vector>

namespace velto {

// What the status menu's entries do.
enum class StatusMenuAction {
    openPanel,
    toggleHidden,
    stopRecording,
    togglePause,
    captureRegion,
    captureWindow,
    captureScreen,
    openSearch,
    openSettings,
    checkForUpdates,
    quit
};

// What the menu reads at the moment it opens.
struct StatusMenuState {
    bool updaterStarted = false;
    std::optional<QString> pendingVersion;
    // The global shortcuts' texts ("Ctrl+Alt+N"), none while off or not registered; shown in the
    // menu's shortcut column (the search's is the last field).
    std::optional<QString> panelShortcut;
    bool userHidden = false;
    // A screen recording runs (paused or not): its entries replace the capture entries.
    bool recording = false;
    bool paused = false;
    std::optional<QString> searchShortcut;
};

// One line of the menu: an entry, or a separator when `action` is none.
struct StatusMenuEntry {
    QString title;
    QString symbol;  // a symbol name, empty for none
    // Shown in the shortcut column. A shortcut text no key sequence writes the same way
    // ("Super+Espaço") follows the title after a tab, which the menu also puts in that column.
    QKeySequence key;
    std::optional<StatusMenuAction> action;

    bool isSeparator() const { return !action; }
    bool operator==(const StatusMenuEntry&) const = default;
};

// The entries for this state, in menu order, with no separator at either end and none doubled.
std::vector<StatusMenuEntry> statusMenuEntries(const StatusMenuState& state);

}  // namespace velto
