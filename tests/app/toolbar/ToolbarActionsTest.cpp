// The toolbar's keys and tools run against the container's services over the in-memory desktop:
// shortcuts typed into the application in front, menu commands pressed and counted, the notices
// and which of them stay in the history, the tools' modules, the pomodoro, the colour, the ZIP of
// a selection and the next meeting's link.

#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/context/ProfileStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerCenter.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingCommands.h"
#include "support/TestEnvironment.h"
#include "system/calendar/CalendarEvent.h"
#include "system/context/ContextService.h"
#include "system/context/KeystrokeSender.h"
#include "system/context/MenuBarService.h"
#include "platform/memory/MemoryScreenGrabber.h"
#include "ui/context/ColorPicker.h"
#include "ui/context/ContextActions.h"
#include "ui/context/SmartActions.h"
#include "core/settings/SettingsStore.h"
#include "ui/modules/tools/ToolsView.h"

#include <QFile>
#include <QGuiApplication>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

constexpr qint64 kEditor = 5151;
using M = KeyCombo::Modifiers;

class ToolbarActions : public ::testing::Test {
protected:
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    test::MemoryPlatform platform;
    std::unique_ptr<AppServices> services;
    std::vector<QString> calls;
    test::RecordingCommands commands{calls};
    AccessibleElement saveItem;
    std::optional<QList<QUrl>> selection;  // none: nothing selected

    void SetUp() override {
        services = std::make_unique<AppServices>(AppPaths(dir.file("support"), dir.file("caches"), dir.file("tmp")),
                                                 DataProtectionStatus::disabled(), clock, platform.take());
        auto& a11y = *platform.accessibility;
        const auto app = a11y.addApplication(kEditor, "org.gnome.TextEditor");
        const auto frame = a11y.add(app, accessible::frame, "Editor");
        const auto bar = a11y.add(frame, accessible::menuBar, "");
        const auto file = a11y.add(bar, accessible::menu, "Arquivo");
        saveItem = a11y.add(file, accessible::menuItem, "Salvar");
        a11y.edit(saveItem, [](MemoryAccessibility::Node& n) { n.actions = QStringList{"click"}; });
        WindowInfo editor;
        editor.id = 1, editor.pid = kEditor, editor.applicationID = "org.gnome.TextEditor", editor.isViewable = true;
        editor.title = "Editor";
        platform.windows->setWindows({editor});
        platform.windows->activate(1);
        services->context().start();
    }

    // The container's, with the test's commands; `context` in place of the container's
    // front-application service.
    ToolbarServices toolbar(ContextService* context = nullptr) {
        const ToolbarServices app = services->toolbarServices();
        ToolbarServices s{.context = context ? *context : app.context,
                          .keystrokes = app.keystrokes,
                          .menus = app.menus,
                          .profiles = app.profiles,
                          .activity = app.activity,
                          .jobs = app.jobs,
                          .pasteboard = app.pasteboard,
                          .workspace = app.workspace,
                          .shelf = app.shelf,
                          .notes = app.notes,
                          .timers = app.timers,
                          .calendar = app.calendar,
                          .clock = app.clock,
                          .accessibility = app.accessibility,
                          .input = app.input,
                          .windows = app.windows,
                          .commands = commands,
                          .captures = nullptr,
                          .grabber = app.grabber};
        return s;
    }

    // Lets the keys' pauses and the menu reads pass, well inside a notice's display time.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            clock.advance(0.1);
            platform.accessibility->waitForIdle();
            QTest::qWait(20);
        }
    }
    // The last notice's title and detail, and whether it stayed in the history.
    struct Notice {
        QString title, detail, source;
        bool kept = false;
    };
    std::optional<Notice> notice() const {
        const auto& shown = services->activity().feedback();
        if (!shown) return std::nullopt;
        const auto& history = services->activity().history();
        const bool kept = std::any_of(history.begin(), history.end(), [&](const ActivityEvent& e) { return e.id == shown->id; });
        return Notice{shown->title, shown->detail.value_or(QString()), shown->source, kept};
    }
};

// A front-application service whose file manager hands over the test's selection, or says nothing
// is selected.
class FileManagerContext final : public ContextService {
public:
    FileManagerContext(test::MemoryPlatform& platform, Clock& clock, const std::optional<QList<QUrl>>& selection)
        : ContextService(*platform.windows, *platform.apps, *platform.accessibility, clock), m_selection(selection) {}

