#pragma once

// A drop tray over in-memory services (the desktop's real Trash when asked) with a scratch folder,
// noting what it asked of the notch and of the other parts.

#include "core/activity/ActivityCenter.h"
#include "core/files/JobCenter.h"
#include "core/files/ShelfStore.h"
#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/memory/MemoryNearbySend.h"
#include "platform/memory/MemoryShare.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/RecordingCommands.h"
#include "support/TestEnvironment.h"
#include "support/TrayFakes.h"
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
    NotesStore notesStore{std::nullopt, std::nullopt, clock};
    MemoryNearbySend nearby;
    NearbySender sender{nearby, jobs, activity, clock};
    test::FakeTrayDesktop desktop;
    // The devices the tray asked the user to choose from, and the one the test picks (by name).
    QList<QList<NearbySend::Device>> deviceMenus;
    QString devicePick;
    test::ListDrop drop;
    QList<DroppedItem>& dropped = drop.items;
    int dismissals = 0;
    std::vector<bool> presenting;
    test::PanelCommands panel{dismissals, presenting};
    std::vector<TrayToolForm> forms;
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
        m_realTrash = realTrash;
        desktop.desktop = dir.file("Área de Trabalho");
        desktop.device = [this](const QList<NearbySend::Device>& devices, auto pick) {
            deviceMenus << devices;
            for (const auto& device : devices)
                if (device.name == devicePick) pick(device);
        };
        actions.reset(makeActions(mode));
        QDir().mkpath(dir.file("Área de Trabalho"));
    }
    // A tray over these parts, closing and holding the panel of `commands` (the fixture's own when
    // none); `notes` none: without the Notes module.
    TrayActions* makeActions(ShelfListing::Mode mode, AppCommands* commands = nullptr, bool withNotes = true) {
        return new TrayActions(mode, &drop, commands ? *commands : panel,
                               shelf, jobs, activity, clock,
                               m_realTrash ? static_cast<Workspace&>(desktopWorkspace) : memoryWorkspace, share,
                               sender, withNotes ? &notesStore : nullptr, desktop);
    }
    // The notes saved, oldest first.
    QStringList notes() const {
        QStringList texts;
        for (const Note& note : notesStore.notes()) texts << note.text;
        return texts;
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
