// Where screenshots and recordings may go: never a folder other users can write or could make
// first, and a folder made for them is the user's alone.

#include "core/files/CapturesFolder.h"

#include "support/SmallDisk.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace velto;

namespace {

void makeFolder(const QString& path, mode_t mode) {
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

}  // namespace

TEST(CapturesFolder, AFolderOthersCanWriteOrMakeFirstIsRefused) {
    test::ScratchDir dir;
    // Others may enter the scratch folder, as they may a home folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const bool root = ::geteuid() == 0;
    makeFolder(dir.file("mine"), 0700);
    makeFolder(dir.file("shown"), 0755);
    makeFolder(dir.file("open"), 0777);
    makeFolder(dir.file("shared-tmp"), 01777);
    makeFolder(dir.file("shared-tmp/private"), 0700);
    makeFolder(dir.file("open/private"), 0700);
    // A parent others cannot enter keeps what is below it private (a removable disk under /media/<user>).
    makeFolder(dir.file("closed/disk"), 0777);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("closed")).constData(), 0750), 0);
    test::writeAll(dir.file("a file"), "x");
    ASSERT_TRUE(QFile::link(dir.file("shared-tmp"), dir.file("link to shared")));
    if (root) {
        // Owned by another user, and writable by a group that is not the user's own.
        makeFolder(dir.file("theirs"), 0700);
        ASSERT_EQ(::chown(QFile::encodeName(dir.file("theirs")).constData(), 65534, 65534), 0);
        makeFolder(dir.file("group"), 0770);
        ASSERT_EQ(::chown(QFile::encodeName(dir.file("group")).constData(), 0, 65534), 0);
    }

    const struct {
        QString path;
        std::optional<QString> refusal;
    } cases[] = {
        {dir.file("mine"), std::nullopt},
        {dir.file("shown"), std::nullopt},
        {dir.file("mine/not yet"), std::nullopt},
        {dir.file("shared-tmp/private"), std::nullopt},  // the sticky bit keeps it in place
        {dir.file("closed/disk"), std::nullopt},
        {dir.file("open"), "outros usuários podem gravar nela"},
        {dir.file("shared-tmp"), "outros usuários podem gravar nela"},
        {dir.file("link to shared"), "outros usuários podem gravar nela"},
        {dir.file("shared-tmp/not yet"), "outros usuários podem criá-la antes"},
        {dir.file("open/private"), "outros usuários podem trocá-la de lugar"},
        {dir.file("a file"), "não é uma pasta"},
        {"/tmp", "outros usuários podem gravar nela"},
        {root ? dir.file("theirs") : dir.file("mine"), root ? std::optional<QString>("ela pertence a outro usuário") : std::nullopt},
        {root ? dir.file("group") : dir.file("mine"), root ? std::optional<QString>("outros usuários podem gravar nela") : std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CapturesFolder::refusal(c.path), c.refusal) << c.path.toStdString();
    EXPECT_EQ(CapturesFolder::refusalText("/tmp", "outros usuários podem gravar nela"),
              "A pasta das capturas “/tmp” foi recusada: outros usuários podem gravar nela.");
}

TEST(CapturesFolder, AFolderMadeForCapturesIsTheUsersAloneAndAnExistingOneKeepsItsMode) {
    test::ScratchDir dir;
    const mode_t umaskWas = ::umask(022);
    const QString made = dir.file("Imagens/Velto Deck");
    ASSERT_TRUE(CapturesFolder::prepare(made));
    EXPECT_EQ(modeOf(made), 0700u);
    EXPECT_EQ(modeOf(dir.file("Imagens")), 0755u);  // a parent is made as any folder is

    makeFolder(dir.file("Existente"), 0755);
    ASSERT_TRUE(CapturesFolder::prepare(dir.file("Existente")));
    EXPECT_EQ(modeOf(dir.file("Existente")), 0755u);

    const auto refused = CapturesFolder::prepare("/tmp/velto-capturas-de-outros");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "A pasta das capturas “/tmp/velto-capturas-de-outros” foi recusada: outros usuários "
                               "podem criá-la antes.");
    EXPECT_FALSE(QFileInfo::exists("/tmp/velto-capturas-de-outros"));
    ::umask(umaskWas);
}

// A folder the system will not make is told in our words; the system's own go to the log.
TEST(CapturesFolder, AFolderThatCannotBeMadeSaysWhyInOurWords) {
    if (!test::SmallDisk::inChild()) return test::SmallDisk::runThisTestInChild();
    test::ScratchDir dir;
    test::SmallDisk disk(dir.file("Disco"), 1 << 20);
    ASSERT_TRUE(disk.isMounted());
    ASSERT_TRUE(disk.makeReadOnly());
    struct Row {
        const char* what;
        QString path;
        QString reason;
    };
    const Row rows[] = {
        {"a disk turned read-only", dir.file("Disco/Capturas/Velto Deck"), "o disco passou a ser somente leitura"},
        {"a name longer than the system takes", dir.file(QString(300, u'x') + "/Velto Deck"), "o sistema recusou a pasta"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto made = CapturesFolder::prepare(row.path);
        ASSERT_FALSE(made);
        EXPECT_EQ(made.error(), "Não foi possível criar a pasta das capturas “" + row.path + "”: " + row.reason + ".");
    }
}
