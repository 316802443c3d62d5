// The search engine over the stores in memory: which sources answer a query, their
// bonuses, the per-group limit and the order of the groups, the front application's keys and
// menu commands, the rows' texts, and where choosing a row leads.

#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/context/ProfileStore.h"
#include "core/files/CaptureStore.h"
#include "core/files/ShelfStore.h"
#include "core/notes/NotesStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "support/FakeModule.h"
#include "support/MemoryPlatform.h"
#include "support/NotchWorld.h"
#include "support/RecordingCommands.h"
#include "SearchWorld.h"
#include "support/TestEnvironment.h"
#include "system/context/ContextService.h"
#include "system/context/MenuBarService.h"
#include "ui/notch/ModuleRegistry.h"
#include "core/geometry/NotchGeometry.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/search/SearchEngine.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

constexpr qint64 kEditor = 5151;
const QString kEditorID = QStringLiteral("org.gnome.TextEditor");

class SearchEngineTest : public test::SearchWorld {
protected:
    void SetUp() override {
        SearchWorld::SetUp();
        for (const auto& [id, title] : std::vector<std::pair<QString, QString>>{{"home", "Início"},
                                                                                 {"notes", "Notas"},
                                                                                 {"clipboard", "Clipboard"},
                                                                                 {"shelf", "Prateleira"},
                                                                                 {"mail", "E-mail"},
                                                                                 {"timers", "Timers"},
                                                                                 {"captures", "Capturas"}})
            services->modules().registerModule(std::make_unique<test::FakeModule>(id, "square", title));
        services->settings().update([](AppSettings& s) { s.hiddenModules = {QStringLiteral("mail")}; });
    }

    std::vector<SearchResult> search(const QString& query, NotchViewModel* model = nullptr, int limit = 5,
                                     QSet<SearchGroup> groups = SearchEngine::everyGroup()) {
        return engine->search(query, model, limit, groups);
    }

    // A text editor in front whose menu bar holds Arquivo › Salvar and Arquivo › Salvar como.
    void editorInFront() {
        auto& a11y = *platform.accessibility;
        const auto app = a11y.addApplication(kEditor, kEditorID);
        const auto frame = a11y.add(app, accessible::frame, "Editor");
        const auto bar = a11y.add(frame, accessible::menuBar, "");
        const auto file = a11y.add(bar, accessible::menu, "Arquivo");
        for (const char* title : {"Salvar", "Salvar como"}) {
            const auto item = a11y.add(file, accessible::menuItem, title);
            a11y.edit(item, [](MemoryAccessibility::Node& n) { n.actions = QStringList{"click"}; });
            menuItems.push_back(item);
        }
        WindowInfo editor;
        editor.id = 1, editor.pid = kEditor, editor.applicationID = kEditorID, editor.isViewable = true;
        editor.title = "Editor";
        platform.windows->setWindows({editor});
        platform.windows->activate(1);
        services->context().start();
        services->menus().refresh(kEditor, kEditorID);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            platform.accessibility->waitForIdle();
            const auto found = services->menus().commands().find(kEditorID);
            return found != services->menus().commands().end() && found->second.size() == 2;
        }, 5000));
    }

    std::vector<AccessibleElement> menuItems;  // the editor's, in order

    static std::vector<QString> ids(const std::vector<SearchResult>& rows) {
        std::vector<QString> out;
        for (const SearchResult& row : rows) out.push_back(row.id);
        return out;
    }
    static const SearchResult* find(const std::vector<SearchResult>& rows, const QString& id) {
        for (const SearchResult& row : rows)
            if (row.id == id) return &row;
        return nullptr;
    }
    static QString key(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

    void addClip(std::optional<QString> text, ClipKind kind = ClipKind::text,
                 std::optional<QList<QUrl>> files = std::nullopt,
                 std::optional<QString> source = QStringLiteral("Editor")) {
        clock.advance(1);
        services->clipboard().add(ClipItem::make(kind, text, std::nullopt, std::nullopt, files,
                                                 source, std::nullopt,
                                                 "s:" + text.value_or(QString::number(clock.now().toSecsSinceEpoch())),
                                                 clock.now()));
    }
};

