// Every registered module keeps the content contract: what its view shows, or what a view built
// now in its place would show, changes only with a report (kit::contentChanged), because the
// panel's transitions draw the image kept of a view that reported nothing.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/activity/ActivityCenter.h"
#include "core/files/CaptureStore.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/notes/NotesStore.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerCenter.h"
#include "platform/memory/MemorySecretStore.h"
#include "support/SharedSecretStore.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingCommands.h"
#include "support/TestEnvironment.h"
#include "ui/kit/Animation.h"
#include "ui/kit/ContentImage.h"
#include "ui/notch/ModuleContext.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchModule.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QCursor>
#include <QImage>
#include <QLineEdit>
#include <QStandardPaths>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace velto;

namespace {

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The views stand in one window, away from the pointer, whose keyboard rests on a field of its own:
// a hover's glow or a caret comes and goes with the pointer and the focus, not with what a module
// shows.
struct Host {
    Host() {
        QCursor::setPos(0, 0);
        window.setGeometry(200, 200, 1400, 400);
        auto* sink = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        sink->setFocus();
    }
    void place(QWidget* view, QSize size) {
        view->setParent(&window);
        view->setGeometry(QRect(QPoint(0, 40), size));
        view->show();
    }
    QWidget window;
};

QImage render(QWidget* view) {
    settle();
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct Change {
    const char* name;
    std::function<void(AppServices&, ManualClock&, const QString& scratch)> apply;
};

const Change kChanges[] = {
    {"a clipboard entry",
     [](AppServices& s, ManualClock& clock, const QString&) {
         s.clipboard().add(ClipItem::make(ClipKind::text, QStringLiteral("Texto copiado agora"), std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                          QStringLiteral("t:agora"), clock.now()));
     }},
    {"a note", [](AppServices& s, ManualClock&, const QString&) { s.notes().createNote(QStringLiteral("Ideias novas")); }},
    {"a task",
     [](AppServices& s, ManualClock& clock, const QString&) {
         s.notes().addTask(QStringLiteral("Enviar relatório"), clock.now().addSecs(3600));
     }},
    {"a running timer",
     [](AppServices& s, ManualClock&, const QString&) { s.timers().startTimer(300, QStringLiteral("Chá")); }},
    {"an event in the feed",
     [](AppServices& s, ManualClock& clock, const QString&) {
         s.activity().post(ActivityEvent::make(clock, "doc", "Relatório exportado", FeedbackStyle::success, "tests"));
     }},
    {"a capture",
     [](AppServices& s, ManualClock& clock, const QString& scratch) {
         const QString file = scratch + "/Captura de tela.png";
         test::writeAll(file, "png");
         s.captures().add(CaptureItem(CaptureItem::Kind::screenshot, file, clock.now()));
     }},
    {"a text on the shelf",
     [](AppServices& s, ManualClock&, const QString&) { s.shelf().addText(QStringLiteral("roteiro em texto")); }},
    {"two days later", [](AppServices&, ManualClock& clock, const QString&) { clock.advance(2 * 24 * 3600 + 61); }},
};

class ModuleContent : public ::testing::TestWithParam<Change> {
protected:
    void SetUp() override {
        for (const QString& folder : {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                                      QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)})
            QDir(folder).removeRecursively();
        LaunchEnvironment env;
        env.clock = &clock;
        env.secrets = [this] { return std::make_unique<test::SharedSecretStore>(secrets); };
        env.trustProbe = [this] { return std::make_unique<MemoryTrustProbe>(trust); };
        env.quit = [] {};
        env.platform = [](Clock&) { return test::MemoryPlatform().take(); };
        env.singleInstance = false;
        env.workingDirectory = scratch.path();
        delegate = std::make_unique<AppDelegate>(env);
        ASSERT_EQ(delegate->applicationDidFinishLaunching({QStringLiteral("/usr/bin/velto")}), std::nullopt);
        // Entrances land at once and carets stand still: the images compared are the views at rest.
        kit::AnimationDriver::shared().setAnimationsEnabled(false);
        QApplication::setCursorFlashTime(0);
    }
    void TearDown() override {
        kit::AnimationDriver::shared().setAnimationsEnabled(true);
        if (delegate) delegate->applicationWillTerminate();
    }

    ManualClock clock;
    MemorySecretStore secrets;
    TrustReport trust{false, true, true};
    test::ScratchDir scratch;
    std::unique_ptr<AppDelegate> delegate;
};

// For each module: its view and its kept image, then the change made through the services alone.
// The view now, and a view built now, must look as the image does unless the view reported.
TEST_P(ModuleContent, AModuleSaysWhenWhatItShowsChanged) {
    const Change& change = GetParam();
    AppServices& services = *delegate->services();
    test::RecordingCommands commands;
    const ModuleContext context(nullptr, commands);
    const std::vector<NotchModule*> modules = services.modules().modules();
    ASSERT_EQ(modules.size(), 12u);

    struct Seen {
        NotchModule* module;
        std::unique_ptr<QWidget> view;
        std::unique_ptr<kit::ContentImage> image;
        QImage before;
    };
    Host host;
    std::vector<Seen> seen;
    for (NotchModule* module : modules) {
        Seen s{module, std::unique_ptr<QWidget>(module->makeView(context)), std::make_unique<kit::ContentImage>(), {}};
        ASSERT_TRUE(s.view) << module->id().toStdString();
        host.place(s.view.get(), QSize(static_cast<int>(module->contentWidth().value_or(640)), 320));
        s.before = render(s.view.get());
        s.image->watch(s.view.get(), module->id());
        s.image->keep(QPixmap::fromImage(s.before), QPoint());
        seen.push_back(std::move(s));
    }

    change.apply(services, clock, scratch.path());
    settle();

    int shown = 0;
    for (Seen& s : seen) {
        SCOPED_TRACE(s.module->id().toStdString());
        const QImage now = render(s.view.get());
        std::unique_ptr<QWidget> rebuilt(s.module->makeView(context));
        host.place(rebuilt.get(), s.view->size());
        const QImage built = render(rebuilt.get());
        if (now != s.before) {
            EXPECT_FALSE(s.image->showsView()) << "the view changed without saying so";
        }
        if (built != s.before) {
            EXPECT_FALSE(s.image->showsNewView()) << "a view built now differs, unsaid";
        }
        if (now != s.before || built != s.before) ++shown;
    }
    // The change is one a module shows.
    EXPECT_GT(shown, 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, ModuleContent, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

}  // namespace
