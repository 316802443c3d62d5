#include "ui/search/SearchEngine.h"

#include "core/support/AppLocale.h"
#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/context/ContextTool.h"
#include "core/context/ProfileStore.h"
#include "core/context/SmartContext.h"
#include "core/files/CaptureStore.h"
#include "core/files/ShelfStore.h"
#include "core/notes/NotesStore.h"
#include "core/search/SearchScorer.h"
#include "core/settings/SettingsStore.h"
#include "core/state/NotchEvent.h"
#include "platform/Workspace.h"
#include "system/clipboard/ClipboardMonitor.h"
#include "system/context/ContextService.h"
#include "system/context/MenuBarService.h"
#include "ui/context/ContextActions.h"
#include "ui/context/SmartActions.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchModule.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/search/SearchListing.h"
#include "ui/support/AppCommands.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <array>
#include <tuple>

namespace velto {

namespace {

QStringList toList(const std::vector<QString>& v) { return QStringList(v.begin(), v.end()); }

// An optional text without copying it (value_or would).
const QString& orEmpty(const std::optional<QString>& text) {
    static const QString empty;
    return text ? *text : empty;
}

// The panel the search runs in, if it still exists when the row is chosen.
using Panel = QPointer<NotchViewModel>;

void dismiss(const Panel& panel) {
    if (panel) panel->send(NotchEvent::dismiss);
}

std::function<void()> openModuleAction(const QString& id, const Panel& panel, AppCommands* commands, bool inPanel) {
    return [id, panel, commands, inPanel] {
        if (inPanel) {
            if (panel) panel->selectModule(id);
        } else if (commands) {
            commands->openModule(id);
        }
    };
}

// A matching candidate before its row is built: its score, group and where it came from. Only
// the rows kept after the sort and the per-group limit are built, so the texts, snippets and
// actions of the thousands of matches that are dropped are never made.
enum class Source { module, tool, settings, appItem, menuCommand, note, task, clip, shelf, capture };

struct Hit {
    double score;
    SearchGroup group;
    Source source;
    qsizetype index;  // into the source's list
};

}  // namespace

QSet<SearchGroup> SearchEngine::everyGroup() { return QSet<SearchGroup>(allSearchGroups.begin(), allSearchGroups.end()); }

SearchEngine::SearchEngine(ModuleRegistry& modules, SettingsStore& settings, NotesStore& notes, ClipboardStore& clipboard,
                           ClipboardMonitor& clipboardMonitor, ShelfStore& shelf, CaptureStore& captures,
                           ToolbarServices toolbar, QObject* parent)
    : QObject(parent), m_modules(modules), m_settings(settings), m_notes(notes), m_clipboard(clipboard),
      m_clipboardMonitor(clipboardMonitor), m_shelf(shelf), m_captures(captures), m_toolbar(std::move(toolbar)) {
    connect(&m_notes, &NotesStore::notesChanged, this, &SearchEngine::sourcesChanged);
    connect(&m_notes, &NotesStore::tasksChanged, this, &SearchEngine::sourcesChanged);
    connect(&m_clipboard, &ClipboardStore::itemsChanged, this, &SearchEngine::sourcesChanged);
    connect(&m_shelf, &ShelfStore::itemsChanged, this, &SearchEngine::sourcesChanged);
    connect(&m_captures, &CaptureStore::itemsChanged, this, &SearchEngine::sourcesChanged);
    connect(&m_toolbar.menus, &MenuBarService::loadingChanged, this, &SearchEngine::sourcesChanged);
}

SearchEngine::~SearchEngine() = default;

std::optional<FrontApp> SearchEngine::frontApp() const { return m_toolbar.context.frontApp(); }

bool SearchEngine::hasSmartContext() const {
    return currentSmartContext(m_settings.settings(), m_toolbar.context, m_toolbar.profiles).has_value();
}

QIcon SearchEngine::appIcon(const QString& bundleID) const { return m_toolbar.context.icon(bundleID); }

void SearchEngine::readMenus(const FrontApp& front) { m_toolbar.menus.refresh(front.pid, front.bundleID); }

std::vector<SearchResult> SearchEngine::search(const QString& query, NotchViewModel* model, int limitPerGroup,
                                               const QSet<SearchGroup>& groups) {
    const QString term = SearchListing::trimmed(query);
    if (term.isEmpty() || limitPerGroup <= 0 || groups.isEmpty()) return {};
    const SearchScorer::Query prepared = SearchScorer::prepare(term);
    if (prepared.isEmpty()) return {};
    SearchFolds& folds = m_folds;
    const bool turkic = prepared.turkic;
    const Panel panel(model);
    const bool inPanel = model != nullptr;
    AppCommands* commands = &m_toolbar.commands;
    const ToolbarServices& toolbar = m_toolbar;

    // Hits per group, in the order found: the sources come in a fixed order and each block lists
    // its store's items in the store's order, which breaks ties between equal scores.
    std::array<std::vector<Hit>, allSearchGroups.size()> hits;
    auto asked = [&](SearchGroup group) { return groups.contains(group); };
    auto add = [&](double score, SearchGroup group, Source source, qsizetype index) {
        hits[std::size_t(searchgroup::rawValue(group))].push_back({score, group, source, index});
    };
    std::vector<FoldedBlock::Match> found;
    auto scan = [&](const FoldedBlock& block) -> const std::vector<FoldedBlock::Match>& {
        found.clear();
        block.scan(prepared, found);
        return found;
    };
    // A store's block, made again from its items when the store changed since it was made.
    auto refresh = [&](SearchFolds::Block& block, quint64 revision, auto&& fill) -> const FoldedBlock& {
        if (!block.current(revision, turkic)) {
            block.texts.clear();
            fill(block.texts);
            block.revision = revision;
            block.turkic = turkic;
        }
        return block.texts;
    };

    // 1 to 3. Visible modules in the panel's order; every tool, whatever the settings enable,
    // matched on its short title and detail and shown by its detail; the settings window.
    std::vector<NotchModule*> modules;
    if (asked(SearchGroup::commands)) {
        {
            const AppSettings& s = m_settings.settings();
            modules = m_modules.visible(toList(s.moduleOrder), toList(s.hiddenModules));
        }
        SearchFolds::FixedIndex& fixed = folds.fixed;
        QStringList titles;
        titles.reserve(qsizetype(modules.size()));
        for (NotchModule* module : modules) titles.append(module->title());
        const std::vector<const void*> keys(modules.begin(), modules.end());
        if (!fixed.made || fixed.turkic != turkic || fixed.modules != keys || fixed.titles != titles) {
            fixed.texts.clear();
            for (const QString& title : std::as_const(titles))
                fixed.texts.append(SearchScorer::fold(search_texts::open + title, turkic));
            for (const ContextTool tool : allContextTools)
                fixed.texts.append(SearchScorer::fold(title(tool) + u' ' + detail(tool), turkic));
            fixed.texts.append(SearchScorer::fold(search_texts::settingsWords, turkic));
            fixed.modules = keys;
            fixed.titles = titles;
            fixed.turkic = turkic;
            fixed.made = true;
        }
        const qsizetype moduleCount = qsizetype(modules.size());
        const qsizetype toolCount = qsizetype(allContextTools.size());
        for (const auto& match : scan(fixed.texts)) {
            if (match.index < moduleCount)
                add(match.score + 0.5, SearchGroup::commands, Source::module, match.index);
            else if (match.index < moduleCount + toolCount)
                add(match.score, SearchGroup::commands, Source::tool, match.index - moduleCount);
            else
                add(match.score, SearchGroup::commands, Source::settings, 0);
        }
    }

    // 4 and 5. The front application's keys, then its menu commands; an identifier seen once
    // (matched or not) hides every later one.
    QString appName;
    std::vector<ProfileItem> appItems;
    const std::vector<MenuCommand>* menuList = nullptr;
    const SearchFolds::MenuIndex& menuIndex = folds.menus;
    if (asked(SearchGroup::currentApp)) {
        if (const auto context = currentSmartContext(m_settings.settings(), m_toolbar.context, m_toolbar.profiles)) {
            QSet<QString> seen;
            appName = context->app.name;
            appItems = context->profile.allItems();
            appItems.insert(appItems.end(), context->learned.begin(), context->learned.end());
            qsizetype appTexts = 0;
            for (std::size_t i = 0; i < appItems.size(); ++i) {
                const ProfileItem& item = appItems[i];
                if (seen.contains(item.id)) continue;
                seen.insert(item.id);
                ++appTexts;
                if (const auto s = SearchScorer::score(prepared, folds.appTexts.get(item.title, item.title, turkic)))
                    add(*s + 0.3, SearchGroup::currentApp, Source::appItem, qsizetype(i));
            }
            folds.appTexts.prune(appTexts);
            {
                MenuBarService& menus = m_toolbar.menus;
                const auto listed = menus.commands().find(context->app.bundleID);
                if (listed != menus.commands().end()) {
                    const std::vector<MenuCommand>& list = listed->second;
                    menuList = &list;
                    SearchFolds::MenuIndex& index = folds.menus;
                    if (!index.made || index.bundleID != listed->first || index.revision != menus.revision() ||
                        index.turkic != turkic) {
                        index.bundleID = listed->first;
                        index.revision = menus.revision();
                        index.turkic = turkic;
                        index.made = true;
                        index.commands.clear();
                        index.ids.clear();
                        index.titles.clear();
                        QSet<QString> ids;
                        for (std::size_t c = 0; c < list.size(); ++c) {
                            if (!list[c].isEnabled) continue;
                            QString id = ProfileItem::makeID(ProfileAction::menu(list[c].path));
                            if (ids.contains(id)) continue;
                            ids.insert(id);
                            index.commands.push_back(c);
                            index.ids.push_back(std::move(id));
                            index.titles.append(SearchScorer::fold(list[c].title(), turkic));
                        }
                    }
                    // Only a menu item of the profile or learned can hide a menu command.
                    QSet<QString> appMenus;
                    for (const QString& id : std::as_const(seen))
                        if (id.startsWith(u"m:")) appMenus.insert(id);
                    for (const auto& match : scan(index.titles)) {
                        if (!appMenus.isEmpty() && appMenus.contains(index.ids[std::size_t(match.index)])) continue;
                        add(match.score, SearchGroup::currentApp, Source::menuCommand, match.index);
                    }
                }
            }
        }
    }
    // 6 and 7. Notes and tasks.
    if (asked(SearchGroup::notes)) {
        NotesStore& store = m_notes;
        const FoldedBlock& block = refresh(folds.notes, store.notesRevision(), [&](FoldedBlock& texts) {
            for (const Note& note : store.notes()) texts.append(store.searchFolded(note, turkic));
        });
        for (const auto& match : scan(block)) add(match.score, SearchGroup::notes, Source::note, match.index);
    }
    if (asked(SearchGroup::tasks)) {
        const QList<TaskItem>& tasks = m_notes.tasks();
        const FoldedBlock& block = refresh(folds.tasks, m_notes.tasksRevision(), [&](FoldedBlock& texts) {
            for (const TaskItem& task : tasks) texts.append(folds.taskFolds.get(task.id, task.title, turkic));
            folds.taskFolds.prune(tasks.size());
        });
        for (const auto& match : scan(block)) add(match.score, SearchGroup::tasks, Source::task, match.index);
    }
    // 8. Clips, newest first.
    if (asked(SearchGroup::clipboard)) {
        const QList<ClipItem>& clips = m_clipboard.items();
        const FoldedBlock& block = refresh(folds.clips, m_clipboard.revision(), [&](FoldedBlock& texts) {
            for (const ClipItem& clip : clips)
                texts.append(folds.clipFolds.get(clip.id, [&] { return clip.searchableText(); },
                                                 FoldStamp{clip.signature, orEmpty(clip.sourceAppName)}, turkic));
            folds.clipFolds.prune(clips.size());
        });
        for (const auto& match : scan(block)) add(match.score, SearchGroup::clipboard, Source::clip, match.index);
    }
    // 9. Shelf items.
    if (asked(SearchGroup::shelf)) {
        const QList<ShelfItem>& items = m_shelf.items();
        const FoldedBlock& block = refresh(folds.shelf, m_shelf.revision(), [&](FoldedBlock& texts) {
            for (const ShelfItem& item : items)
                texts.append(folds.shelfFolds.get(item.id, [&] { return item.name + u' ' + item.group.value_or(QString()); },
                                                  FoldStamp{item.name, orEmpty(item.group)}, turkic));
            folds.shelfFolds.prune(items.size());
        });
        for (const auto& match : scan(block)) add(match.score, SearchGroup::shelf, Source::shelf, match.index);
    }
    // 10. Captures, newest first.
    if (asked(SearchGroup::captures)) {
        const QList<CaptureItem>& items = m_captures.items();
        const FoldedBlock& block = refresh(folds.captures, m_captures.revision(), [&](FoldedBlock& texts) {
            for (const CaptureItem& item : items)
                texts.append(folds.captureFolds.get(
                    item.id, [&] { return item.fileName() + u' ' + item.recognizedText.value_or(QString()); },
                    FoldStamp{item.path, orEmpty(item.recognizedText)}, turkic));
            folds.captureFolds.prune(items.size());
        });
        for (const auto& match : scan(block)) add(match.score, SearchGroup::captures, Source::capture, match.index);
    }

    // Each group's best `limitPerGroup`, higher scores first and ties in the order found (the
    // sources' order, then the store's): only
    // those few are sorted. Groups then come by their best row,
    // ties in declaration order.
    std::vector<std::vector<Hit>*> ordered;
    for (std::vector<Hit>& group : hits) {
        if (group.empty()) continue;
        const auto kept = group.begin() + std::min<qsizetype>(limitPerGroup, qsizetype(group.size()));
        std::partial_sort(group.begin(), kept, group.end(), [](const Hit& a, const Hit& b) {
            return a.score > b.score ||
                   (a.score == b.score && std::tie(a.source, a.index) < std::tie(b.source, b.index));
        });
        group.erase(kept, group.end());
        ordered.push_back(&group);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->front().score > b->front().score; });