    QFuture<std::expected<QList<QUrl>, ContextError>> finderSelection() override {
        QPromise<std::expected<QList<QUrl>, ContextError>> promise;
        promise.start();
        if (m_selection) promise.addResult(*m_selection);
        else promise.addResult(std::unexpected(ContextError{ContextError::Kind::noSelection, {}}));
        promise.finish();
        return promise.future();
    }

private:
    const std::optional<QList<QUrl>>& m_selection;
};

ProfileItem shortcutKey(const QString& key, M modifiers) {
    return ProfileItem(std::nullopt, QStringLiteral("Tecla"), QStringLiteral("keyboard"),
                       ProfileAction::shortcut(Shortcut(key, modifiers)));
}
ProfileItem menuKey(QStringList path) {
    return ProfileItem(std::nullopt, path.back(), QStringLiteral("filemenu.and.selection"), ProfileAction::menu(path));
}

}  // namespace

TEST_F(ToolbarActions, KeysTypeIntoTheApplicationInFrontAndFailuresBecomeShortNotices) {
    ASSERT_TRUE(services->context().frontApp());
    SmartActions::perform(shortcutKey(QStringLiteral("s"), M::command), toolbar(), nullptr);
    settle();
    // Ctrl (37) and S (39) of the US layout go down and come up, S inside Ctrl.
    std::vector<std::pair<quint32, bool>> keys;
    for (const auto& e : platform.input->events)
        if (e.kind == MemorySyntheticInput::Event::Kind::key) keys.emplace_back(e.code, e.down);
    EXPECT_EQ(keys, (std::vector<std::pair<quint32, bool>>{{37, true}, {39, true}, {39, false}, {37, false}}));
    EXPECT_FALSE(notice());

    // A key the layout lacks: "Dazez Adezu" with the sender's text, not kept.
    SmartActions::perform(shortcutKey(QStringLiteral("Space"), {}), toolbar(), nullptr);
    settle();
    auto shown = notice();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Dazez Adezu");
    EXPECT_EQ(shown->source, "dazezadezu");
    EXPECT_FALSE(shown->detail.isEmpty());
    EXPECT_FALSE(shown->kept);
}

TEST_F(ToolbarActions, MenuKeysArePressedCountedOrReported) {
    struct Case {
        const char* name;
        QStringList path;
        bool trusted;
        bool counted;
        QString title, detail;  // the notice, none when empty
    };
    const QString notTrusted = KeystrokeSender::Failure{KeystrokeSender::Failure::Kind::notTrusted, {}}.description();
    const Case cases[] = {
        {"present", {"Arquivo", "Salvar"}, true, true, {}, {}},
        {"missing", {"Arquivo", "Exportar como", "PNG"}, true, false, "Comando indisponível agora",
         "Arquivo › Exportar como › PNG"},
        {"untrusted", {"Arquivo", "Salvar"}, false, false, "Dazez Adezu", notTrusted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services->activity().dismissFeedback(std::nullopt);
        platform.accessibility->trusted = c.trusted;
        const std::size_t before = services->profiles().usage().apps.count("org.gnome.TextEditor")
                                       ? services->profiles().usage().apps.at("org.gnome.TextEditor").size()
                                       : 0;
        SmartActions::perform(menuKey(c.path), toolbar(), nullptr);
        settle();
        const std::size_t after = services->profiles().usage().apps.count("org.gnome.TextEditor")
                                      ? services->profiles().usage().apps.at("org.gnome.TextEditor").size()
                                      : 0;
        EXPECT_EQ(after > before, c.counted);
        const auto shown = notice();
        if (c.title.isEmpty()) {
            EXPECT_FALSE(shown);
        } else {
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->title, c.title);
            EXPECT_EQ(shown->detail, c.detail);
            EXPECT_FALSE(shown->kept);
        }
    }
}

TEST_F(ToolbarActions, WithNothingInFrontKeysDoNothingButToolsRun) {
    // A front-application service that was never started knows no application.
    ContextService nothing(*platform.windows, *platform.apps, *platform.accessibility, clock);
    ASSERT_FALSE(nothing.frontApp());
    platform.accessibility->trusted = false;  // a menu key would otherwise report it
    SmartActions::perform(menuKey({"Arquivo", "Salvar"}), toolbar(&nothing), nullptr);
    SmartActions::perform(shortcutKey(QStringLiteral("s"), M::command), toolbar(&nothing), nullptr);
    settle();
    EXPECT_FALSE(notice());
    EXPECT_TRUE(platform.input->events.empty());
    SmartActions::perform(ProfileItem(std::nullopt, "Buscar", "magnifyingglass", ProfileAction::tool(ContextTool::search)),
                          toolbar(&nothing), nullptr);
    EXPECT_EQ(calls, (std::vector<QString>{"search"}));
}

