#include "core/persistence/DataFileReader.h"
#include "support/ObeyFilePermissions.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sched.h>
#include <sys/mount.h>

#include <gtest/gtest.h>

using namespace velto;
using test::OddFile;
using test::ScratchDir;

// Whatever stands at the path, the reader answers at once, reads nothing it should not and
// leaves the item exactly as it was.
TEST(DataFileReader, RefusesEverythingButARegularFileWithoutTouchingIt) {
    const qint64 cap = DataFileReader::defaultSizeLimit;
    for (const OddFile kind : test::allOddFiles()) {
        SCOPED_TRACE(test::oddFileName(kind));
        ScratchDir dir;
        const QString path = dir.file("notes.json");
        test::makeOddFile(kind, path, cap);
        const QString before = test::fingerprint(path);

        QElapsedTimer clock;
        clock.start();
        std::expected<QByteArray, StorageError> read;
        std::expected<QByteArray, StorageError> head;
        {
            test::ObeyFilePermissions obey;
            read = DataFileReader::read(path);
            head = DataFileReader::readHead(path, 5);
        }
        EXPECT_LT(clock.elapsed(), 2000);
        ASSERT_FALSE(read);
        EXPECT_FALSE(DataFileReader::isMissing(read.error()));
        EXPECT_EQ(test::fingerprint(path), before);

        const auto* refused = read.error().as<RefusedFile>();
        switch (kind) {
        case OddFile::pipe:
        case OddFile::socket:
        case OddFile::deviceLink:
        case OddFile::folder: {
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->reason, RefusedFile::Reason::notRegularFile);
            const FileKind expected = kind == OddFile::pipe     ? FileKind::pipe
                                      : kind == OddFile::socket ? FileKind::socket
                                      : kind == OddFile::folder ? FileKind::folder
                                                                : FileKind::characterDevice;
            EXPECT_EQ(refused->kind, expected);
            // Not a file at all: the head is refused too.
            ASSERT_FALSE(head);
            EXPECT_TRUE(head.error().is<RefusedFile>());
            break;
        }
        case OddFile::oversized:
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->reason, RefusedFile::Reason::tooLarge);
            EXPECT_EQ(refused->size, cap + 1);
            EXPECT_EQ(refused->limit, cap);
            // The head of a large file is fine: it is a file.
            EXPECT_EQ(head, QByteArray("{\0\0\0\0", 5));
            break;
        case OddFile::unreadable:
            ASSERT_TRUE(read.error().is<FileError>());
            EXPECT_EQ(read.error().as<FileError>()->code, EACCES);
            EXPECT_EQ(read.error().as<FileError>()->path, path);
            break;
        }
    }
}

TEST(DataFileReader, RefusalsNameTheFileAndWhy) {
    const std::vector<std::pair<RefusedFile, QString>> rows = {
        {{RefusedFile::Reason::notRegularFile, "/a/settings.json", FileKind::pipe},
         "settings.json não é um arquivo comum (é um pipe nomeado) e não foi aberto."},
        {{RefusedFile::Reason::notRegularFile, "/a/notes.json", FileKind::folder},
         "notes.json não é um arquivo comum (é uma pasta) e não foi aberto."},
        {{RefusedFile::Reason::notRegularFile, "/a/notes.json", FileKind::characterDevice},
         "notes.json não é um arquivo comum (é um dispositivo de caracteres) e não foi aberto."},
        {{RefusedFile::Reason::tooLarge, "/a/clipboard.json", FileKind::other, 300'000'000,
          DataFileReader::defaultSizeLimit},
         "clipboard.json tem 300 MB, acima do limite de 256 MB para arquivos de dados, e não foi lido."},
    };
    for (const auto& [refused, text] : rows) {
        EXPECT_EQ(refused.description(), text);
        EXPECT_EQ(StorageError(refused).description(), text);
        EXPECT_TRUE(StorageError(refused).isRefusal());
    }
}

TEST(DataFileReader, ReadsRegularFilesAndLinksToThemUpToTheCap) {
    ScratchDir dir;
    const QString real = dir.file("dotfiles/settings.json");
    test::writeAll(real, "0123456789");
    const QString link = dir.file("settings.json");
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);

    EXPECT_EQ(DataFileReader::read(real), QByteArray("0123456789"));
    EXPECT_EQ(DataFileReader::read(link), QByteArray("0123456789"));
    EXPECT_EQ(DataFileReader::read(link, 10), QByteArray("0123456789"));
    const auto over = DataFileReader::read(link, 9);
    ASSERT_FALSE(over);
    ASSERT_TRUE(over.error().is<RefusedFile>());
    EXPECT_EQ(over.error().as<RefusedFile>()->size, 10);
    EXPECT_EQ(DataFileReader::readHead(link, 5), QByteArray("01234"));

    test::writeAll(dir.file("empty.json"), "");
    EXPECT_EQ(DataFileReader::read(dir.file("empty.json")), QByteArray());

    for (const QString& missing : {dir.file("nowhere.json"), dir.file("empty.json/below")}) {
        const auto none = DataFileReader::read(missing);
        ASSERT_FALSE(none);
        EXPECT_TRUE(DataFileReader::isMissing(none.error())) << missing.toStdString();
    }
    // A link whose target is gone reads as missing, like no file at all.
    ASSERT_EQ(::symlink("gone.json", QFile::encodeName(dir.file("dangling.json")).constData()), 0);
    EXPECT_TRUE(DataFileReader::isMissing(DataFileReader::read(dir.file("dangling.json")).error()));
}

// A writer still holding the far end of a pipe would block a plain open for ever; a pipe with
// data waiting is refused without a byte taken from it.
TEST(DataFileReader, APipeWithAWriterIsNeitherWaitedForNorDrained) {
    ScratchDir dir;
    const QByteArray path = QFile::encodeName(dir.file("settings.json"));
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "{}", 2), 2);
    const auto read = DataFileReader::read(QFile::decodeName(path));
    ASSERT_FALSE(read);
    EXPECT_TRUE(read.error().is<RefusedFile>());
    char left[4];
    EXPECT_EQ(::read(fd, left, sizeof left), 2);
    ::close(fd);
}

// Without /proc (a chroot, a sandbox) a data file that is there is never read as missing: its
// store would then start empty and write over it. Run in a child with a mount namespace of its
// own, where an empty file system covers /proc; 2 when no namespace can be made here.
namespace {
[[noreturn]] void readWithoutProc(const QString& path) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
        std::_Exit(2);
    const auto read = DataFileReader::read(path, 1024);
    std::_Exit(read ? 0 : DataFileReader::isMissing(read.error()) ? 3 : 0);
}
}  // namespace

TEST(DataFileReaderDeathTest, AFileThatIsThereIsNeverMissingWithoutProc) {
    if (::geteuid() != 0) GTEST_SKIP() << "a mount namespace needs root";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::ScratchDir dir;
    test::writeAll(dir.file("notes.json"), "{}");
    EXPECT_EXIT(readWithoutProc(dir.file("notes.json")), ::testing::ExitedWithCode(0), "");
}
