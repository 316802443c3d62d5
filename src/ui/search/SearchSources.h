#pragma once

// What the search reads and drives, filled by the application from its container (the views
// under ui never reach the container itself). Pointers are shared, never owned; a null store is
// a source with nothing in it.
//
//   SearchSources in = delegate.searchSources();
//   auto rows = SearchEngine::search("nota", in, &model, 5, allGroups);

#include "core/search/FoldCache.h"
#include "ui/context/ToolbarServices.h"

#include <QUuid>

#include <memory>
#include <optional>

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

// Each store's folded texts, kept between searches (a note's sits in NotesStore). Fixed texts
// (modules, tools, the settings) share one cache by their match text, the front application's
// keys and menu commands another.
struct SearchFolds {
    FoldCache<QString> fixed;
    FoldCache<QString> appTexts;
    FoldCache<QUuid> tasks;
    FoldCache<QUuid> clips;
    FoldCache<QUuid> shelf;
    FoldCache<QUuid> captures;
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
    FileIndex* fileIndex = nullptr;      // the desktop's file index (none: files by a walk)
    Clock* clock = nullptr;
    // Where tools and front-application keys run (none: choosing them does nothing).
    std::optional<ToolbarServices> toolbar;
    std::shared_ptr<SearchFolds> folds = std::make_shared<SearchFolds>();
};

}  // namespace velto