    // The kept rows, built with what they show and do.
    auto build = [&](const Hit& hit) -> SearchResult {
        const qsizetype i = hit.index;
        switch (hit.source) {
        case Source::module: {
            NotchModule* module = modules[std::size_t(i)];
            return {QStringLiteral("module.") + module->id(), SearchGroup::commands, module->symbol(),
                    search_texts::open + module->title(), std::nullopt, hit.score,
                    openModuleAction(module->id(), panel, commands, inPanel), std::nullopt};
        }
        case Source::tool: {
            const ContextTool tool = allContextTools[std::size_t(i)];
            return {QStringLiteral("tool.") + json::toRawQString(tool), SearchGroup::commands, symbol(tool), detail(tool),
                    std::nullopt, hit.score,
                    [tool, panel, inPanel, toolbar] {
                        if (inPanel && panel) panel->setSearching(false);
                        ContextActions::perform(tool, toolbar, panel.data());
                    },
                    std::nullopt};
        }
        case Source::settings:
            return {QStringLiteral("settings"), SearchGroup::commands, QStringLiteral("gearshape"),
                    search_texts::settingsTitle, std::nullopt, hit.score,
                    [panel, commands] {
                        dismiss(panel);
                        if (commands) commands->openSettings(std::nullopt);
                    },
                    std::nullopt};
        case Source::appItem:
        case Source::menuCommand: {
            QString prefix, subtitle;
            std::optional<ProfileItem> made;
            if (hit.source == Source::appItem) {
                made = appItems[std::size_t(i)];
                prefix = QStringLiteral("app.");
                subtitle = appName;
                if (const Shortcut* shortcut = made->action.asShortcut())
                    subtitle += QStringLiteral(" · ") + shortcut->display();
            } else {
                const MenuCommand& command = (*menuList)[menuIndex.commands[std::size_t(i)]];
                made.emplace(std::nullopt, command.title(), QStringLiteral("filemenu.and.selection"),
                             ProfileAction::menu(command.path));
                prefix = QStringLiteral("menu.");
                subtitle = command.location();
                if (command.shortcut) subtitle += QStringLiteral(" · ") + command.shortcut->display();
            }
            const ProfileItem item = *made;
            return {prefix + item.id, SearchGroup::currentApp, item.symbol, item.title, subtitle, hit.score,
                    [item, panel, toolbar] {
                        dismiss(panel);
                        SmartActions::perform(item, toolbar, nullptr);
                    },
                    std::nullopt};
        }
        case Source::note: {
            const Note& note = m_notes.notes()[i];
            const QString title = note.title().isEmpty() ? search_texts::untitledNote : note.title();
            return {QStringLiteral("note.") + note.id.toString(QUuid::WithoutBraces).toUpper(), SearchGroup::notes,
                    QStringLiteral("note.text"), title, SearchListing::noteSubtitle(note, term), hit.score,
                    openModuleAction(QStringLiteral("notes"), panel, commands, inPanel), note.text};
        }
        case Source::task: {
            const TaskItem& task = m_notes.tasks()[i];
            return {QStringLiteral("task.") + task.id.toString(QUuid::WithoutBraces).toUpper(), SearchGroup::tasks,
                    task.isDone ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), task.title,
                    task.due ? std::optional(SearchListing::dueText(*task.due)) : std::nullopt, hit.score,
                    openModuleAction(QStringLiteral("notes"), panel, commands, inPanel), task.title};
        }
        case Source::clip: {
            const ClipItem item = m_clipboard.items()[i];
            ClipboardMonitor* monitor = &m_clipboardMonitor;
            ActivityCenter* activity = &m_toolbar.activity;
            Clock* clock = &m_toolbar.clock;
            return {QStringLiteral("clip.") + item.id.toString(QUuid::WithoutBraces).toUpper(), SearchGroup::clipboard,
                    clipKind::symbol(item.kind, QStringLiteral("doc")), SearchListing::clipDisplay(item).left(SearchListing::kTitleChars), item.sourceAppName, hit.score,
                    [item, monitor, activity, clock, panel] {
                        if (monitor) monitor->copy(item);
                        if (activity && clock)
                            activity->post(ActivityEvent::make(*clock, QStringLiteral("doc.on.clipboard.fill"),
                                                               search_texts::copied, FeedbackStyle::success,
                                                               kSource),
                                           ActivityCenter::Presentation::transientOnly);
                        dismiss(panel);
                    },
                    item.text};
        }
        case Source::shelf: {
            ShelfStore* shelf = &m_shelf;
            Workspace* workspace = &m_toolbar.workspace;
            const ShelfItem item = shelf->items()[i];
            std::optional<QString> copy;
            QString symbol = QStringLiteral("link");
            std::function<void()> open;
            if (item.file()) {
                symbol = QStringLiteral("doc");
                copy = shelf->resolve(item);
                open = [item, shelf, workspace] {
                    if (const auto path = shelf->resolve(item); path && workspace)
                        workspace->open(QUrl::fromLocalFile(*path));
                };
            } else if (const auto* link = item.link()) {
                open = [url = link->url, workspace] {
                    if (workspace) workspace->open(url);
                };
            } else {
                open = openModuleAction(QStringLiteral("shelf"), panel, commands, inPanel);
            }
            return {QStringLiteral("shelf.") + item.id.toString(QUuid::WithoutBraces).toUpper(), SearchGroup::shelf,
                    symbol, item.name, item.group, hit.score, std::move(open), copy};
        }
        case Source::capture: {
            const CaptureItem& item = m_captures.items()[i];
            Workspace* workspace = &m_toolbar.workspace;
            std::optional<QString> subtitle;
            if (item.recognizedText) subtitle = SearchScorer::snippet(term, *item.recognizedText, SearchListing::kSnippetRadius);
            return {QStringLiteral("capture.") + item.id.toString(QUuid::WithoutBraces).toUpper(), SearchGroup::captures,
                    item.kind == CaptureItem::Kind::recording ? QStringLiteral("video") : QStringLiteral("photo"),
                    item.fileName(), subtitle, hit.score,
                    [url = item.url(), workspace] {
                        if (workspace) workspace->open(url);
                    },
                    item.recognizedText};
        }
        }
        return {};
    };
    std::vector<SearchResult> results;
    for (const auto* group : ordered)
        for (const Hit& hit : *group) results.push_back(build(hit));
    return results;
}

}  // namespace velto
