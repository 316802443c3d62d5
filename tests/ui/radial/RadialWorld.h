#pragma once

// The stores and services over the in-memory desktop with what the radial menu's rings need beside it.

#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/context/ProfileStore.h"
#include "core/files/ShelfStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "support/MemoryPlatform.h"
#include "support/RecordingCommands.h"
#include "support/ServiceWorld.h"
#include "support/TestEnvironment.h"
#include "system/audio/AudioService.h"
#include "system/clipboard/ClipboardMonitor.h"
#include "system/context/ContextService.h"
#include "ui/radial/AppsRing.h"
#include "ui/radial/RadialCatalog.h"
#include "ui/radial/RadialRingBuilder.h"
#include "ui/radial/SystemItems.h"
#include "ui/radial/SystemToggles.h"

#include <gtest/gtest.h>

namespace velto::test {

inline constexpr qint64 kEditor = 5151;
using M = KeyCombo::Modifiers;
using Kinds = std::vector<RadialRingKind>;

class RadialWorld : public ::testing::Test {
protected:
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    test::MemoryPlatform platform;
    test::RecordingCommands commands;
    std::unique_ptr<test::ServiceWorld> services;
    std::unique_ptr<SystemToggles> toggles;
    std::unique_ptr<SystemItems> system;
    std::unique_ptr<AppsRing> apps;
    std::optional<RadialServices> rings;

    void SetUp() override {
        services = std::make_unique<test::ServiceWorld>(dir.path(), clock, platform, commands);
        toggles = std::make_unique<SystemToggles>(*platform.desktopControl, services->activity(), clock);
        system = std::make_unique<SystemItems>(*toggles, services->keyMap(), services->windows(), 42);
        apps = std::make_unique<AppsRing>(services->apps(), services->windows(), 42);
    }

    // Kept for the test: a file-manager ring's items point into the services they were built from.
    const RadialServices& radial() {
        if (!rings)
            rings.emplace(RadialServices{.files = {services->jobs(), services->activity(), commands, clock, nullptr},
                                         .toolbar = services->toolbarServices(),
                                         .settings = services->settings(),
                                         .clipboard = services->clipboard(),
                                         .clipboardMonitor = services->clipboardMonitor(),
                                         .media = services->media(),
                                         .audio = services->audio(),
                                         .share = services->share(),
                                         .system = *system,
                                         .apps = *apps});
        return *rings;
    }

    void settings(const std::function<void(AppSettings&)>& change) { services->settings().update(change); }

    // The editor in front, with its window on the list.
    void editorInFront() {
        WindowInfo editor;
        editor.id = 1, editor.pid = kEditor, editor.applicationID = "org.gnome.TextEditor", editor.isViewable = true;
        editor.title = "Editor";
        platform.windows->setWindows({editor});
        platform.windows->activate(1);
        services->context().start();
    }

    ClipItem text(const char* value) {
        const QString t = QString::fromUtf8(value);
        return ClipItem::make(ClipKind::text, t, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, t,
                              clock.now());
    }

    std::optional<RadialItem> item(const char* id, const std::optional<QList<QUrl>>& selection = std::nullopt) {
        return RadialCatalog::item(QString::fromUtf8(id), radial(), selection);
    }
};

inline std::vector<QString> ids(const std::vector<RadialItem>& items) {
    std::vector<QString> out;
    for (const RadialItem& i : items) out.push_back(i.id);
    return out;
}

inline Kinds kinds(const std::vector<RadialRing>& rings) {
    Kinds out;
    for (const RadialRing& r : rings) out.push_back(r.kind);
    return out;
}

inline QList<QUrl> files(std::initializer_list<const char*> names) {
    QList<QUrl> out;
    for (const char* name : names) out << QUrl::fromLocalFile(QStringLiteral("/casa/") + QString::fromUtf8(name));
    return out;
}


}  // namespace velto::test
