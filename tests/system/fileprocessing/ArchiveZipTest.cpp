#include "ArchiveFixtures.h"
#include "core/support/Clock.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"
#include "system/fileprocessing/ArchiveProcessor.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

using namespace velto;

namespace {

// A clock that moves one second at every look, so every progress report passes the throttle.
class SteppingClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    double elapsed() const override { return double(m_ticks.fetch_add(1)); }
    TimerId schedule(double, std::function<void()>) override { return 1; }
    void cancel(TimerId) override {}

private:
    mutable std::atomic<long> m_ticks{0};
};

QByteArray noise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(17);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

class ArchiveZip : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"tmp", "docs", "other", "out"}) QDir(dir.path()).mkpath(sub);
    }
    void TearDown() override {
        EXPECT_TRUE(test::workFolders(dir.file("tmp")).isEmpty()) << "a work folder was left";
        EXPECT_TRUE(test::noChildLeft());
    }
    std::expected<QString, ArchiveError> zip(const QStringList& items, std::optional<QString> name = std::nullopt,
                                             std::optional<QString> destination = std::nullopt) {
        return ArchiveProcessor::zip(items, name, destination, progress);
    }

    test::ScratchDir dir;
    test::TempDirOverride tmp{dir.file("tmp")};
    SteppingClock clock;
    std::vector<double> reports;
    std::function<void(double)> onReport = [](double) {};
    JobProgress progress{clock, [this](std::optional<double> f, auto) {
                             reports.push_back(f.value_or(-1));
                             onReport(f.value_or(-1));
                         }};
};

}  // namespace

TEST_F(ArchiveZip, NamesTheZipAfterTheItemOrTheCallerAndNeverReplacesOne) {
    test::writeAll(dir.file("docs/report.pdf"), "pdf");
    test::writeAll(dir.file("docs/b.txt"), "b");
    test::writeAll(dir.file("docs/c.txt"), "c");
    struct Case {
        QStringList items;
        std::optional<QString> name;
        QString expected;
    };
    const Case cases[] = {
        {{"report.pdf"}, std::nullopt, "report.zip"},
        {{"report.pdf"}, std::nullopt, "report 2.zip"},
        {{"report.pdf", "b.txt", "c.txt"}, std::nullopt, "Arquivos.zip"},
        {{"b.txt"}, QString("pacote.zip"), "pacote.zip.zip"},
        {{"b.txt"}, QString("Relatório final"), "Relatório final.zip"},
    };
    for (const Case& c : cases) {
        QStringList items;
        for (const QString& item : c.items) items << dir.file("docs/" + item);
        const auto made = zip(items, c.name);
        ASSERT_TRUE(made) << made.error().description().toStdString();
        EXPECT_EQ(*made, dir.file("docs/" + c.expected));
        EXPECT_EQ(test::memberNames(*made).size(), c.items.size());
        EXPECT_EQ(reports.back(), 1.0);
    }
    EXPECT_EQ(test::memberNames(dir.file("docs/Arquivos.zip")), (QStringList{"b.txt", "c.txt", "report.pdf"}));

    // A name that reaches into another folder is refused.
    const auto escaping = zip({dir.file("docs/b.txt")}, QString("../escape"));
    ASSERT_FALSE(escaping);
    EXPECT_EQ(escaping.error().kind(), ArchiveError::Kind::fileSystem);
    EXPECT_FALSE(QFile::exists(dir.file("escape.zip")));
}

TEST_F(ArchiveZip, ItemsFromSeveralFoldersSitSideBySideWithNumberedNames) {
    test::writeAll(dir.file("docs/notes.txt"), "from docs");
    test::writeAll(dir.file("other/notes.txt"), "from other");
    const auto made = zip({dir.file("docs/notes.txt"), dir.file("other/notes.txt")}, std::nullopt, dir.file("out"));
    ASSERT_TRUE(made) << made.error().description().toStdString();
    EXPECT_EQ(*made, dir.file("out/Arquivos.zip"));
    const auto members = test::readArchive(*made);
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[0].name, "notes.txt");
    EXPECT_EQ(members[0].data, "from docs");
    EXPECT_EQ(members[1].name, "notes 2.txt");
    EXPECT_EQ(members[1].data, "from other");
    // The items themselves are untouched.
    EXPECT_EQ(test::entries(dir.file("docs")), QStringList{"notes.txt"});
}