TEST_F(SearchEngineTest, OpeningWordsListVisibleModulesShortestFirstAndFiveAtMost) {
    const auto rows = search(QStringLiteral("abrir"));
    std::vector<QString> commandsGroup;
    for (const SearchResult& row : rows)
        if (row.group == SearchGroup::commands) commandsGroup.push_back(row.id);
    // Títles of 11, 12, 12, 14 and 15 characters; the two of 12 keep the panel's order; the hidden
    // module is never listed and Prateleira (16) is the sixth.
    EXPECT_EQ(commandsGroup, (std::vector<QString>{"module.notes", "module.home", "module.timers", "module.captures",
                                                   "module.clipboard"}));
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front().score, 4.0 + 1.0 + 0.5 + (1 - 11.0 / 500), 1e-9);
    EXPECT_EQ(rows.front().title, "Abrir Notas");
    EXPECT_FALSE(rows.front().subtitle);
    EXPECT_FALSE(rows.front().copyText);
}

TEST_F(SearchEngineTest, BlankQueriesAndEmptyAsksFindNothing) {
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t \t")})
        EXPECT_TRUE(search(blank).empty());
    EXPECT_TRUE(search(QStringLiteral("nota"), nullptr, 0).empty());
    EXPECT_TRUE(search(QStringLiteral("nota"), nullptr, 5, {}).empty());
}

TEST_F(SearchEngineTest, GroupsKeepTheirLimitAndComeOrderedByTheirBest) {
    for (int i = 0; i < 6; ++i) services->notes().createNote(QStringLiteral("Projeto %1\ncorpo").arg(i));
    services->notes().addTask(QStringLiteral("rever o projeto"), std::nullopt);
    addClip(QStringLiteral("Projeto"), ClipKind::text, std::nullopt, std::nullopt);
    const auto rows = search(QStringLiteral("projeto"));
    std::vector<SearchGroup> groups;
    for (const SearchResult& row : rows) groups.push_back(row.group);
    // The clip is the whole text (7.986), the notes start with the word (~5.97), the task has it
    // after a space (~3.9): a sixth note is dropped though it beats the task.
    EXPECT_EQ(groups, (std::vector<SearchGroup>{SearchGroup::clipboard, SearchGroup::notes, SearchGroup::notes,
                                                SearchGroup::notes, SearchGroup::notes, SearchGroup::notes,
                                                SearchGroup::tasks}));
    EXPECT_NEAR(rows.front().score, 7.0 + (1 - 7.0 / 500), 1e-9);
    EXPECT_EQ(rows[1].title, "Projeto 0");  // equal scores keep the stored order

    // Only the asked groups, each with its own limit.
    const auto onlyTasks = search(QStringLiteral("projeto"), nullptr, 5, {SearchGroup::tasks});
    EXPECT_EQ(ids(onlyTasks), std::vector<QString>{"task." + key(services->notes().tasks().front().id)});
}

TEST_F(SearchEngineTest, FrontApplicationKeysWinByTheirBonusAndHideTheirMenuCommands) {
    services->profiles().recordMenuUse({QStringLiteral("Arquivo"), QStringLiteral("Salvar")}, kEditorID);
    editorInFront();
    services->notes().createNote(QStringLiteral("Salvar"));
    const auto rows = search(QStringLiteral("salvar"));
    const SearchResult* learned = find(rows, QStringLiteral("app.m:Arquivo›Salvar"));
    const SearchResult* note = find(rows, "note." + key(services->notes().notes().front().id));
    ASSERT_TRUE(learned && note);
    EXPECT_NEAR(learned->score - note->score, 0.3, 1e-9);
    EXPECT_EQ(learned->group, SearchGroup::currentApp);
    ASSERT_TRUE(services->context().frontApp());
    EXPECT_EQ(learned->subtitle, services->context().frontApp()->name);
    // The live command of the learned path is dropped; the other one is listed with its place.
    EXPECT_FALSE(find(rows, QStringLiteral("menu.m:Arquivo›Salvar")));
    const SearchResult* saveAs = find(rows, QStringLiteral("menu.m:Arquivo›Salvar como"));
    ASSERT_TRUE(saveAs);
    EXPECT_EQ(saveAs->subtitle, std::optional<QString>("Arquivo"));
    EXPECT_EQ(saveAs->symbol, "filemenu.and.selection");

    // The learned item hides the command even when only the command would match.
    EXPECT_FALSE(find(search(QStringLiteral("salvar como")), QStringLiteral("menu.m:Arquivo›Salvar")));

    for (const auto& off : std::vector<std::function<void(AppSettings&)>>{
             [](AppSettings& s) { s.dazezAdezuEnabled = false; },
             [](AppSettings& s) { s.dazezAdezuEnabled = true, s.dazezAdezuIgnoredApps = {kEditorID}; }}) {
        services->settings().update(off);
        for (const SearchResult& row : search(QStringLiteral("salvar")))
            EXPECT_NE(row.group, SearchGroup::currentApp) << qPrintable(row.id);
    }
}