TEST_F(ToolbarActions, ToolsOpenTheirModulesAndThePomodoroStartsOnce) {
    const std::pair<ContextTool, const char*> modules[] = {
        {ContextTool::clipboard, "module clipboard"}, {ContextTool::shelf, "module shelf"},
        {ContextTool::notes, "module notes"},         {ContextTool::newNote, "module notes"},
        {ContextTool::cameraPreview, "module camera"}, {ContextTool::search, "search"},
        {ContextTool::recordScreen, "recording bar"},
    };
    for (const auto& [tool, call] : modules) {
        calls.clear();
        ContextActions::perform(tool, toolbar(), nullptr);
        EXPECT_EQ(calls, (std::vector<QString>{call})) << title(tool).toStdString();
    }
    calls.clear();
    ASSERT_FALSE(services->timers().pomodoro());
    ContextActions::perform(ContextTool::timer, toolbar(), nullptr);
    EXPECT_TRUE(services->timers().pomodoro());
    EXPECT_TRUE(calls.empty());
    ContextActions::perform(ContextTool::timer, toolbar(), nullptr);
    EXPECT_EQ(calls, (std::vector<QString>{"module timers"}));
}

TEST_F(ToolbarActions, TheNextMeetingIsJoinedOnlyOverTheWebAndSoon) {
    const QDateTime now = clock.now();
    auto event = [&](int minutesAhead, std::optional<QString> link) {
        CalendarEvent e;
        e.title = "Reunião";
        e.start = now.addSecs(minutesAhead * 60);
        e.end = e.start.addSecs(3600);
        if (link) e.meeting = MeetingLink{MeetingLink::Provider::googleMeet, QUrl(*link)};
        return std::optional<CalendarEvent>(e);
    };
    const QString meet = "https://meet.google.com/abc-defg-hij";
    struct Case {
        const char* name;
        std::optional<CalendarEvent> next;
        std::optional<QString> joins;
    };
    const Case cases[] = {
        {"no event", std::nullopt, std::nullopt},
        {"in 29 minutes", event(29, meet), meet},
        {"in exactly 30 minutes", event(30, meet), std::nullopt},
        {"begun 10 minutes ago", event(-10, meet), meet},
        {"without a link", event(5, std::nullopt), std::nullopt},
        {"plain http", event(5, QString("http://zoom.us/j/1")), QString("http://zoom.us/j/1")},
        {"a file link from a feed", event(5, QString("file:///etc/passwd")), std::nullopt},
        {"a command link from a feed", event(5, QString("javascript:alert(1)")), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = ContextActions::meetingToJoin(c.next, now);
        EXPECT_EQ(url ? std::optional<QString>(url->toString()) : std::nullopt, c.joins);
    }
    // Without a joinable meeting the agenda opens.
    ContextActions::perform(ContextTool::nextMeeting, toolbar(), nullptr);
    EXPECT_EQ(calls, (std::vector<QString>{"module calendar"}));
}

TEST_F(ToolbarActions, APickedColourIsCopiedAndKeptACancelLeavesEverything) {
    // The screens as the grabber sees them: red all over.
    QImage red(QGuiApplication::primaryScreen()->virtualGeometry().size(), QImage::Format_RGB32);
    red.fill(Qt::red);
    platform.grabber->root = red;
    platform.pasteboard->setText("antes");
    ContextActions::perform(ContextTool::colorPicker, toolbar(), nullptr);
    clock.advance(1);
    ASSERT_TRUE(ColorPicker::current());
    QTest::keyClick(ColorPicker::current(), Qt::Key_Escape);
    EXPECT_EQ(platform.pasteboard->text(), "antes");
    EXPECT_FALSE(notice());

    ASSERT_TRUE(QTest::qWaitFor([] { return ColorPicker::current() == nullptr; }, 2000));
    ContextActions::perform(ContextTool::colorPicker, toolbar(), nullptr);
    clock.advance(0.2);
    EXPECT_FALSE(ColorPicker::current());  // the picker waits a moment first
    EXPECT_EQ(platform.pasteboard->text(), "antes");
    clock.advance(0.1);
    ASSERT_TRUE(ColorPicker::current());
    QTest::mouseClick(ColorPicker::current(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(platform.pasteboard->text(), "#FF0000");
    const auto shown = notice();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Cor #FF0000 copiada");
    EXPECT_EQ(shown->source, "context");
    EXPECT_TRUE(shown->kept);
}

TEST_F(ToolbarActions, TheSelectionIsZippedBesideItsFirstItemOrTheFailureReported) {
    const QString folder = dir.file("docs");
    QDir().mkpath(folder);
    for (const char* name : {"Relatorio.pdf", "Notas.txt"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteúdo");
    }
    const QUrl report = QUrl::fromLocalFile(folder + "/Relatorio.pdf");
    const QUrl notes = QUrl::fromLocalFile(folder + "/Notas.txt");
    EXPECT_EQ(ContextActions::archiveName({report}), "Relatorio");
    EXPECT_EQ(ContextActions::archiveName({report, notes}), "Arquivos");
    EXPECT_EQ(ContextActions::archiveName({QUrl::fromLocalFile(folder + "/")}), "docs");

    struct Case {
        const char* name;
        QList<QUrl> items;
        const char* made;
    };
    FileManagerContext fileManager(platform, clock, selection);
    const Case cases[] = {{"one", {report}, "Relatorio.zip"}, {"two", {notes, report}, "Arquivos.zip"},
                          {"taken", {report}, "Relatorio 2.zip"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selection = c.items;
        calls.clear();
        ContextActions::perform(ContextTool::compressSelection, toolbar(&fileManager), nullptr, &commands);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !calls.empty(); }, 2000));
        EXPECT_EQ(calls, (std::vector<QString>{"close"}));  // as soon as the job starts
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder + "/" + c.made); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return services->jobs().runningCount() == 0; }, 10000));
        ASSERT_TRUE(notice());
        EXPECT_EQ(notice()->title, "ZIP criado");
        EXPECT_EQ(notice()->detail, c.made);
    }

    selection.reset();
    calls.clear();
    ContextActions::perform(ContextTool::compressSelection, toolbar(&fileManager), nullptr, &commands);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice() && notice()->title == "Não foi possível"; }, 2000));
    const ContextService::ContextError nothingSelected{ContextService::ContextError::Kind::noSelection, {}};
    EXPECT_EQ(notice()->detail, nothingSelected.description());
    EXPECT_TRUE(notice()->kept);
    EXPECT_TRUE(calls.empty());  // the panel stays open
}

