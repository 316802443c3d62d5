#include "ui/search/SearchSources.h"

#include "core/files/CaptureStore.h"
#include "core/files/ShelfStore.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/notes/NotesStore.h"
#include "system/context/MenuBarService.h"

namespace velto {

void watchSearchedStores(const SearchSources& sources, QObject* receiver, const std::function<void()>& changed) {
    if (sources.notes) {
        QObject::connect(sources.notes, &NotesStore::notesChanged, receiver, changed);
        QObject::connect(sources.notes, &NotesStore::tasksChanged, receiver, changed);
    }
    if (sources.clipboard) QObject::connect(sources.clipboard, &ClipboardStore::itemsChanged, receiver, changed);
    if (sources.shelf) QObject::connect(sources.shelf, &ShelfStore::itemsChanged, receiver, changed);
    if (sources.captures) QObject::connect(sources.captures, &CaptureStore::itemsChanged, receiver, changed);
    if (sources.menus) QObject::connect(sources.menus, &MenuBarService::loadingChanged, receiver, changed);
}

}  // namespace velto
