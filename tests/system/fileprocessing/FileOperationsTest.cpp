#include "ArchiveFixtures.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/FileOperations.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace velto;
using Kind = FileOperations::OperationError::Kind;

namespace {

class FileOperationsTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return dir.file(name); }
    void make(const QStringList& names) {
        for (const QString& name : names) test::writeAll(at(name), name.toUtf8());
    }
    QStringList list(const QString& folder = {}) const { return test::entries(at(folder)); }

    test::ScratchDir dir;
    ManualClock clock;
    std::vector<double> reports;
    JobProgress progress{clock, [this](std::optional<double> f, auto) { reports.push_back(f.value_or(-1)); }};
};

ino_t inode(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

}  // namespace

TEST_F(FileOperationsTest, RenameRefusesBadAndTakenNamesAndTouchesNothing) {
    make({"foto.jpg", "outra.jpg"});
    const ino_t before = inode(at("foto.jpg"));
    EXPECT_EQ(FileOperations::rename(at("foto.jpg"), "foto.jpg"), at("foto.jpg"));
    EXPECT_EQ(inode(at("foto.jpg")), before);

    const QString tooLong(256, QChar(u'é'));
    for (const QString& bad : {QString(".oculto"), QString("a/b"), QString("a:b"), QString("   "), QString(""), tooLong}) {
        const auto refused = FileOperations::rename(at("foto.jpg"), bad);
        ASSERT_FALSE(refused) << bad.toStdString();
        EXPECT_EQ(refused.error(), FileOperations::OperationError::invalidName(bad));
        EXPECT_EQ(refused.error().description(), "“" + bad + "” não é um nome válido.");
    }
    const auto taken = FileOperations::rename(at("foto.jpg"), "outra.jpg");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().description(), "Já existe um item chamado “outra.jpg” nesta pasta.");
    EXPECT_EQ(list(), (QStringList{"foto.jpg", "outra.jpg"}));
    EXPECT_EQ(test::readAll(at("outra.jpg")), "outra.jpg");

    const auto renamed = FileOperations::rename(at("foto.jpg"), "praia.jpg");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(*renamed, at("praia.jpg"));
    EXPECT_EQ(test::readAll(at("praia.jpg")), "foto.jpg");
}

TEST_F(FileOperationsTest, ACaseOnlyRenameNeverReplacesAnotherFile) {
    make({"foto.jpg", "Foto.jpg", "nota.txt"});
    // On this case-sensitive file system Foto.jpg is another file.
    const auto refused = FileOperations::rename(at("foto.jpg"), "Foto.jpg");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), FileOperations::OperationError::nameTaken("Foto.jpg"));
    EXPECT_EQ(test::readAll(at("foto.jpg")), "foto.jpg");
    EXPECT_EQ(test::readAll(at("Foto.jpg")), "Foto.jpg");

    // With no other file there, the change of case goes through.
    const auto renamed = FileOperations::rename(at("nota.txt"), "Nota.txt");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(*renamed, at("Nota.txt"));
    EXPECT_EQ(list(), (QStringList{"Foto.jpg", "Nota.txt", "foto.jpg"}));

    // A second name of the same file: rename(2) would do nothing, and says so.
    ASSERT_EQ(::link(QFile::encodeName(at("Nota.txt")).constData(), QFile::encodeName(at("NOTA.txt")).constData()), 0);
    EXPECT_FALSE(FileOperations::rename(at("Nota.txt"), "NOTA.txt"));
    EXPECT_EQ(test::readAll(at("NOTA.txt")), "nota.txt");
}

