#include "ui/search/SearchEngine.h"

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
#include "ui/support/AppCommands.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <map>

namespace velto::SearchEngine {

namespace {

constexpr int kTitleChars = 120;
constexpr int kSnippetRadius = 40;

QStringList toList(const std::vector<QString>& v) { return QStringList(v.begin(), v.end()); }

QString clipSymbol(ClipKind kind) {
    switch (kind) {
    case ClipKind::text: return QStringLiteral("text.alignleft");
    case ClipKind::link: return QStringLiteral("link");
    case ClipKind::color: return QStringLiteral("paintpalette");
    case ClipKind::image: return QStringLiteral("photo");
    case ClipKind::files: return QStringLiteral("doc");
    }
    return QStringLiteral("doc");
}

QString clipDisplay(const ClipItem& item) {
    QString shown;
    if (item.text) {
        shown = *item.text;
    } else if (item.fileURLs) {
        QStringList names;
        for (const QUrl& url : *item.fileURLs) names.append(url.fileName());
        shown = names.join(QStringLiteral(", "));
    } else {
        shown = QStringLiteral("Imagem");
    }
    shown.replace(u'\n', u' ');
    return shown;
}

QString dueText(const QDateTime& due) {
    const QLocale locale;
    const QDateTime local = due.toLocalTime();
    return locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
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

QSet<SearchGroup> everyGroup() { return QSet<SearchGroup>(allSearchGroups.begin(), allSearchGroups.end()); }

QString trimmed(const QString& query) {
    qsizetype from = 0, to = query.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(query.at(from))) ++from;
    while (to > from && blank(query.at(to - 1))) --to;
    return query.mid(from, to - from);
}

std::optional<QString> noteSubtitle(const Note& note, const QString& query) {
    const QString& text = note.text;
    qsizetype at = 0;
    // Leading empty lines do not count as the first line.
    while (at < text.size() && text.at(at) == u'\n') ++at;
    const qsizetype lineEnd = text.indexOf(u'\n', at);
    if (lineEnd < 0) return std::nullopt;
    const QString body = text.mid(lineEnd + 1);
    if (body.trimmed().isEmpty()) return std::nullopt;
    return SearchScorer::snippet(query, body, kSnippetRadius);
}

std::vector<SearchResult> search(const QString& query, const SearchSources& in, NotchViewModel* model,
                                 int limitPerGroup, const QSet<SearchGroup>& groups) {
    const QString term = trimmed(query);
    if (term.isEmpty()) return {};
    const SearchScorer::Query prepared = SearchScorer::prepare(term);
    if (prepared.isEmpty()) return {};
    SearchFolds& folds = *in.folds;
    const bool turkic = prepared.turkic;
    const Panel panel(model);
    const bool inPanel = model != nullptr;
    AppCommands* commands = in.commands;
    const std::optional<ToolbarServices> toolbar = in.toolbar;

    std::vector<Hit> hits;
    auto score = [&](const SearchScorer::Folded& folded, double bonus, SearchGroup group, Source source,
                     qsizetype index) {
        if (const auto s = SearchScorer::score(prepared, folded)) hits.push_back({*s + bonus, group, source, index});
    };
    qsizetype fixedTexts = 0;
    auto fixed = [&](const QString& text) -> const SearchScorer::Folded& {
        ++fixedTexts;
        return folds.fixed.get(text, text, turkic);
    };

    // 1. Visible modules, in the panel's order.
    std::vector<NotchModule*> modules;
    if (in.modules && in.settings) {
        const AppSettings& s = in.settings->settings();
        modules = in.modules->visible(toList(s.moduleOrder), toList(s.hiddenModules));
        for (std::size_t i = 0; i < modules.size(); ++i)
            score(fixed(QStringLiteral("Abrir ") + modules[i]->title()), 0.5, SearchGroup::commands, Source::module,
                  qsizetype(i));
    }
    // 2. Every tool, whatever the settings enable: matched on its short title and detail, shown by
    // its detail.
    for (std::size_t i = 0; i < allContextTools.size(); ++i) {
        const ContextTool tool = allContextTools[i];
        score(fixed(title(tool) + u' ' + detail(tool)), 0, SearchGroup::commands, Source::tool, qsizetype(i));
    }
    // 3. The settings window.
    score(fixed(QStringLiteral("Ajustes preferências configurações")), 0, SearchGroup::commands, Source::settings, 0);

    // 4 and 5. The front application's keys, then its menu commands; an identifier seen once
    // (matched or not) hides every later one.
    QString appName;
    std::vector<ProfileItem> appItems;
    std::vector<const MenuCommand*> menuCommands;
    qsizetype appTexts = 0;
    if (in.settings && in.context && in.profiles) {
        if (const auto context = currentSmartContext(in.settings->settings(), *in.context, *in.profiles)) {
            QSet<QString> seen;
            appName = context->app.name;
            appItems = context->profile.allItems();
            appItems.insert(appItems.end(), context->learned.begin(), context->learned.end());
            for (std::size_t i = 0; i < appItems.size(); ++i) {
                const ProfileItem& item = appItems[i];
                if (seen.contains(item.id)) continue;
                seen.insert(item.id);
                ++appTexts;
                score(folds.appTexts.get(item.title, item.title, turkic), 0.3, SearchGroup::currentApp,
                      Source::appItem, qsizetype(i));
            }
            if (in.menus) {
                const auto found = in.menus->commands().find(context->app.bundleID);
                if (found != in.menus->commands().end()) {
                    for (const MenuCommand& command : found->second) {
                        if (!command.isEnabled) continue;
                        const QString id = ProfileItem::makeID(ProfileAction::menu(command.path));
                        if (seen.contains(id)) continue;
                        seen.insert(id);
                        ++appTexts;
                        const QString title = command.title();
                        menuCommands.push_back(&command);
                        score(folds.appTexts.get(title, title, turkic), 0, SearchGroup::currentApp,
                              Source::menuCommand, qsizetype(menuCommands.size() - 1));
                    }
                }
            }
        }
    }
    // 6 and 7. Notes and tasks.
    if (in.notes) {
        const QList<Note>& notes = in.notes->notes();
        for (qsizetype i = 0; i < notes.size(); ++i)
            score(in.notes->searchFolded(notes[i], turkic), 0, SearchGroup::notes, Source::note, i);
        const QList<TaskItem>& tasks = in.notes->tasks();
        for (qsizetype i = 0; i < tasks.size(); ++i)
            score(folds.tasks.get(tasks[i].id, tasks[i].title, turkic), 0, SearchGroup::tasks, Source::task, i);
        folds.tasks.prune(tasks.size());
    }
    // 8. Clips, newest first.
    if (in.clipboard) {
        const QList<ClipItem>& clips = in.clipboard->items();
        for (qsizetype i = 0; i < clips.size(); ++i)
            score(folds.clips.get(clips[i].id, [&] { return clips[i].searchableText(); },
                                  FoldStamp{clips[i].signature, clips[i].sourceAppName.value_or(QString())}, turkic),
                  0, SearchGroup::clipboard, Source::clip, i);
        folds.clips.prune(clips.size());
    }
    // 9. Shelf items.
    if (in.shelf) {
        const QList<ShelfItem>& items = in.shelf->items();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const ShelfItem& item = items[i];
            score(folds.shelf.get(item.id, [&] { return item.name + u' ' + item.group.value_or(QString()); },
                                  FoldStamp{item.name, item.group.value_or(QString())}, turkic),
                  0, SearchGroup::shelf, Source::shelf, i);
        }
        folds.shelf.prune(items.size());
    }
    // 10. Captures, newest first.
    if (in.captures) {
        const QList<CaptureItem>& items = in.captures->items();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const CaptureItem& item = items[i];
            score(folds.captures.get(item.id,
                                     [&] { return item.fileName() + u' ' + item.recognizedText.value_or(QString()); },
                                     FoldStamp{item.path, item.recognizedText.value_or(QString())}, turkic),
                  0, SearchGroup::captures, Source::capture, i);
        }
        folds.captures.prune(items.size());
    }
    folds.fixed.prune(fixedTexts);
    folds.appTexts.prune(appTexts);

    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.score > b.score; });
    std::map<int, std::vector<const Hit*>> buckets;
    if (limitPerGroup > 0) {
        for (const Hit& hit : hits) {
            if (!groups.contains(hit.group)) continue;
            auto& bucket = buckets[searchgroup::rawValue(hit.group)];
            if (int(bucket.size()) < limitPerGroup) bucket.push_back(&hit);
        }
    }
    std::vector<const std::vector<const Hit*>*> ordered;
    for (const auto& [raw, bucket] : buckets) ordered.push_back(&bucket);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->front()->score > b->front()->score; });

    // The kept rows, built with what they show and do.
    auto build = [&](const Hit& hit) -> SearchResult {
        const qsizetype i = hit.index;
        switch (hit.source) {
        case Source::module: {
            NotchModule* module = modules[std::size_t(i)];
            return {QStringLiteral("module.") + module->id(), SearchGroup::commands, module->symbol(),
                    QStringLiteral("Abrir ") + module->title(), std::nullopt, hit.score,
                    openModuleAction(module->id(), panel, commands, inPanel), std::nullopt};
        }
        case Source::tool: {
            const ContextTool tool = allContextTools[std::size_t(i)];
            return {QStringLiteral("tool.") + json::toRawQString(tool), SearchGroup::commands, symbol(tool), detail(tool),
                    std::nullopt, hit.score,
                    [tool, panel, inPanel, toolbar] {
                        if (inPanel && panel) panel->setSearching(false);
                        if (toolbar) ContextActions::perform(tool, *toolbar, panel.data());
                    },
                    std::nullopt};
        }
        case Source::settings:
            return {QStringLiteral("settings"), SearchGroup::commands, QStringLiteral("gearshape"),
                    QStringLiteral("Ajustes do Velto Deck"), std::nullopt, hit.score,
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
                const MenuCommand& command = *menuCommands[std::size_t(i)];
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
                        if (toolbar) SmartActions::perform(item, *toolbar, nullptr);
                    },
                    std::nullopt};
        }
        case Source::note: {
            const Note& note = in.notes->notes()[i];
            const QString title = note.title().isEmpty() ? QStringLiteral("Nota sem título") : note.title();
            return {QStringLiteral("note.") + note.id.toString(QUuid::WithoutBraces).toUpper(), SearchGroup::notes,
                    QStringLiteral("note.text"), title, noteSubtitle(note, term), hit.score,
                    openModuleAction(QStringLiteral("notes"), panel, commands, inPanel), note.text};
        }
        case Source::task: {
            const TaskItem& task = in.notes->tasks()[i];
            return {QStringLiteral("task.") + task.id.toString(QUuid::WithoutBraces).toUpper(), SearchGroup::tasks,
                    task.isDone ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), task.title,
                    task.due ? std::optional(dueText(*task.due)) : std::nullopt, hit.score,
                    openModuleAction(QStringLiteral("notes"), panel, commands, inPanel), task.title};
        }
        case Source::clip: {
            const ClipItem item = in.clipboard->items()[i];
            ClipboardMonitor* monitor = in.clipboardMonitor;
            ActivityCenter* activity = in.activity;
            Clock* clock = in.clock;
            return {QStringLiteral("clip.") + item.id.toString(QUuid::WithoutBraces).toUpper(), SearchGroup::clipboard,
                    clipSymbol(item.kind), clipDisplay(item).left(kTitleChars), item.sourceAppName, hit.score,
                    [item, monitor, activity, clock, panel] {
                        if (monitor) monitor->copy(item);
                        if (activity && clock)
                            activity->post(ActivityEvent::make(*clock, QStringLiteral("doc.on.clipboard.fill"),
                                                               QStringLiteral("Copiado"), FeedbackStyle::success,
                                                               kSource),
                                           ActivityCenter::Presentation::transientOnly);
                        dismiss(panel);
                    },
                    item.text};
        }
        case Source::shelf: {
            ShelfStore* shelf = in.shelf;
            Workspace* workspace = in.workspace;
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
            const CaptureItem& item = in.captures->items()[i];
            Workspace* workspace = in.workspace;
            std::optional<QString> subtitle;
            if (item.recognizedText) subtitle = SearchScorer::snippet(term, *item.recognizedText, kSnippetRadius);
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
    for (const auto* bucket : ordered)
        for (const Hit* hit : *bucket) results.push_back(build(*hit));
    return results;
}

}  // namespace velto::SearchEngine