TEST_F(ArchiveZip, FoldersKeepTheirTreeAndLinksAndLeaveOutMacLitter) {
    QDir(dir.path()).mkpath("docs/proj/sub");
    QDir(dir.path()).mkpath("docs/__MACOSX/proj");
    QDir(dir.path()).mkpath("docs/proj/sub/__MACOSX");
    test::writeAll(dir.file("docs/proj/sub/__MACOSX/._code.c"), "nested litter");
    test::writeAll(dir.file("docs/proj/sub/code.c"), "int x;");
    test::writeAll(dir.file("docs/proj/.DS_Store"), "litter");
    test::writeAll(dir.file("docs/proj/sub/.DS_Store"), "litter");
    test::writeAll(dir.file("docs/__MACOSX/proj/._code.c"), "litter");
    QFile::link("sub/code.c", dir.file("docs/proj/link"));
    const auto made = zip({dir.file("docs/proj"), dir.file("docs/__MACOSX")}, QString("Projeto"), dir.file("out"));
    ASSERT_TRUE(made) << made.error().description().toStdString();
    EXPECT_EQ(*made, dir.file("out/Projeto.zip"));
    // Only the "__MACOSX" at the top of the zip is litter; the one inside a folder is the user's.
    EXPECT_EQ(test::memberNames(*made), (QStringList{"proj/", "proj/link", "proj/sub/", "proj/sub/__MACOSX/",
                                                     "proj/sub/__MACOSX/._code.c", "proj/sub/code.c"}));
    for (const auto& m : test::readArchive(*made)) {
        if (m.name == "proj/link") EXPECT_TRUE(m.isLink);
    }
}

TEST_F(ArchiveZip, ATreeZipCannotHoldFailsInsteadOfLosingEntries) {
    // 46 folders of 100 characters: zip reaches files by their full path and silently skips
    // those past PATH_MAX.
    const QList<QByteArray> chain(46, QByteArray(100, 'd'));
    test::makeDeepFolders(dir.file("docs/deep"), chain);
    test::writeAll(dir.file("docs/deep/shallow.txt"), "near the top");
    const auto made = zip({dir.file("docs/deep")});
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().kind(), ArchiveError::Kind::failed);
    EXPECT_TRUE(made.error().description().contains("não puderam ser incluídos no zip")) << made.error().description().toStdString();
    EXPECT_EQ(test::entries(dir.file("docs")), QStringList{"deep"});

    // The same tree within reach zips whole.
    test::makeDeepFolders(dir.file("other/shallow"), QList<QByteArray>(10, QByteArray(100, 'd')));
    const auto fits = zip({dir.file("other/shallow")});
    ASSERT_TRUE(fits) << fits.error().description().toStdString();
    EXPECT_EQ(test::memberNames(*fits).size(), 11);
}

TEST_F(ArchiveZip, NamesThatLookLikeOptionsAreStoredAndNeverRun) {
    // With zip 3.0, "-T" and "-TT=cmd" as arguments would test the archive by running cmd.
    test::writeAll(dir.file("docs/-TT=touch pwned"), "one");
    test::writeAll(dir.file("docs/-T"), "two");
    test::writeAll(dir.file("docs/@list"), "three");
    const auto made = zip({dir.file("docs/-TT=touch pwned"), dir.file("docs/-T"), dir.file("docs/@list")}, QString("opções"));
    ASSERT_TRUE(made) << made.error().description().toStdString();
    EXPECT_EQ(test::memberNames(*made), (QStringList{"-T", "-TT=touch pwned", "@list"}));
    EXPECT_FALSE(QFile::exists(dir.file("docs/pwned")));
    EXPECT_FALSE(QFile::exists(dir.file("tmp/pwned")));
}

TEST_F(ArchiveZip, AZipThatAppearsAtTheTargetMeanwhileStaysUntouched) {
    test::writeAll(dir.file("docs/report.pdf"), "pdf");
    // Someone takes the name while the job runs (at its first report).
    onReport = [&](double) {
        if (!QFile::exists(dir.file("docs/report.zip"))) test::writeAll(dir.file("docs/report.zip"), "someone else's");
    };
    const auto made = zip({dir.file("docs/report.pdf")});
    ASSERT_TRUE(made) << made.error().description().toStdString();
    EXPECT_EQ(*made, dir.file("docs/report 2.zip"));
    EXPECT_EQ(test::readAll(dir.file("docs/report.zip")), "someone else's");
}

