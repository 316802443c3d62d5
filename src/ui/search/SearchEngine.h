#pragma once

// One query over everything the program holds: visible modules, the toolbar's tools, the
// settings window, the front application's keys and menu commands, notes, tasks, clips, shelf
// items and captures. Each candidate is scored by SearchScorer (plus its source's bonus), the
// list is sorted, at most `limitPerGroup` kept per asked group, and groups come ordered by their
// best row. Main thread; keeps nothing but the folded copies between calls. One for the
// container, read by both search surfaces.
//
//   SearchEngine engine(modules, settings, notes, clipboard, clipboardMonitor, shelf, captures, toolbar);
//   auto rows = engine.search("nota", &model, 5, SearchEngine::everyGroup());

#include "core/search/FoldCache.h"
#include "core/search/FoldedBlock.h"
#include "core/search/SearchResult.h"
#include "system/context/ContextService.h"
#include "ui/context/ToolbarServices.h"

#include <QIcon>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace velto {

class CaptureStore;
class ClipboardMonitor;
class ClipboardStore;
class ModuleRegistry;
class NotchViewModel;
class NotesStore;
class SettingsStore;
class ShelfStore;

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

class SearchEngine : public QObject {
    Q_OBJECT
public:
    static inline const QString kSource = QStringLiteral("search");

    // `toolbar`: where the tools and the front application's keys run; the front application, its
    // menus read and profiles, the workspace that opens files and links, the activity feed
    // ("Copiado") and the commands that open modules and settings without a panel are its own.
    SearchEngine(ModuleRegistry& modules, SettingsStore& settings, NotesStore& notes, ClipboardStore& clipboard,
                 ClipboardMonitor& clipboardMonitor, ShelfStore& shelf, CaptureStore& captures, ToolbarServices toolbar,
                 QObject* parent = nullptr);
    ~SearchEngine() override;

    static QSet<SearchGroup> everyGroup();

    // `model`: the panel the search runs in (its module is selected, its notch dismissed); none for
    // the floating window, which opens modules and settings through the commands.
    std::vector<SearchResult> search(const QString& query, NotchViewModel* model, int limitPerGroup,
                                     const QSet<SearchGroup>& groups);

    // The application in front, whether the toolbar has a context for it, and its icon.
    std::optional<FrontApp> frontApp() const;
    bool hasSmartContext() const;
    QIcon appIcon(const QString& bundleID) const;
    // Reads `front`'s menu commands again; sourcesChanged() once they are read.
    void readMenus(const FrontApp& front);

Q_SIGNALS:
    // What the search shows of a store can have changed: notes and tasks, clips, shelf items,
    // captures, and the front application's menus read.
    void sourcesChanged();

private:
    ModuleRegistry& m_modules;
    SettingsStore& m_settings;
    NotesStore& m_notes;
    ClipboardStore& m_clipboard;
    ClipboardMonitor& m_clipboardMonitor;
    ShelfStore& m_shelf;
    CaptureStore& m_captures;
    const ToolbarServices m_toolbar;
    SearchFolds m_folds;
};

}  // namespace velto
