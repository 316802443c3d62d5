#include "core/files/MountTable.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(MountTable, APathLiesOnTheLongestMountPointThatIsItOrOneOfItsFolders) {
    const QByteArray table =
        "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "30 22 0:40 / /home rw - ext4 /dev/sda2 rw\n"
        "31 30 0:41 / /home/al/Rede\\040da\\040empresa rw - fuse.sshfs al@servidor: rw\n"
        "32 30 0:42 / /home/al/Rede rw - tmpfs tmpfs rw\n"
        "malformed line\n";
    const std::vector<QByteArray> points = MountTable::points(table);
    const std::vector<std::pair<QString, QString>> cases = {
        {"/home/al/Rede da empresa/capa.png", "/home/al/Rede da empresa"},
        {"/home/al/Rede/capa.png", "/home/al/Rede"},
        {"/home/al/Rede", "/home/al/Rede"},            // the mount point itself
        {"/home/al/Redes/capa.png", "/home"},          // a name that only begins like a mount point
        {"/home/al/Rede da empresa2/capa.png", "/home"},
        {"/srv/capa.png", "/"},
        {"/", "/"},
    };
    for (const auto& [path, mount] : cases) EXPECT_EQ(MountTable::placeOf(path, points), mount) << path.toStdString();
    // A path as written is made clean and absolute first.
    EXPECT_EQ(MountTable::placeOf("/home/al/x/../Rede/capa.png", points), "/home/al/Rede");
    // Without a table the root holds it.
    EXPECT_EQ(MountTable::placeOf("/home/al/capa.png", {}), "/");
    // This process's own table names the root at least.
    EXPECT_EQ(MountTable::placeOf("/", MountTable::points(MountTable::read())), "/");
}