TEST_F(ArchiveZip, ProgressStaysAtMost95PercentUntilTheEndAndACancelLeavesNothing) {
    test::writeAll(dir.file("docs/big.bin"), noise(48 << 20));
    const auto made = zip({dir.file("docs/big.bin")});
    ASSERT_TRUE(made) << made.error().description().toStdString();
    ASSERT_GE(reports.size(), 3u) << "no report while the tool ran";
    EXPECT_EQ(reports.back(), 1.0);
    for (size_t i = 0; i + 1 < reports.size(); ++i) EXPECT_LE(reports[i], 0.95);
    EXPECT_GT(*std::max_element(reports.begin(), reports.end() - 1), 0.0);

    QFile::remove(*made);
    progress.requestCancel();
    const auto cancelled = zip({dir.file("docs/big.bin")});
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), ArchiveError::cancelled());
    EXPECT_EQ(test::entries(dir.file("docs")), QStringList{"big.bin"});
}

// Readers that follow the zip's UTF-8 flag (Python's zipfile, Java, Windows) read an unflagged
// name as CP437: "Relatório" would come out "Relat├│rio". The flag must not depend on the locale
// zip runs under, and a name that is not UTF-8 must not claim to be.
TEST_F(ArchiveZip, AccentedNamesAreMarkedUtf8UnderAnyLocale) {
    QDir(dir.path()).mkpath("docs/Pasta é");
    test::writeAll(dir.file("docs/Relatório ação.txt"), "r");
    test::writeAll(dir.file("docs/plain.txt"), "p");
    test::writeAll(dir.file("docs/Pasta é/ç 東京.txt"), "c");
    // A name in Latin-1, as an old disk may hold it.
    const QByteArray latin1 = QFile::encodeName(dir.file("docs/Pasta é/")) + "caf\xe9.txt";
    const int fd = ::open(latin1.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);

    // Each member as Python reads it: flag bit 11, and the name's bytes in the charset that flag
    // makes Python read it in (UTF-8, else CP437).
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
        "    flag = i.flag_bits >> 11 & 1\n"
        "    print(flag, i.filename.encode('utf-8' if flag else 'cp437').hex())\n");
    const auto row = [](int flag, const QByteArray& name) { return QString::number(flag) + ' ' + name.toHex(); };
    QStringList expected{
        row(1, "Pasta \xc3\xa9/"),
        row(1, "Pasta \xc3\xa9/\xc3\xa7 \xe6\x9d\xb1\xe4\xba\xac.txt"),
        row(0, "Pasta \xc3\xa9/caf\xe9.txt"),
        row(1, "Relat\xc3\xb3rio a\xc3\xa7\xc3\xa3o.txt"),
        row(0, "plain.txt"),
    };
    expected.sort();
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        const QByteArray lang = qgetenv("LANG"), all = qgetenv("LC_ALL");
        qputenv("LANG", locale);
        qputenv("LC_ALL", locale);
        const auto made = zip({dir.file("docs/Pasta é"), dir.file("docs/Relatório ação.txt"), dir.file("docs/plain.txt")},
                              QString(locale), dir.file("out"));
        qputenv("LANG", lang);
        qputenv("LC_ALL", all);
        ASSERT_TRUE(made) << made.error().description().toStdString();
        QStringList members = QString::fromUtf8(test::runTool("python3", {"-c", script, *made})).split('\n', Qt::SkipEmptyParts);
        members.sort();
        EXPECT_EQ(members, expected);
        // Other readers still find every member whole.
        const auto read = test::readArchive(*made);
        EXPECT_EQ(read.size(), 5);
        for (const auto& m : read) {
            if (m.name.endsWith("o.txt")) {
                EXPECT_EQ(m.data, "r");
            }
        }
    }
}

// zip refuses a folder holding a socket (and a pipe) as a whole: the user reads why in Portuguese,
// and zip's own words go to the log.
TEST_F(ArchiveZip, ZipsFailureIsToldInPortugueseAndItsWordsGoToTheLog) {
    QDir(dir.path()).mkpath("docs/projeto");
    test::writeAll(dir.file("docs/projeto/notas.txt"), "notas");
    test::makeOddFile(test::OddFile::socket, dir.file("docs/projeto/canal"), 0);
    test::LogCapture logs;
    const auto made = zip({dir.file("docs/projeto")});
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), ArchiveError::failed("Um dos itens não pôde ser lido: um pipe, um socket, um dispositivo ou um "
                                                 "arquivo sem permissão de leitura não entra no zip."));
    EXPECT_EQ(logs.count("zip terminou com o código 18: zip warning: No such device or address"), 1);
    EXPECT_EQ(test::entries(dir.file("docs")), QStringList{"projeto"});
}