// The menu commands' identifiers and folded titles are kept between searches: a new read of the
// menus is found by its new titles only.
TEST_F(SearchEngineTest, KeptMenuCommandsFollowANewRead) {
    editorInFront();
    EXPECT_TRUE(find(search(QStringLiteral("salvar como")), QStringLiteral("menu.m:Arquivo›Salvar como")));
    platform.accessibility->edit(menuItems.at(1), [](MemoryAccessibility::Node& n) { n.name = "Exportar PDF"; });
    services->menus().refresh(kEditor, kEditorID);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        platform.accessibility->waitForIdle();
        const auto& list = services->menus().commands().at(kEditorID);
        return std::any_of(list.begin(), list.end(), [](const MenuCommand& c) { return c.title() == "Exportar PDF"; });
    }, 5000));
    EXPECT_TRUE(search(QStringLiteral("salvar como"), nullptr, 5, {SearchGroup::currentApp}).empty());
    const auto rows = search(QStringLiteral("exportar pdf"), nullptr, 5, {SearchGroup::currentApp});
    ASSERT_EQ(ids(rows), std::vector<QString>{QStringLiteral("menu.m:Arquivo›Exportar PDF")});
    EXPECT_EQ(rows.front().title, "Exportar PDF");
}

TEST_F(SearchEngineTest, RowsShowTheirItemsAsTheStoresHoldThem) {
    services->notes().createNote(QStringLiteral("Ata única"));
    services->notes().createNote(QStringLiteral("\n\nAta da reunião\nprimeiro item\nsegundo"));
    services->notes().addTask(QStringLiteral("Ata pronta"), std::nullopt);
    const auto done = services->notes().addTask(QStringLiteral("Ata enviada"), clock.now().addDays(1));
    services->notes().toggleTask(done->id);
    addClip(std::nullopt, ClipKind::image);
    addClip(std::nullopt, ClipKind::files,
            QList<QUrl>{QUrl::fromLocalFile("/tmp/ata.pdf"), QUrl::fromLocalFile("/tmp/ata.odt")});
    addClip(QStringLiteral("ata\n") + QString(200, u'x'));

    const auto rows = search(QStringLiteral("ata"), nullptr, 10);
    auto row = [&](const QString& title) -> const SearchResult* {
        for (const SearchResult& r : rows)
            if (r.title == title) return &r;
        ADD_FAILURE() << "no row " << qPrintable(title);
        return nullptr;
    };
    if (const auto* single = row("Ata única")) EXPECT_FALSE(single->subtitle);
    if (const auto* meeting = row("Ata da reunião")) {
        EXPECT_EQ(meeting->subtitle, std::optional<QString>("primeiro item segundo"));
        EXPECT_EQ(meeting->symbol, "note.text");
    }
    if (const auto* open = row("Ata pronta")) {
        EXPECT_EQ(open->symbol, "circle");
        EXPECT_FALSE(open->subtitle);
    }
    if (const auto* sent = row("Ata enviada")) {
        EXPECT_EQ(sent->symbol, "checkmark.circle.fill");
        EXPECT_TRUE(sent->subtitle);
    }
    if (const auto* files = row("ata.pdf, ata.odt")) EXPECT_FALSE(files->copyText);
    if (const auto* text = row((QStringLiteral("ata ") + QString(200, u'x')).left(120))) {
        EXPECT_EQ(text->copyText, QStringLiteral("ata\n") + QString(200, u'x'));
        EXPECT_EQ(text->subtitle, std::optional<QString>("Editor"));
    }
    // An image is matched by its source's name and titled "Imagem".
    const auto images = search(QStringLiteral("editor"), nullptr, 10, {SearchGroup::clipboard});
    EXPECT_TRUE(std::any_of(images.begin(), images.end(), [](const SearchResult& r) { return r.title == "Imagem"; }));
}

