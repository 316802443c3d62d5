#include "core/persistence/StoreFile.h"

#include <algorithm>

namespace velto {

const std::array<StoreFileEntry, 13>& storeFileTable() {
    static const std::array<StoreFileEntry, 13> table{{
        {StoreFile::settings, "settings.json", false, false},
        {StoreFile::activityHistory, "activity-history.json", false, true},
        {StoreFile::timers, "timers.json", false, false},
        {StoreFile::notes, "notes.json", false, true},
        {StoreFile::clipboard, "Clipboard", true, true},
        {StoreFile::calendarSubscriptions, "calendar-subscriptions.json", false, true},
        {StoreFile::profiles, "profiles.json", false, true},
        {StoreFile::shelf, "Shelf", true, true},
        {StoreFile::captures, "captures.json", false, true},
        {StoreFile::mailAccounts, "mail-accounts.json", false, true},
        {StoreFile::studio, "studio.json", false, true},
        // Notifications waiting for their date (reminders and alerts name the user's tasks and events).
        {StoreFile::notifications, "notifications.json", false, true},
        // The hidden files being written beside the user's movies and exports (they name the folders).
        {StoreFile::unfinishedOutputs, "unfinished-outputs.json", false, true},
    }};
    return table;
}

const StoreFileEntry& storeFileEntry(StoreFile file) {
    const auto& table = storeFileTable();
    return *std::find_if(table.begin(), table.end(), [&](const StoreFileEntry& e) { return e.file == file; });
}

}  // namespace velto
