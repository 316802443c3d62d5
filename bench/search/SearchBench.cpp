// The search engine over 10,000 items held as the application holds them: notes, tasks and shelf
// items, the clipboard at its largest setting (1,000), captures at their store's limit (60) and
// the front application's menu commands at the most the menu reader keeps (1,500), read from an
// in-memory accessibility tree; the median of each one- to three-word query, beside
// `fzf --filter` over the same strings (one process per query, start included). Goal: a median
// under 2 ms per query.
//
// Usage: bench_search <scratch folder> (run with QT_QPA_PLATFORM=offscreen).

#include "../BenchTiming.h"

#include "app/AppServices.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/files/CaptureStore.h"
#include "core/files/ShelfStore.h"
#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryAccessibility.h"
#include "platform/memory/MemoryWindowList.h"
#include "support/MemoryPlatform.h"
#include "system/context/ContextService.h"
#include "system/context/MenuBarService.h"
#include "ui/search/SearchEngine.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <cstdio>

using namespace velto;

namespace {

constexpr int kRuns = 21;
constexpr qint64 kEditor = 5151;
const QString kEditorID = QStringLiteral("org.gnome.TextEditor");

// The clipboard's largest item limit among the settings' choices, the captures store's own limit
// and the most menu commands the reader keeps; notes, tasks and shelf items fill the rest.
constexpr int kClips = 1000;
constexpr int kCaptures = CaptureStore::limit;
constexpr int kMenus = 15;
constexpr int kMenuItems = 100;
constexpr int kNotes = 3000;
constexpr int kTasks = 2500;
constexpr int kItems = 10000;

const char* const kWords[] = {"reunião", "projeto", "relatório", "orçamento", "viagem", "cliente", "entrega",
                              "revisão", "contrato", "planilha", "apresentação", "lista", "compras", "ideias",
                              "código", "senha", "endereço", "telefone", "agenda", "ação"};

QString phrase(int i, int words) {
    QStringList out;
    for (int w = 0; w < words; ++w) out.append(QString::fromUtf8(kWords[(i * 7 + w * 3) % 20]));
    out.append(QString::number(i));
    return out.join(QLatin1Char(' '));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    test::MemoryPlatform platform;
    AppServices services(AppPaths(scratch + QStringLiteral("/support"), scratch + QStringLiteral("/caches"),
                                  scratch + QStringLiteral("/tmp")),
                         DataProtectionStatus::disabled(), clock, platform.take());
    QByteArray lines;
    auto line = [&](const QString& text) { lines += QString(text).replace(u'\n', u' ').toUtf8() + '\n'; };

    // The front application's menus, read by the menu reader as from a real application.
    auto& a11y = *platform.accessibility;
    const auto editor = a11y.addApplication(kEditor, kEditorID);
    const auto frame = a11y.add(editor, accessible::frame, "Editor");
    const auto bar = a11y.add(frame, accessible::menuBar, "");
    for (int m = 0; m < kMenus; ++m) {
        const auto menu = a11y.add(bar, accessible::menu, QStringLiteral("Menu %1").arg(m));
        for (int i = 0; i < kMenuItems; ++i) {
            const QString title = phrase(m * kMenuItems + i, 2);
            const auto item = a11y.add(menu, accessible::menuItem, title);
            a11y.edit(item, [](MemoryAccessibility::Node& n) { n.actions = QStringList{QStringLiteral("click")}; });
            line(title);
        }
    }
    WindowInfo window;
    window.id = 1, window.pid = kEditor, window.applicationID = kEditorID, window.isViewable = true;
    window.title = QStringLiteral("Editor");
    platform.windows->setWindows({window});
    platform.windows->activate(1);
    services.context().start();
    services.menus().refresh(kEditor, kEditorID);
    std::size_t menuCommands = 0;
    if (!QTest::qWaitFor(
            [&] {
                platform.accessibility->waitForIdle();
                const auto found = services.menus().commands().find(kEditorID);
                menuCommands = found == services.menus().commands().end() ? 0 : found->second.size();
                return menuCommands == std::size_t(kMenus * kMenuItems);
            },
            60000)) {
        std::fprintf(stderr, "the menu reader kept %zu commands\n", menuCommands);
        return 1;
    }

    NotesStore& notes = services.notes();
    for (int i = 0; i < kNotes; ++i) {
        const QString text = phrase(i, 3) + QStringLiteral("\n") + phrase(i + 1, 12) + QStringLiteral("\n") + phrase(i + 2, 12);
        notes.createNote(text);
        line(text);
    }
    for (int i = 0; i < kTasks; ++i) {
        const QString title = phrase(i, 2);
        notes.addTask(title, std::nullopt);
        line(title);
    }
    ClipboardStore& clips = services.clipboard();
    clips.setMaxItems(kClips);
    for (int i = 0; i < kClips; ++i) {
        clock.advance(1);
        const QString text = phrase(i, 5);
        clips.add(ClipItem::make(ClipKind::text, text, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Editor"),
                                 std::nullopt, "s:" + text, clock.now()));
        line(text + QStringLiteral(" Editor"));
    }
    CaptureStore& captures = services.captures();
    for (int i = 0; i < kCaptures; ++i) {
        CaptureItem item(CaptureItem::Kind::screenshot, scratch + QStringLiteral("/captura %1.png").arg(i), clock.now());
        captures.add(item);
        captures.setRecognizedText(phrase(i, 8), item.id);
        line(QStringLiteral("captura %1.png ").arg(i) + phrase(i, 8));
    }
    const int shelfItems = kItems - kNotes - kTasks - kClips - kCaptures - kMenus * kMenuItems;
    ShelfStore& shelf = services.shelf();
    for (int i = 0; i < shelfItems; ++i) {
        const QString text = phrase(i, 2);
        shelf.addText(text, QStringLiteral("Trabalho"));
        line(text + QStringLiteral(" Trabalho"));
    }
    const qsizetype items = notes.notes().size() + notes.tasks().size() + clips.items().size() + shelf.items().size() +
                            captures.items().size() + qsizetype(menuCommands);
    if (items != kItems) {
        std::fprintf(stderr, "the stores hold %lld items, not %d\n", static_cast<long long>(items), kItems);
        return 1;
    }
    const QString list = scratch + QStringLiteral("/items.txt");
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size()) return 1;
    file.close();

