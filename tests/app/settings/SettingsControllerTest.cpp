#include "app/AppRelauncher.h"
#include "app/SettingsWindowController.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/settings/GeneralPane.h"
#include "ui/settings/PrivacyPane.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>

using namespace velto;

namespace {

// The panes the controller's tests open, over the settings store alone.
class StoreOnlyPanes final : public SettingsPaneMaker {
public:
    explicit StoreOnlyPanes(SettingsStore& store) : m_store(store) {}
    QWidget* makePane(SettingsPane pane, SettingsNavigation&) override {
        if (pane == SettingsPane::general)
            return new GeneralPane(m_store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (pane == SettingsPane::privacy)
            return new PrivacyPane(m_store, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        return nullptr;
    }

private:
    SettingsStore& m_store;
};

struct World {
    test::ScratchDir dir;
    ManualClock clock;
    SettingsStore store{dir.file("settings.json"), 0.3, clock};
    StoreOnlyPanes panes{store};
    int flushes = 0;

    // As the application does: the stores are written when the window closes.
    void writeOnClose(SettingsWindowController& controller) {
        QObject::connect(&controller, &SettingsWindowController::closed, [this] {
            ++flushes;
            store.flush();
        });
    }
};

}  // namespace

TEST(SettingsWindowController, OneWindowOnTheAskedPaneWrittenOnCloseAndKeptWhereLeft) {
    World w;
    const QString frame = w.dir.file("state/VeltoSettings.frame");
    SettingsWindowController controller(w.panes, nullptr, nullptr, nullptr, frame,
                                        [&] { return QDir().mkpath(w.dir.file("state")); });
    w.writeOnClose(controller);
    EXPECT_FALSE(controller.window());

    controller.show(std::nullopt);
    SettingsWindow* window = controller.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->shownPane(), SettingsPane::general);
    EXPECT_EQ(window->size(), QSize(780, 560));

    // An open window is reused on the asked pane.
    controller.show(SettingsPane::privacy);
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(window->shownPane(), SettingsPane::privacy);

    // An edit just before closing is on disk right after it.
    w.store.update([](AppSettings& a) { a.closeDelay = 1.7; });
    EXPECT_FALSE(QFile::exists(w.dir.file("settings.json")));
    window->close();
    EXPECT_EQ(w.flushes, 1);
    QFile file(w.dir.file("settings.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_DOUBLE_EQ(nlohmann::json::parse(file.readAll().toStdString()).at("closeDelay").get<double>(), 1.7);
    EXPECT_TRUE(QFile::exists(frame));

    // Shown again with no pane: the same window on the pane it was left on.
    controller.show(std::nullopt);
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(window->shownPane(), SettingsPane::privacy);
    window->close();
}

TEST(SettingsWindowController, AFrameFromAnotherRunComesBackAndABadOneIsCentred) {
    World w;
    const QString frame = w.dir.file("VeltoSettings.frame");
    {
        SettingsWindowController first(w.panes, nullptr, nullptr, nullptr, frame);
        w.writeOnClose(first);
        first.show(std::nullopt);
        first.window()->move(first.window()->pos() + QPoint(37, 23));
        const QPoint moved = first.window()->pos();
        first.window()->close();
        SettingsWindowController second(w.panes, nullptr, nullptr, nullptr, frame);
        w.writeOnClose(second);
        second.show(std::nullopt);
        EXPECT_EQ(second.window()->pos(), moved);
        second.window()->close();
    }
    test::writeAll(frame, "not a frame");
    SettingsWindowController third(w.panes, nullptr, nullptr, nullptr, frame);
    w.writeOnClose(third);
    third.show(std::nullopt);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((third.window()->geometry().center() - screen.center()).manhattanLength(), 8);
    third.window()->close();
}

TEST(AppRelauncher, TheChildWaitsForTheOldProcessThenRunsTheBinaryFromAFolderWithASpace) {
    test::ScratchDir dir;
    QDir().mkpath(dir.file("Meus Apps"));
    const QString binary = dir.file("Meus Apps/velto fake");
    const QString marker = dir.file("started");
    test::writeAll(binary, QStringLiteral("#!/bin/sh\necho \"$0\" > '%1'\n").arg(marker).toUtf8());
    QFile::setPermissions(binary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Stands in for the old instance: it ends a little later.
    QProcess old;
    old.start(QStringLiteral("sleep"), {QStringLiteral("0.6")});
    ASSERT_TRUE(old.waitForStarted());

    bool quit = false;
    ASSERT_TRUE(AppRelauncher::relaunch(binary, old.processId(), [&] { quit = true; }));
    EXPECT_TRUE(quit);
    // Not before the old process is gone.
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(marker));
    ASSERT_TRUE(old.waitForFinished(5000));
    // The shell creates the file before it writes the line: wait for the whole line.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QFile written(marker);
        return written.open(QIODevice::ReadOnly) && written.readAll().endsWith('\n');
    }, 5000));
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(started.readAll()).trimmed(), binary);

    const auto command = AppRelauncher::command(binary, 4242);
    EXPECT_EQ(command.program, "/bin/sh");
    EXPECT_EQ(command.arguments.mid(2), QStringList({binary, "4242"}));
    EXPECT_FALSE(command.arguments[1].contains(binary));
}

TEST(AppRelauncher, StaysRunningWhenTheChildCannotStart) {
    bool quit = false;
    EXPECT_FALSE(AppRelauncher::relaunch(QStringLiteral("/x/velto"), 1, [&] { quit = true; },
                                         [](const AppRelauncher::Command&) { return false; }));
    EXPECT_FALSE(quit);
}
