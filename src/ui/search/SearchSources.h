#pragma once

// What the search reads and drives, filled by the application from its container (the views
// under ui never reach the container itself). Pointers are shared, never owned; a null store is
// a source with nothing in it.
//
//   SearchSources in = delegate.searchSources();
//   auto rows = SearchEngine::search("nota", in, &model, 5, allGroups);

#include "core/search/FoldCache.h"
#include "core/search/FoldedBlock.h"
#include "ui/context/ToolbarServices.h"

#include <QUuid>

#include <functional>
#include <memory>
#include <vector>
#include <optional>

class QObject;

namespace velto {

class ActivityCenter;
class AppCommands;
class CaptureStore;
class ClipboardMonitor;
class ClipboardStore;
class Clock;
class ContextService;
class MenuBarService;
class ModuleRegistry;
class NotesStore;
class Pasteboard;
class ProfileStore;
class SettingsStore;
class ShelfStore;
class Workspace;
class FileIndex;

// What the search keeps between calls: each store's folded texts laid out as one block, made
// again only when the store's revision (or the locale's case rule) changes, so a search reads a
// few blocks of bytes and builds nothing per item. The per-item fold caches spare refolding the
// unchanged items when a block is made again (a note's fold sits in NotesStore).
struct SearchFolds {
    struct Block {
        quint64 revision = 0;  // none yet: a store's revisions start at 1
        bool turkic = false;
        FoldedBlock texts;
        bool current(quint64 now, bool turkicNow) const { return revision == now && turkic == turkicNow; }
    };
    // The front application's menu commands as the menu reader last read them: the enabled ones,
    // the first of each identifier, with their identifiers and folded titles, made again when
    // the reader's lists, the application or the locale's case rule change.
    struct MenuIndex {
        QString bundleID;
        quint64 revision = 0;
        bool turkic = false;
        bool made = false;
        std::vector<std::size_t> commands;  // into the application's list
        std::vector<QString> ids;
        FoldedBlock titles;
    };
    // The visible modules' "Abrir" lines, then every tool, then the settings window; made again
    // when the visible modules, their titles or the case rule change.
    struct FixedIndex {
        std::vector<const void*> modules;
        QStringList titles;
        bool turkic = false;
        bool made = false;
        FoldedBlock texts;
    };
    MenuIndex menus;
    FixedIndex fixed;
    Block notes, tasks, clips, shelf, captures;
    FoldCache<QString> appTexts;
    FoldCache<QUuid> taskFolds;
    FoldCache<QUuid> clipFolds;
    FoldCache<QUuid> shelfFolds;
    FoldCache<QUuid> captureFolds;
};

struct SearchSources {
    ModuleRegistry* modules = nullptr;
    SettingsStore* settings = nullptr;
    NotesStore* notes = nullptr;
    ClipboardStore* clipboard = nullptr;
    ClipboardMonitor* clipboardMonitor = nullptr;  // copies a clip back
    ShelfStore* shelf = nullptr;
    CaptureStore* captures = nullptr;
    ActivityCenter* activity = nullptr;  // "Copiado"
    Workspace* workspace = nullptr;      // opens files and links
    Pasteboard* pasteboard = nullptr;    // the copy command of the surfaces
    AppCommands* commands = nullptr;     // modules and settings without a panel
    ContextService* context = nullptr;   // the application in front
    ProfileStore* profiles = nullptr;
    MenuBarService* menus = nullptr;     // its menu commands, read already
    std::shared_ptr<FileIndex> fileIndex;  // the desktop's file index (none: files by a walk)
    Clock* clock = nullptr;
    // Where tools and front-application keys run (none: choosing them does nothing).
    std::optional<ToolbarServices> toolbar;
    std::shared_ptr<SearchFolds> folds = std::make_shared<SearchFolds>();
};

// Calls `changed` in `receiver`'s context whenever what the search shows of a store can have
// changed: notes and tasks, clips, shelf items, captures, and the front application's menus read.
void watchSearchedStores(const SearchSources& sources, QObject* receiver, const std::function<void()>& changed);

}  // namespace velto