// Each store's texts are kept folded between searches and made again when the store changes:
// the next search finds an added item, an edited one by its new text only, none once removed,
// and still the right item after the ones around it moved.
TEST_F(SearchEngineTest, StoreChangesReachTheNextSearch) {
    struct Store {
        const char* name;
        SearchGroup group;
        QString prefix;
        std::function<QUuid(const QString&)> add;
        std::function<void(const QUuid&, const QString&)> edit;  // none: its texts never change
        std::function<void(const QUuid&)> remove;
    };
    int captures = 0;
    const Store stores[] = {
        {"notes", SearchGroup::notes, "note.",
         [&](const QString& text) { return services->notes().createNote(text).id; },
         [&](const QUuid& id, const QString& text) { services->notes().updateNote(id, text); },
         [&](const QUuid& id) { services->notes().deleteNote(id); }},
        {"tasks", SearchGroup::tasks, "task.",
         [&](const QString& text) { return services->notes().addTask(text, std::nullopt)->id; }, nullptr,
         [&](const QUuid& id) { services->notes().deleteTask(id); }},
        {"clips", SearchGroup::clipboard, "clip.",
         [&](const QString& text) {
             addClip(text);
             return services->clipboard().items().front().id;
         },
         nullptr, [&](const QUuid& id) { services->clipboard().remove(id); }},
        {"shelf", SearchGroup::shelf, "shelf.",
         [&](const QString& text) {
             services->shelf().addText(QStringLiteral("solto"), text);
             return services->shelf().items().front().id;
         },
         [&](const QUuid& id, const QString& text) { services->shelf().setGroup(text, {id}); },
         [&](const QUuid& id) { services->shelf().remove(QSet<QUuid>{id}); }},
        {"captures", SearchGroup::captures, "capture.",
         [&](const QString& text) {
             CaptureItem item(CaptureItem::Kind::screenshot, dir.file(QStringLiteral("tela %1.png").arg(++captures)),
                              clock.now());
             services->captures().add(item);
             services->captures().setRecognizedText(text, item.id);
             return item.id;
         },
         [&](const QUuid& id, const QString& text) { services->captures().setRecognizedText(text, id); },
         [&](const QUuid& id) { ASSERT_TRUE(services->captures().remove(id, false)); }},
    };
    for (const Store& store : stores) {
        SCOPED_TRACE(store.name);
        auto found = [&](const QString& query) { return ids(search(query, nullptr, 5, {store.group})); };
        using Ids = std::vector<QString>;
        EXPECT_TRUE(found(QStringLiteral("alfa")).empty());
        const QUuid first = store.add(QStringLiteral("Álfa um"));
        EXPECT_EQ(found(QStringLiteral("alfa")), Ids{store.prefix + key(first)});
        // A second item shifts the first one's place in newest-first stores.
        const QUuid second = store.add(QStringLiteral("bravo dois"));
        EXPECT_EQ(found(QStringLiteral("alfa")), Ids{store.prefix + key(first)});
        EXPECT_EQ(found(QStringLiteral("bravo")), Ids{store.prefix + key(second)});
        QString firstText = QStringLiteral("alfa");
        if (store.edit) {
            store.edit(first, QStringLiteral("Charlie três"));
            EXPECT_TRUE(found(QStringLiteral("alfa")).empty());
            EXPECT_EQ(found(QStringLiteral("charlie tres")), Ids{store.prefix + key(first)});
            firstText = QStringLiteral("charlie");
        }
        store.remove(first);
        EXPECT_TRUE(found(firstText).empty());
        EXPECT_EQ(found(QStringLiteral("bravo")), Ids{store.prefix + key(second)});
        store.remove(second);
        EXPECT_TRUE(found(QStringLiteral("bravo")).empty());
    }
}

