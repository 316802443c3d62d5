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

struct Collector {
    const SearchScorer::Query& query;
    std::vector<SearchResult> rows;

    // Scores `folded` and adds the row with the source's bonus when it matches.
    void add(const SearchScorer::Folded& folded, double bonus, SearchResult row) {
        const auto score = SearchScorer::score(query, folded);
        if (!score) return;
        row.score = *score + bonus;
        rows.push_back(std::move(row));
    }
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
    Collector out{prepared, {}};
    const Panel panel(model);
    const bool inPanel = model != nullptr;
    AppCommands* commands = in.commands;
    const std::optional<ToolbarServices> toolbar = in.toolbar;

    // 1. Visible modules, in the panel's order.
    if (in.modules && in.settings) {
        const AppSettings& s = in.settings->settings();
        for (NotchModule* module : in.modules->visible(toList(s.moduleOrder), toList(s.hiddenModules))) {
            const QString text = QStringLiteral("Abrir ") + module->title();
            out.add(folds.fixed.get(text, text, turkic), 0.5,
                    {QStringLiteral("module.") + module->id(), SearchGroup::commands, module->symbol(), text,
                     std::nullopt, 0, openModuleAction(module->id(), panel, commands, inPanel), std::nullopt});
        }
    }
    // 2. Every tool, whatever the settings enable: matched on its short title and detail, shown by
    // its detail.
    for (ContextTool tool : allContextTools) {
        const QString text = title(tool) + u' ' + detail(tool);
        out.add(folds.fixed.get(text, text, turkic), 0,
                {QStringLiteral("tool.") + json::toRawQString(tool), SearchGroup::commands,
                 symbol(tool), detail(tool), std::nullopt, 0,
                 [tool, panel, inPanel, toolbar] {
                     if (inPanel && panel) panel->setSearching(false);
                     if (toolbar) ContextActions::perform(tool, *toolbar, panel.data());
                 },
                 std::nullopt});
    }
    // 3. The settings window.
    {
        const QString text = QStringLiteral("Ajustes preferências configurações");
        out.add(folds.fixed.get(text, text, turkic), 0,
                {QStringLiteral("settings"), SearchGroup::commands, QStringLiteral("gearshape"),
                 QStringLiteral("Ajustes do Velto Deck"), std::nullopt, 0,
                 [panel, commands] {
                     dismiss(panel);
                     if (commands) commands->openSettings(std::nullopt);
                 },
                 std::nullopt});
    }
    // 4 and 5. The front application's keys, then its menu commands; an identifier seen once
    // (matched or not) hides every later one.
    if (in.settings && in.context && in.profiles) {
        if (const auto context = currentSmartContext(in.settings->settings(), *in.context, *in.profiles)) {
            QSet<QString> seen;
            const QString appName = context->app.name;
            auto addItem = [&](const ProfileItem& item, double bonus, const QString& idPrefix,
                               std::optional<QString> subtitle) {
                if (seen.contains(item.id)) return;
                seen.insert(item.id);
                out.add(SearchScorer::fold(item.title, turkic), bonus,
                        {idPrefix + item.id, SearchGroup::currentApp, item.symbol, item.title, std::move(subtitle), 0,
                         [item, panel, toolbar] {
                             dismiss(panel);
                             if (toolbar) SmartActions::perform(item, *toolbar, nullptr);
                         },
                         std::nullopt});
            };
            std::vector<ProfileItem> items = context->profile.allItems();
            items.insert(items.end(), context->learned.begin(), context->learned.end());
            for (const ProfileItem& item : items) {
                QString subtitle = appName;
                if (const Shortcut* shortcut = item.action.asShortcut())
                    subtitle += QStringLiteral(" · ") + shortcut->display();
                addItem(item, 0.3, QStringLiteral("app."), subtitle);
            }
            if (in.menus) {
                const auto found = in.menus->commands().find(context->app.bundleID);
                if (found != in.menus->commands().end()) {
                    for (const MenuCommand& command : found->second) {
                        if (!command.isEnabled) continue;
                        const ProfileItem item(std::nullopt, command.title(), QStringLiteral("filemenu.and.selection"),
                                               ProfileAction::menu(command.path));
                        QString subtitle = command.location();
                        if (command.shortcut) subtitle += QStringLiteral(" · ") + command.shortcut->display();
                        addItem(item, 0, QStringLiteral("menu."), subtitle);
                    }
                }
            }
        }
    }
    // 6. Notes.
    if (in.notes) {
        for (const Note& note : in.notes->notes()) {
            const QString title = note.title().isEmpty() ? QStringLiteral("Nota sem título") : note.title();
            const auto score = SearchScorer::score(prepared, in.notes->searchFolded(note, turkic));
            if (!score) continue;
            out.rows.push_back({QStringLiteral("note.") + note.id.toString(QUuid::WithoutBraces).toUpper(),
                                SearchGroup::notes, QStringLiteral("note.text"), title, noteSubtitle(note, term),
                                *score, openModuleAction(QStringLiteral("notes"), panel, commands, inPanel), note.text});
        }
        // 7. Tasks.
        for (const TaskItem& task : in.notes->tasks()) {
            out.add(folds.tasks.get(task.id, task.title, turkic), 0,
                    {QStringLiteral("task.") + task.id.toString(QUuid::WithoutBraces).toUpper(), SearchGroup::tasks,
                     task.isDone ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), task.title,
                     task.due ? std::optional(dueText(*task.due)) : std::nullopt, 0,
                     openModuleAction(QStringLiteral("notes"), panel, commands, inPanel), task.title});
        }
        folds.tasks.prune(in.notes->tasks().size());
    }
    // 8. Clips, newest first.
    if (in.clipboard) {
        ClipboardMonitor* monitor = in.clipboardMonitor;
        ActivityCenter* activity = in.activity;
        Clock* clock = in.clock;
        for (const ClipItem& item : in.clipboard->items()) {
            out.add(folds.clips.get(item.id, item.searchableText(), turkic), 0,
                    {QStringLiteral("clip.") + item.id.toString(QUuid::WithoutBraces).toUpper(), SearchGroup::clipboard,
                     clipSymbol(item.kind), clipDisplay(item).left(kTitleChars), item.sourceAppName, 0,
                     [item, monitor, activity, clock, panel] {
                         if (monitor) monitor->copy(item);
                         if (activity && clock)
                             activity->post(ActivityEvent::make(*clock, QStringLiteral("doc.on.clipboard.fill"),
                                                                QStringLiteral("Copiado"), FeedbackStyle::success,
                                                                kSource),
                                            ActivityCenter::Presentation::transientOnly);
                         dismiss(panel);
                     },
                     item.text});
        }
        folds.clips.prune(in.clipboard->items().size());
    }
    // 9. Shelf items.
    if (in.shelf) {
        ShelfStore* shelf = in.shelf;
        Workspace* workspace = in.workspace;
        for (const ShelfItem& item : shelf->items()) {
            const QString text = item.name + u' ' + item.group.value_or(QString());
            const auto score = SearchScorer::score(prepared, folds.shelf.get(item.id, text, turkic));
            if (!score) continue;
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
            out.rows.push_back({QStringLiteral("shelf.") + item.id.toString(QUuid::WithoutBraces).toUpper(),
                                SearchGroup::shelf, symbol, item.name, item.group, *score, std::move(open), copy});
        }
        folds.shelf.prune(shelf->items().size());
    }
    // 10. Captures, newest first.
    if (in.captures) {
        Workspace* workspace = in.workspace;
        for (const CaptureItem& item : in.captures->items()) {
            const QString name = item.fileName();
            const QString text = name + u' ' + item.recognizedText.value_or(QString());
            std::optional<QString> subtitle;
            if (item.recognizedText) subtitle = SearchScorer::snippet(term, *item.recognizedText, kSnippetRadius);
            out.add(folds.captures.get(item.id, text, turkic), 0,
                    {QStringLiteral("capture.") + item.id.toString(QUuid::WithoutBraces).toUpper(),
                     SearchGroup::captures,
                     item.kind == CaptureItem::Kind::recording ? QStringLiteral("video") : QStringLiteral("photo"),
                     name, subtitle, 0,
                     [url = item.url(), workspace] {
                         if (workspace) workspace->open(url);
                     },
                     item.recognizedText});
        }
        folds.captures.prune(in.captures->items().size());
    }
    folds.fixed.prune(64);

    std::stable_sort(out.rows.begin(), out.rows.end(),
                     [](const SearchResult& a, const SearchResult& b) { return a.score > b.score; });
    std::map<int, std::vector<SearchResult>> buckets;
    if (limitPerGroup > 0) {
        for (SearchResult& row : out.rows) {
            if (!groups.contains(row.group)) continue;
            auto& bucket = buckets[searchgroup::rawValue(row.group)];
            if (int(bucket.size()) < limitPerGroup) bucket.push_back(std::move(row));
        }
    }
    std::vector<std::vector<SearchResult>*> ordered;
    for (auto& [raw, bucket] : buckets) ordered.push_back(&bucket);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->front().score > b->front().score; });
    std::vector<SearchResult> results;
    for (auto* bucket : ordered)
        for (SearchResult& row : *bucket) results.push_back(std::move(row));
    return results;
}

}  // namespace velto::SearchEngine
