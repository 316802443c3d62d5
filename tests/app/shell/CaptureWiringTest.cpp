// The captures list as the container builds it.

#include "app/AppServices.h"
#include "core/files/CaptureStore.h"
#include "core/persistence/DataCipher.h"
#include "support/MemoryPlatform.h"
#include "support/TestEnvironment.h"
#include "ui/panel/StorageIssuesButton.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

DataCipher key() { return *DataCipher::create(QByteArray(DataCipher::keyLength, 'k')); }

struct Container {
    ManualClock clock;
    test::ScratchDir dir;
    test::MemoryPlatform platform;
    QString support() const { return dir.file("support"); }
    QString file() const { return support() + "/captures.json"; }
    std::unique_ptr<AppServices> make(DataProtectionStatus protection) {
        return std::make_unique<AppServices>(AppPaths(support(), dir.file("caches"), dir.file("tmp")),
                                             std::move(protection), clock, platform.take());
    }
};

}  // namespace

TEST(CaptureWiring, TheListIsSealedInTheSupportFolderAndTrashesThroughTheWorkspace) {
    Container c;
    auto services = c.make(DataProtectionStatus::enabled(key(), false));
    const QString shot = c.dir.file("Captura.png");
    const QString kept = c.dir.file("Presa.png");
    test::writeAll(shot, "png");
    test::writeAll(kept, "png");
    CaptureItem item(CaptureItem::Kind::screenshot, shot, c.clock.now());
    CaptureItem refused(CaptureItem::Kind::screenshot, kept, c.clock.now());
    services->captures().add(item);
    services->captures().add(refused);
    EXPECT_TRUE(DataCipher::isSealedFile(c.file()));

    EXPECT_TRUE(services->captures().remove(item.id, true));
    ASSERT_EQ(c.platform.workspace->trashed.size(), 1u);
    EXPECT_EQ(c.platform.workspace->trashed[0], shot);

    c.platform.workspace->refuseTrash.insert(kept);
    const auto failed = services->captures().remove(refused.id, true);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Lixo indisponível");
    EXPECT_EQ(services->captures().items().size(), 1);
}

TEST(CaptureWiring, AnUnreadableListIsReportedByTheStorageWarningAndDismissedThere) {
    Container c;
    QDir().mkpath(c.support());
    test::writeAll(c.file(), "{\"items\": 3}");
    auto services = c.make(DataProtectionStatus::disabled());
    StorageIssueSources sources;
    sources.captures = storageIssueSource(services->captures());
    const QStringList messages = StorageIssuesButton::messages(sources);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Capturas: os dados salvos estavam ilegíveis e foram isolados em captures.corrupt-"));
    QObject watcher;
    int changes = 0;
    QObject::connect(sources.captures.get(), &StorageIssueSource::issuesChanged, &watcher, [&] { ++changes; });
    sources.captures->dismissIssues();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(StorageIssuesButton::messages(sources).isEmpty());
}
