#include "core/persistence/ProtectedFile.h"
#include "support/DataKeys.h"
#include "support/ObeyFilePermissions.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;
using velto::test::ScratchDir;

namespace {

using test::cipherFor;

const DataCipher kKey = cipherFor(1);
const DataCipher kOtherKey = cipherFor(100);

QByteArray sealedBy(const DataCipher& cipher, const QByteArray& text) { return *cipher.seal(text); }

}  // namespace

TEST(ProtectedFile, ReadReturnsPlainFilesAsTheyAreAndOpensSealedOnes) {
    ScratchDir dir;
    const QString path = dir.file("data.json");
    struct Row {
        const char* label;
        QByteArray content;
        std::optional<DataCipher> cipher;
        std::optional<QByteArray> data;  // none: fails
        bool wasPlaintext;
    };
    const std::vector<Row> rows = {
        {"plain, no cipher", "[1,2]", std::nullopt, QByteArray("[1,2]"), true},
        {"plain, cipher", "[1,2]", kKey, QByteArray("[1,2]"), true},
        {"three bytes of the magic", "VLT", kKey, QByteArray("VLT"), true},
        {"sealed, cipher", sealedBy(kKey, "[3]"), kKey, QByteArray("[3]"), false},
        {"sealed, no cipher", sealedBy(kKey, "[3]"), std::nullopt, std::nullopt, false},
        {"sealed, other key", sealedBy(kKey, "[3]"), kOtherKey, std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        test::writeAll(path, row.content);
        const auto result = ProtectedFile(row.cipher).read(path);
        ASSERT_EQ(result.has_value(), row.data.has_value());
        if (result) {
            EXPECT_EQ(result->data, *row.data);
            EXPECT_EQ(result->wasPlaintext, row.wasPlaintext);
        }
        EXPECT_EQ(test::readAll(path), row.content);
    }
    EXPECT_EQ(*ProtectedFile().read(path).error().as<ProtectedFileError>(), ProtectedFileError::locked);
    EXPECT_EQ(*ProtectedFile(kOtherKey).read(path).error().as<CipherError>(), CipherError::unreadable);
    const auto missing = ProtectedFile(kKey).read(dir.file("missing.json"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().as<FileError>()->code, ENOENT);
    EXPECT_EQ(description(ProtectedFileError::locked),
              "Os dados estão criptografados e a chave não está disponível. Nada foi alterado.");
}

TEST(ProtectedFile, WriteFollowsTheTableAndNeverReplacesSealedDataItCannotOpen) {
    ScratchDir dir;
    const QByteArray sealedHere = sealedBy(kKey, "old");
    QByteArray damaged = sealedHere;
    damaged[20] = static_cast<char>(damaged[20] ^ 0x40);
    enum Outcome { plain, sealed, locked };
    struct Row {
        const char* label;
        std::optional<QByteArray> existing;  // none: nothing at the path
        std::optional<DataCipher> cipher;
        Outcome outcome;
    };
    const std::vector<Row> rows = {
        {"nothing, no cipher", std::nullopt, std::nullopt, plain},
        {"plain file, no cipher", QByteArray("old"), std::nullopt, plain},
        {"nothing, cipher", std::nullopt, kKey, sealed},
        {"plain file, cipher", QByteArray("old"), kKey, sealed},
        {"sealed file, no cipher", sealedHere, std::nullopt, locked},
        {"sealed file that opens", sealedHere, kKey, sealed},
        {"sealed under another key", sealedBy(kOtherKey, "old"), kKey, locked},
        {"sealed and damaged", damaged, kKey, locked},
        {"sealed and cut short", sealedHere.left(sealedHere.size() - 1), kKey, locked},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const QString path = dir.file(QString("row%1/data.json").arg(++n));
        if (row.existing) test::writeAll(path, *row.existing);
        const auto written = ProtectedFile(row.cipher).write("new", path);
        const QByteArray after = test::readAll(path);
        switch (row.outcome) {
        case plain:
            ASSERT_TRUE(written);
            EXPECT_EQ(after, "new");
            break;
        case sealed:
            ASSERT_TRUE(written);
            EXPECT_TRUE(DataCipher::isSealed(after));
            EXPECT_EQ(kKey.open(after), QByteArray("new"));
            break;
        case locked:
            ASSERT_FALSE(written);
            EXPECT_EQ(*written.error().as<ProtectedFileError>(), ProtectedFileError::locked);
            EXPECT_EQ(after, *row.existing);
            break;
        }
    }
}

TEST(ProtectedFile, ASealedFileWhoseRestCannotBeReadIsNotOverwritten) {
    // Sealed, but larger than the cap: its content cannot be read back to prove that this key
    // opens it.
    ScratchDir dir;
    const QString path = dir.file("data.json");
    const QByteArray sealed = sealedBy(kKey, QByteArray(64, 'x'));
    test::writeAll(path, sealed);
    const ProtectedFile file(kKey, 40);
    const auto read = file.read(path);
    ASSERT_FALSE(read);
    ASSERT_TRUE(read.error().is<RefusedFile>());
    EXPECT_EQ(read.error().as<RefusedFile>()->reason, RefusedFile::Reason::tooLarge);

    const auto written = file.write("new", path);
    ASSERT_FALSE(written);
    EXPECT_EQ(*written.error().as<ProtectedFileError>(), ProtectedFileError::locked);
    EXPECT_EQ(test::readAll(path), sealed);
}

// Whatever else stands at a data path is neither read nor replaced, with or without a key.
TEST(ProtectedFile, AnEntryThatIsNoRegularFileIsNeitherReadNorReplaced) {
    for (const auto kind : {test::OddFile::pipe, test::OddFile::socket, test::OddFile::deviceLink, test::OddFile::folder}) {
        for (const auto& cipher : {std::optional<DataCipher>(), std::optional<DataCipher>(kKey)}) {
            SCOPED_TRACE(test::oddFileName(kind));
            ScratchDir dir;
            const QString path = dir.file("clipboard.json");
            test::makeOddFile(kind, path, 0);
            const QString before = test::fingerprint(path);
            const ProtectedFile file(cipher);
            const auto read = file.read(path);
            ASSERT_FALSE(read);
            EXPECT_TRUE(read.error().is<RefusedFile>());
            const auto written = file.write("new", path);
            ASSERT_FALSE(written);
            EXPECT_TRUE(written.error().is<RefusedFile>());
            EXPECT_TRUE(written.error().isRefusal());
            EXPECT_EQ(test::fingerprint(path), before);
        }
    }
}

TEST(ProtectedFile, ALinkToARegularFileIsReadAndSealedThrough) {
    ScratchDir dir;
    const QString real = dir.file("elsewhere/notes.json");
    test::writeAll(real, "plain");
    const QString link = dir.file("notes.json");
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()), 0);
    const ProtectedFile file(kKey);
    EXPECT_EQ(file.read(link)->data, QByteArray("plain"));
    ASSERT_TRUE(file.write("sealed now", link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(kKey.open(test::readAll(real)), QByteArray("sealed now"));
    EXPECT_EQ(file.read(link)->data, QByteArray("sealed now"));
}

TEST(ProtectedFile, AFileThatCannotBeReadAtAllIsNotOverwritten) {
    // It may hold sealed data: without a look at it, nothing proves that replacing it is safe.
    ScratchDir dir;
    const QString path = dir.file("data.json");
    const QByteArray original = sealedBy(kOtherKey, "old");
    test::writeAll(path, original);
    ::chmod(QFile::encodeName(path).constData(), 0);
    test::ObeyFilePermissions obey;
    for (const auto& cipher : {std::optional<DataCipher>(), std::optional<DataCipher>(kKey)}) {
        const auto written = ProtectedFile(cipher).write("new", path);
        ASSERT_FALSE(written);
        ASSERT_TRUE(written.error().is<FileError>());
        EXPECT_EQ(written.error().as<FileError>()->code, EACCES);
    }
    ::chmod(QFile::encodeName(path).constData(), 0600);
    EXPECT_EQ(test::readAll(path), original);
}

TEST(ProtectedFile, WriteCreatesTheFolderChain) {
    ScratchDir dir;
    const QString path = dir.file("Clipboard/images/one.png");
    ASSERT_TRUE(ProtectedFile(kKey).write("png", path));
    EXPECT_EQ(kKey.open(test::readAll(path)), QByteArray("png"));
}