TEST_F(SearchEngineTest, ChoosingARowLeadsWhereItsSourceSays) {
    services->notes().createNote(QStringLiteral("Roteiro da viagem"));
    addClip(QStringLiteral("roteiro copiado"));
    services->shelf().addLink(QUrl("https://example.org/roteiro"), QStringLiteral("Viagem"));
    services->shelf().addText(QStringLiteral("roteiro em texto"));
    const QString shot = dir.file("roteiro.png");
    QFile(shot).open(QIODevice::WriteOnly);
    CaptureItem capture(CaptureItem::Kind::screenshot, shot, clock.now());
    services->captures().add(capture);
    services->captures().setRecognizedText(QStringLiteral("mapa do roteiro"), capture.id);

    auto choose = [&](const QString& query, SearchGroup group, NotchViewModel* model = nullptr) {
        const auto rows = search(query, model, 5, {group});
        ASSERT_FALSE(rows.empty()) << qPrintable(query);
        rows.front().open();
    };
    choose(QStringLiteral("roteiro viagem"), SearchGroup::notes);
    choose(QStringLiteral("ajustes"), SearchGroup::commands);
    choose(QStringLiteral("roteiro em"), SearchGroup::shelf);
    EXPECT_EQ(calls, (std::vector<QString>{"module notes", "settings -", "module shelf"}));

    choose(QStringLiteral("roteiro copiado"), SearchGroup::clipboard);
    EXPECT_EQ(platform.pasteboard->text(), std::optional<QString>("roteiro copiado"));
    const auto& feedback = services->activity().feedback();
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->title, "Copiado");
    EXPECT_EQ(feedback->source, "search");
    EXPECT_TRUE(services->activity().history().isEmpty());

    choose(QStringLiteral("example"), SearchGroup::shelf);
    choose(QStringLiteral("mapa"), SearchGroup::captures);
    EXPECT_EQ(platform.workspace->opened,
              (std::vector<QUrl>{QUrl("https://example.org/roteiro"), QUrl::fromLocalFile(shot)}));
    const auto captureRows = search(QStringLiteral("mapa"), nullptr, 5, {SearchGroup::captures});
    ASSERT_EQ(captureRows.size(), 1u);
    EXPECT_EQ(captureRows.front().title, "roteiro.png");
    EXPECT_EQ(captureRows.front().subtitle, std::optional<QString>("mapa do roteiro"));

    // Inside a panel a module row selects the module and leaves the search; a tool leaves the
    // search before it runs.
    // The panel over the same settings and modules as the search.
    test::NotchWorld world;
    NotchDependencies deps =
        world.dependencies(clock, services->settings(), services->modules(), services->activity(), &commands);
    NotchViewModel model(7, NotchGeometry::metrics(test::plainScreen()), deps);
    model.setSearching(true);
    model.setSearchQuery(QStringLiteral("abrir"));
    calls.clear();
    choose(QStringLiteral("abrir notas"), SearchGroup::commands, &model);
    EXPECT_EQ(model.selectedModule()->id(), "notes");
    EXPECT_FALSE(model.isSearching());
    EXPECT_TRUE(calls.empty());
    model.setSearching(true);
    const auto tools = search(QStringLiteral("notas"), &model, 20, {SearchGroup::commands});
    const SearchResult* tool = find(tools, QStringLiteral("tool.notes"));
    ASSERT_TRUE(tool);
    tool->open();
    EXPECT_FALSE(model.isSearching());
    EXPECT_EQ(calls, std::vector<QString>{"module notes"});
}

}  // namespace
