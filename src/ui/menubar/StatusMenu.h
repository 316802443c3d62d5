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
    // The panel shortcut's text, none while it is off or not registered.
    std::optional<QString> panelShortcut;
    bool userHidden = false;
    // A screen recording runs (paused or not): its entries replace the capture entries.
    bool recording = false;
    bool paused = false;
};

// One line of the menu: an entry, or a separator when `action` is none.
struct StatusMenuEntry {
    QString title;
    QString symbol;  // a symbol name, empty for none
    QKeySequence key;
    std::optional<StatusMenuAction> action;

    bool isSeparator() const { return !action; }
    bool operator==(const StatusMenuEntry&) const = default;
};

// The entries for this state, in menu order, with no separator at either end and none doubled.
std::vector<StatusMenuEntry> statusMenuEntries(const StatusMenuState& state);

}  // namespace velto