TEST_F(ToolbarActions, TheToolsViewFollowsTheContextAndItsButtonsLeadOn) {
    ToolsView view(toolbar(), services->settings(), services->permissions(), commands);
    ASSERT_TRUE(view.hasContext());
    ASSERT_TRUE(view.profileButton());
    EXPECT_EQ(view.profileButton()->title(), "Criar perfil");
    EXPECT_TRUE(view.profileState()->text().startsWith("sem perfil — ferramentas de ")) << view.profileState()->text().toStdString();
    EXPECT_FALSE(view.accessibilityButton());  // trusted
    ASSERT_TRUE(view.menuCard());
    EXPECT_EQ(view.menuCard()->rowKeys(), std::vector<QString>{"hint"});

    view.profileButton()->click();
    // The profile goes with the request to open its pane.
    EXPECT_EQ(calls, (std::vector<QString>{"close", "settings " + settingspane::rawValue(SettingsPane::dazezAdezu) +
                                                        " custom.org.gnome.TextEditor"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.profileButton() && view.profileButton()->title() == "Editar perfil"; }, 2000));
    EXPECT_EQ(view.profileState()->text(), "perfil pronto");
    EXPECT_TRUE(view.sectionTitles().isEmpty());  // an empty profile: the menu card alone

    // Pinning a command from the card makes a "Menus" section of it.
    view.menuCard()->setQuery("salvar");
    services->menus().refresh(kEditor, "org.gnome.TextEditor");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        platform.accessibility->waitForIdle();
        return view.menuCard() && view.menuCard()->rowKeys() == std::vector<QString>{"Arquivo › Salvar"};
    }, 5000));
    view.menuCard()->pin("Arquivo › Salvar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.sectionTitles() == QStringList{"Menus"}; }, 2000));
    EXPECT_EQ(services->profiles().profile("org.gnome.TextEditor")->pinned, std::vector<QString>{"m:Arquivo›Salvar"});

    platform.accessibility->trusted = false;
    services->settings().update([](AppSettings& s) { s.dazezAdezuSides = DazezAdezuSides::both; });  // a redraw
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.accessibilityButton() != nullptr; }, 2000));
    calls.clear();
    view.accessibilityButton()->click();
    EXPECT_EQ(calls, std::vector<QString>{"close"});

    services->settings().update([](AppSettings& s) { s.dazezAdezuEnabled = false; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.hasContext(); }, 2000));
    EXPECT_EQ(view.message()->text(), "O Dazez Adezu está desligado.");
}