TEST_F(FileOperationsTest, BatchRenameSwapsNamesAndNumbersCollisions) {
    struct Case {
        QStringList files;      // in the folder before
        QStringList batch;      // renamed, in this order
        QString pattern;
        std::int64_t start;
        QStringList expected;   // the batch's new names
        QStringList after;      // the folder after
    };
    const Case cases[] = {
        // 2.txt and 1.txt exchange their names without a number.
        {{"1.txt", "2.txt"}, {"2.txt", "1.txt"}, "{n}", 1, {"1.txt", "2.txt"}, {"1.txt", "2.txt"}},
        // A name held outside the batch gets " 2".
        {{"a.txt", "Praia.txt"}, {"a.txt"}, "Praia", 1, {"Praia 2.txt"}, {"Praia 2.txt", "Praia.txt"}},
        // Two items given one name: the second is numbered.
        {{"a.txt", "b.txt"}, {"a.txt", "b.txt"}, "Viagem", 1, {"Viagem.txt", "Viagem 2.txt"}, {"Viagem 2.txt", "Viagem.txt"}},
        {{"x.jpg", "y"}, {"x.jpg", "y"}, "{nome}-{n:3}", 7, {"x-007.jpg", "y-008"}, {"x-007.jpg", "y-008"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString folder = QString::number(++n) + "/";
        for (const QString& f : c.files) test::writeAll(at(folder + f), f.toUtf8());
        QStringList paths;
        for (const QString& b : c.batch) paths << at(folder + b);
        reports.clear();
        const auto renamed = FileOperations::batchRename(paths, c.pattern, c.start, progress);
        ASSERT_TRUE(renamed) << renamed.error().description().toStdString();
        QStringList expected;
        for (const QString& e : c.expected) expected << at(folder + e);
        EXPECT_EQ(*renamed, expected) << c.pattern.toStdString();
        EXPECT_EQ(list(folder), c.after) << c.pattern.toStdString();
        // Contents travel with their items.
        for (qsizetype i = 0; i < c.batch.size(); ++i) EXPECT_EQ(test::readAll(expected[i]), c.batch[i].toUtf8());
        EXPECT_EQ(reports.front(), 0.0);
    }
    const auto invalid = FileOperations::batchRename({at("1/1.txt")}, "a/{n}", 1, progress);
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error(), FileOperations::OperationError::invalidName("a/1.txt"));
}

TEST_F(FileOperationsTest, AFailedBatchRollsBackAndNamesWhatItCouldNotRestore) {
    make({"1.txt", "2.txt", "3.txt"});
    const QStringList batch{at("2.txt"), at("1.txt"), at("3.txt")};
    // The second move of phase two fails: the first item already holds 1.txt, so the second one
    // comes back as "1 2.txt" (its name is taken by then), the others under their own names.
    const auto failed = FileOperations::batchRename(batch, "{n}", 1, progress, QDateTime::currentDateTime(),
                                                    [](int phase, qsizetype i) { return phase == 2 && i == 1 ? EIO : 0; });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), Kind::fileSystem);
    EXPECT_EQ(failed.error().code(), EIO);
    EXPECT_EQ(list(), (QStringList{"1 2.txt", "2.txt", "3.txt"}));
    EXPECT_EQ(test::readAll(at("2.txt")), "2.txt");
    EXPECT_EQ(test::readAll(at("1 2.txt")), "1.txt");
    EXPECT_EQ(test::readAll(at("3.txt")), "3.txt");

    // A failure in phase one restores the items already hidden.
    const auto early = FileOperations::batchRename({at("2.txt"), at("3.txt")}, "novo {n}", 1, progress,
                                                   QDateTime::currentDateTime(),
                                                   [](int phase, qsizetype i) { return phase == 1 && i == 1 ? EACCES : 0; });
    ASSERT_FALSE(early);
    EXPECT_EQ(list(), (QStringList{"1 2.txt", "2.txt", "3.txt"}));

    // An item that cannot be brought back is named, with the hidden name it kept.
    const auto stuck = FileOperations::batchRename({at("2.txt"), at("3.txt")}, "novo {n}", 1, progress,
                                                   QDateTime::currentDateTime(), [](int phase, qsizetype i) {
                                                       if (phase == 2 && i == 1) return EIO;
                                                       return phase == 3 && i == 1 ? EACCES : 0;
                                                   });
    ASSERT_FALSE(stuck);
    const QStringList left = list();
    ASSERT_EQ(left.size(), 3);
    EXPECT_TRUE(left[0].startsWith(".velto-rename-")) << left[0].toStdString();
    EXPECT_EQ(left[1], "1 2.txt");
    EXPECT_EQ(left[2], "2.txt");
    EXPECT_EQ(test::readAll(at(left[0])), "3.txt");
    EXPECT_EQ(test::readAll(at("2.txt")), "2.txt");
    EXPECT_TRUE(stuck.error().description().contains("“3.txt”: ele ficou como “" + left[0] + "”"))
        << stuck.error().description().toStdString();
}

TEST_F(FileOperationsTest, DuplicateCopiesBesideTheItemUnderCopyNames) {
    make({"relatorio.pdf", "Pasta/dentro.txt"});
    QFile::link("dentro.txt", at("Pasta/atalho"));
    const auto first = FileOperations::duplicate({at("relatorio.pdf"), at("Pasta")});
    ASSERT_TRUE(first) << first.error().description().toStdString();
    EXPECT_EQ(*first, (QStringList{at("relatorio cópia.pdf"), at("Pasta cópia")}));
    const auto second = FileOperations::duplicate({at("relatorio.pdf")});
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, QStringList{at("relatorio cópia 2.pdf")});
    EXPECT_EQ(test::readAll(at("relatorio cópia 2.pdf")), "relatorio.pdf");
    EXPECT_EQ(test::entries(at("Pasta cópia")), (QStringList{"atalho", "dentro.txt"}));
    EXPECT_TRUE(QFileInfo(at("Pasta cópia/atalho")).isSymLink());

    // The first failure ends the run; copies made before stay.
    const auto failed = FileOperations::duplicate({at("relatorio.pdf"), at("sumiu.pdf"), at("Pasta")});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code(), ENOENT);
    EXPECT_TRUE(QFile::exists(at("relatorio cópia 3.pdf")));
    EXPECT_FALSE(QFile::exists(at("Pasta cópia 2")));
}

