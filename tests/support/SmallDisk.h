#pragma once

// A small disk that fills, for tests of what a full disk does: the test runs a second time in a
// child process with a user and mount namespace of its own (`unshare --user --map-root-user
// --mount`), where it may mount a tmpfs of a few megabytes over a folder of its scratch space;
// the parent only checks that the child's run passed. Nothing outside the child sees the mount,
// and it goes with the child.
//
//   TEST(Recorder, AFullDiskEndsTheRecording) {
//       if (!test::SmallDisk::inChild()) return test::SmallDisk::runThisTestInChild();
//       test::ScratchDir dir;
//       test::SmallDisk disk(dir.file("caches"), 2 << 20);
//       ...
//       disk.fill();  // no byte left
//   }

#include <QString>

namespace velto::test {

class SmallDisk {
public:
    // True in the child run, where a SmallDisk can be mounted.
    static bool inChild();
    // In the parent: runs the current test again in the child and expects it to pass (it is
    // skipped, with the reason, when this machine allows no such namespace).
    static void runThisTestInChild();

    // Mounts a tmpfs of `bytes` over `folder` (made when missing). In the child only.
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    const QString& folder() const { return m_folder; }
    // Writes a filler file until the disk refuses a byte more, then gives `leaving` bytes back;
    // returns the bytes the filler keeps.
    qint64 fill(qint64 leaving = 0);
    // Removes the filler: the room comes back.
    void empty();
    // Remounts the disk read-only, as the system does with a disk that failed: what is there
    // stays readable, and making or writing anything fails with EROFS.
    bool makeReadOnly();

private:
    QString m_folder;
    bool m_mounted = false;
};

}  // namespace velto::test
