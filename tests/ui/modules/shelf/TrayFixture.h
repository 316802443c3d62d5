#pragma once

// A drop tray over in-memory services (the desktop's real Trash when asked) with a scratch folder,
// noting what it asked of the notch and of the other parts.

#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/memory/MemoryNearbySend.h"
#include "platform/memory/MemoryShare.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/RecordingCommands.h"
#include "support/TestEnvironment.h"
#include "ui/modules/shelf/TrayActions.h"
#include "ui/modules/shelf/TrayTools.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace velto::test {

// A tray over in-memory services (the real Trash when asked), a scratch folder, and what it
// asked of the notch and the other parts.
struct TrayFixture {
    test::ScratchDir dir;
    ManualClock clock;
    ActivityCenter activity{std::nullopt, 7, clock};
    ShelfStore shelf{dir.file("Shelf"), std::nullopt, dir.file("No Notch"), clock};
    JobCenter jobs{activity, clock};
    MemoryWorkspace memoryWorkspace;
    LinuxWorkspace desktopWorkspace;
    MemoryShare share;
    TrayTools tools;
    MemoryNearbySend nearby;
    NearbySender sender{nearby, jobs, activity, clock};
    // The devices the tray asked the user to choose from, and the one the test picks (by name).
    QList<QList<NearbySend::Device>> deviceMenus;
    QString devicePick;
    QList<DroppedItem> dropped;
    int dismissals = 0;
    std::vector<bool> presenting;
    test::PanelCommands panel{dismissals, presenting};
    std::vector<TrayToolForm> forms;
    QStringList notes;
    QList<QUrl> annotated;
    std::unique_ptr<TrayActions> actions;

    explicit TrayFixture(ShelfListing::Mode mode = ShelfListing::Mode::result, bool realTrash = false) {
        panel.toolForms = [this](const TrayToolForm& request) -> QWidget* {
            forms.push_back(request);
            return nullptr;
        };
        panel.annotator = [this](const QUrl& image) {
            EXPECT_EQ(dismissals, 1) << "the notch closes first";
            annotated << image;
        };
        tools.createNote = [this](const QString& text) { notes << text; };
        m_realTrash = realTrash;
        actions = std::make_unique<TrayActions>(mode, services(), host());
        actions->desktopFolder = [this]() -> std::optional<QString> { return dir.file("Área de Trabalho"); };
        actions->chooseFolder = [](const QString&) -> std::optional<QString> { return std::nullopt; };
        actions->chooseDevice = [this](const QList<NearbySend::Device>& devices, auto pick) {
            deviceMenus << devices;
            for (const auto& device : devices)
                if (device.name == devicePick) pick(device);
        };
        QDir().mkpath(dir.file("Área de Trabalho"));
    }
    TrayActions::Services services() {
        return {&shelf, &activity, m_realTrash ? static_cast<Workspace*>(&desktopWorkspace) : &memoryWorkspace, &share,
                &clock, &tools, &sender, &jobs};
    }
    TrayActions::Host host() {
        TrayActions::Host h;
        h.droppedItems = [this] { return dropped; };
        h.removeDroppedItem = [this](const DroppedItem& item) { dropped.removeAll(item); };
        h.commands = &panel;
        return h;
    }
    DroppedItem file(const QString& name, const QByteArray& content = "x") {
        const QString path = dir.file(name);
        QDir().mkpath(QFileInfo(path).path());
        test::writeAll(path, content);
        return DroppedItem::file(QUrl::fromLocalFile(path));
    }
    std::optional<ActivityEvent> last() const { return activity.feedback(); }
    // Waits for the tray's file jobs to end and their results to be posted.
    void settle() { ASSERT_TRUE(QTest::qWaitFor([this] { return jobs.runningCount() == 0; }, 10000)); }

private:
    bool m_realTrash = false;
};

}  // namespace velto::test
