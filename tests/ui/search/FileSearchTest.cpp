// The file search's walk beside mounts that never answer, and its workers: one walk in flight on a
// pool of its own, a newer term run after the one it stopped, nothing waited for when it goes.

#include "support/DeadMount.h"
#include "support/TestEnvironment.h"
#include "ui/search/FileSearch.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace velto;

namespace {

QString touch(const QString& path, int hour) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    file.flush();
    file.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(3600 * hour),
                     QFileDevice::FileModificationTime);
    return path;
}

TEST(FileWalk, MountPointsInsideTheRootComeFromTheTableDecoded) {
    const QByteArray table =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "30 22 0:25 / /home/al rw shared:2 - ext4 /dev/sda2 rw\n"  // the root itself
        "31 30 0:40 / /home/al/Rede\\040da\\040empresa rw - fuse.sshfs host: rw\n"
        "32 30 0:41 / /home/al/back\\134slash\\011tab rw - nfs4 srv:/x rw\n"
        "33 22 0:42 / /home/alice/x rw - tmpfs tmpfs rw\n"  // a sibling sharing the prefix
        "34 31 0:43 /sub /home/al/Rede\\040da\\040empresa/dentro rw - tmpfs tmpfs rw\n"
        "malformed line\n";
    const std::vector<QByteArray> expected{"/home/al/Rede da empresa", "/home/al/back\\slash\ttab",
                                           "/home/al/Rede da empresa/dentro"};
    EXPECT_EQ(FileWalk::mountPointsUnder("/home/al", table), expected);
    EXPECT_EQ(FileWalk::mountPointsUnder("/home/al/", table), expected);
    EXPECT_EQ(FileWalk::mountPointsUnder("/", table).size(), 5u);  // all but the root itself
    EXPECT_TRUE(FileWalk::mountPointsUnder("/srv", table).empty());
}

TEST(FileSearch, ADeadMountInTheHomeIsPassedWithoutBeingTouched) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    test::ScratchDir dir;
    const QString home = dir.file("home");
    const QString older = touch(home + "/Documentos/relatório velho.txt", 1);
    const QString newer = touch(home + "/relatorio.txt", 5);
    touch(home + "/Fotos/outro.png", 7);
    // Made before the mount and so gone after it: when a walk blocks on the mount, the mount's end
    // is what lets it (and this search's end) go on.
    FileSearch search(home);
    // Its name matches too: even the time of the mount point would ask the file system.
    test::DeadMount share(home + "/Relatorios da rede");
    ASSERT_TRUE(share.mounted());

    QSignalSpy found(&search, &FileSearch::found);
    search.start(QStringLiteral("relatorio"));
    ASSERT_TRUE(found.wait(15000)) << "the walk blocked on the mount";
    EXPECT_EQ(found.takeFirst().at(0).toStringList(), (QStringList{newer, older}));
    // On this thread as well: the mount point is no hit, whatever its name.
    EXPECT_EQ(FileWalk::newestMatching(home, QStringLiteral("rede"), {}), QStringList());
}

// A file index whose every answer waits for a release and ignores the stop: a walk held up in
// the kernel, as on a mount that stopped answering after the table was read.
class HeldIndex final : public FileIndex {
public:
    std::optional<QStringList> newestMatching(const QString&, const QString& term, int, double,
                                              const std::atomic_bool*) override {
        std::unique_lock lock(m_lock);
        m_asked << term;
        m_changed.wait(lock, [&] { return m_releases > 0; });
        --m_releases;
        return QStringList{"/encontrado/" + term};
    }
    void release() {
        std::lock_guard lock(m_lock);
        ++m_releases;
        m_changed.notify_all();
    }
    QStringList asked() {
        std::lock_guard lock(m_lock);
        return m_asked;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    QStringList m_asked;
    int m_releases = 0;
};

TEST(FileSearch, OneWalkInFlightOnItsOwnPoolTheNewestTermNextAndNoneWaitedFor) {
    test::ScratchDir dir;
    auto index = std::make_shared<HeldIndex>();
    const std::weak_ptr<HeldIndex> held = index;
    auto search = std::make_unique<FileSearch>(dir.path(), index);
    QSignalSpy found(search.get(), &FileSearch::found);
    const int globalBusy = QThreadPool::globalInstance()->activeThreadCount();

    search->start(QStringLiteral("aa"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return index->asked() == QStringList{"aa"}; }, 5000));
    // Terms typed while it is held start nothing: the held walk is the only one.
    search->start(QStringLiteral("bb"));
    search->start(QStringLiteral("cc"));
    EXPECT_TRUE(search->isSearching());
    EXPECT_EQ(FileWalk::pool()->activeThreadCount(), 1);
    // The program's other workers are not behind it.
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), globalBusy);
    EXPECT_EQ(QtConcurrent::run([] { return 7; }).result(), 7);

    // Once it ends, only the newest term is walked, and only its answer arrives.
    index->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return index->asked() == QStringList{"aa", "cc"}; }, 5000));
    EXPECT_EQ(found.count(), 0);
    index->release();
    ASSERT_TRUE(found.wait(5000));
    EXPECT_EQ(found.takeFirst().at(0).toStringList(), QStringList{"/encontrado/cc"});
    EXPECT_FALSE(search->isSearching());

    // Gone while a walk is held: nothing waits for it, and the walk keeps what it reads alive.
    search->start(QStringLiteral("dd"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return index->asked().size() == 3; }, 5000));
    search.reset();
    index.reset();
    ASSERT_FALSE(held.expired());
    held.lock()->release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return held.expired() && FileWalk::pool()->activeThreadCount() == 0; }, 5000));
    EXPECT_EQ(found.count(), 0);
}

}  // namespace