TEST_F(FileOperationsTest, MoveNeverReplacesAndStopsAtTheFirstFailure) {
    make({"a.txt", "b.txt", "dest/a.txt"});
    QDir(dir.path()).mkpath("Pasta/sub");
    const auto moved = FileOperations::move({at("a.txt"), at("Pasta")}, at("dest"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, (QStringList{at("dest/a 2.txt"), at("dest/Pasta")}));
    EXPECT_EQ(test::readAll(at("dest/a.txt")), "dest/a.txt");
    EXPECT_EQ(test::readAll(at("dest/a 2.txt")), "a.txt");
    // Into the folder it is in: the next free name.
    const auto again = FileOperations::move({at("dest/a.txt")}, at("dest"));
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, QStringList{at("dest/a 3.txt")});

    const auto failed = FileOperations::move({at("missing.txt"), at("b.txt")}, at("dest"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code(), ENOENT);
    EXPECT_TRUE(QFile::exists(at("b.txt")));
}

// As a job, a duplicate or a move looks at the cancel request inside the copy and between items:
// a cancelled copy leaves no partial file, and what was done before stays.
TEST_F(FileOperationsTest, ACancelledJobLeavesNoPartialCopyAndKeepsWhatWasDone) {
    const QByteArray big(4 << 20, 'v');
    test::writeAll(at("grande.bin"), big);
    make({"a.txt", "b.txt"});
    QDir(dir.path()).mkpath("dest");
    // Cancels once part of the data is reported, or as the named item starts.
    struct Cancelling {
        ManualClock clock;
        QString atItem;
        std::vector<double> seen;
        JobProgress* self = nullptr;
        JobProgress progress{clock, [this](std::optional<double> f, std::optional<QString> detail) {
                                 clock.advance(1);
                                 seen.push_back(f.value_or(-1));
                                 if (atItem.isEmpty() ? f.value_or(0) > 0 : detail == atItem) self->requestCancel();
                             }};
        explicit Cancelling(QString item = {}) : atItem(std::move(item)) { self = &progress; }
    };

    Cancelling inCopy;
    const auto duplicated = FileOperations::duplicate({at("grande.bin")}, inCopy.progress);
    ASSERT_FALSE(duplicated);
    EXPECT_EQ(duplicated.error().kind(), Kind::cancelled);
    EXPECT_FALSE(QFile::exists(at("grande cópia.bin")));
    EXPECT_EQ(test::readAll(at("grande.bin")), big);
    ASSERT_GE(inCopy.seen.size(), 2u);
    EXPECT_LT(inCopy.seen.back(), 1.0) << "stopped inside the file";

    Cancelling atSecond("b.txt");
    const auto moved = FileOperations::move({at("a.txt"), at("b.txt")}, at("dest"), atSecond.progress);
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error().kind(), Kind::cancelled);
    EXPECT_EQ(test::readAll(at("dest/a.txt")), "a.txt");
    EXPECT_TRUE(QFile::exists(at("b.txt")));
    EXPECT_FALSE(QFile::exists(at("dest/b.txt")));

    // Not cancelled, the job's duplicate is the plain one, reported to the end.
    Cancelling never("nenhum");
    const auto whole = FileOperations::duplicate({at("grande.bin")}, never.progress);
    ASSERT_TRUE(whole);
    EXPECT_EQ(test::readAll(at("grande cópia.bin")), big);
}

TEST_F(FileOperationsTest, OrganizeSortsFilesIntoExtensionFolders) {
    make({"a.jpg", "b.JPG", "c.png", "notes", "JPG/a.jpg", "Pasta/x.txt"});
    const auto folders = FileOperations::organizeByExtension(
        {at("a.jpg"), at("b.JPG"), at("c.png"), at("notes"), at("Pasta")}, progress);
    ASSERT_TRUE(folders) << folders.error().description().toStdString();
    EXPECT_EQ(*folders, (QStringList{at("JPG"), at("PNG"), at("Sem extensão")}));
    EXPECT_EQ(list(), (QStringList{"JPG", "PNG", "Pasta", "Sem extensão"}));
    // The JPG folder already held an a.jpg: the new one is "a 2.jpg".
    EXPECT_EQ(list("JPG"), (QStringList{"a 2.jpg", "a.jpg", "b.JPG"}));
    EXPECT_EQ(test::readAll(at("JPG/a 2.jpg")), "a.jpg");
    EXPECT_EQ(test::readAll(at("JPG/a.jpg")), "JPG/a.jpg");
    EXPECT_EQ(list("Sem extensão"), QStringList{"notes"});
    EXPECT_EQ(list("Pasta"), QStringList{"x.txt"});
    EXPECT_EQ(reports.front(), 0.0);

    // A file where the folder should be: the system's error, earlier moves stay.
    make({"d.gif", "e.txt", "GIF"});
    const auto blocked = FileOperations::organizeByExtension({at("e.txt"), at("d.gif")}, progress);
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().code(), ENOTDIR);
    EXPECT_TRUE(QFile::exists(at("TXT/e.txt")));
    EXPECT_TRUE(QFile::exists(at("d.gif")));

    progress.requestCancel();
    const auto cancelled = FileOperations::organizeByExtension({at("d.gif")}, progress);
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), FileOperations::OperationError::cancelled());
    EXPECT_TRUE(QFile::exists(at("d.gif")));
}
