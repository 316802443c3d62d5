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
    const std::vector<std::pair<QByteArray, QByteArray>> cases = {
        {"/home/al/Rede da empresa/capa.png", "/home/al/Rede da empresa"},
        {"/home/al/Rede/capa.png", "/home/al/Rede"},
        {"/home/al/Rede", "/home/al/Rede"},            // the mount point itself
        {"/home/al/Redes/capa.png", "/home"},          // a name that only begins like a mount point
        {"/home/al/Rede da empresa2/capa.png", "/home"},
        {"/srv/capa.png", "/"},
        {"/", "/"},
    };
    for (const auto& [path, mount] : cases) EXPECT_EQ(MountTable::holding(path, table), mount) << path.constData();
    // Without a table nothing holds it.
    EXPECT_EQ(MountTable::holding("/home/al/capa.png", ""), "");
    // This process's own table names the root at least.
    EXPECT_EQ(MountTable::holding("/", MountTable::read()), "/");
}
