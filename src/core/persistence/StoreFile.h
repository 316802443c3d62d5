#pragma once

#include <array>

namespace velto {

// Every file and folder that a store keeps in the support folder.
enum class StoreFile {
    settings,
    activityHistory,
    timers,
    notes,
    clipboard,
    calendarSubscriptions,
    profiles,
    shelf,
    captures,
    mailAccounts,
    studio,
    notifications,
    unfinishedOutputs,
};

struct StoreFileEntry {
    StoreFile file;
    const char* name;  // inside the support folder
    bool isFolder;
    bool sealed;  // gets the data cipher when protection is enabled
};

// The application's on-disk layout, in one place: each store's name in the support folder and
// whether it is sealed.
const std::array<StoreFileEntry, 13>& storeFileTable();
const StoreFileEntry& storeFileEntry(StoreFile file);

}  // namespace velto