    SearchEngine& engine = services.searchEngine();
    const QStringList queries = {QStringLiteral("reuniao"), QStringLiteral("projeto entrega"),
                                 QStringLiteral("relatorio acao 1234")};
    engine.search(queries.front(), nullptr, 5, SearchEngine::everyGroup());  // folds once, as the app's first search
    // `before` runs untimed ahead of each search (a store's change).
    auto measure = [&](const QString& query, const QString& label, const std::function<void()>& before) {
        std::size_t rows = 0;
        auto ours = [&] { rows = engine.search(query, nullptr, 5, SearchEngine::everyGroup()).size(); };
        auto theirs = [&] {
            QProcess fzf;
            fzf.setStandardInputFile(list);
            fzf.setStandardOutputFile(QProcess::nullDevice());
            fzf.start(QStringLiteral("fzf"), {QStringLiteral("--filter"), query});
            fzf.waitForFinished(60000);
        };
        const auto [a, b] = bench::medians(kRuns, ours, theirs, before);
        const QByteArray what = QStringLiteral("search \"%1\" over %2 items%3").arg(query).arg(items).arg(label).toUtf8();
        bench::report(what.constData(), a, b, "fzf --filter", 1.0);
        std::printf("  median %.3f ms (goal <= 2 ms)%s; %zu rows\n", a * 1000, a * 1000 <= 2 ? "" : "  ABOVE GOAL", rows);
    };
    for (const QString& query : queries) measure(query, QString(), [] {});
    // A note edited before each search: the notes' block is made again first, as after a change
    // while the search is open.
    const QUuid edited = notes.notes().front().id;
    int edits = 0;
    measure(queries.front(), QStringLiteral(", one note edited before each"),
            [&] { notes.updateNote(edited, phrase(++edits, 3)); });
    return 0;
}
