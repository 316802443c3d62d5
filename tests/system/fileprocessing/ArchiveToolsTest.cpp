#include "ArchiveFixtures.h"
#include "support/OddFiles.h"
#include "support/ProcessLimits.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/ArchiveEngines.h"
#include "system/fileprocessing/ArchiveNames.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/fileprocessing/ArchiveVolumes.h"
#include "system/process/HelperLimits.h"

#include "core/support/Clock.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

using namespace velto;
using Kind = ArchiveError::Kind;

namespace {

QString describe(const ArchiveError& e) { return e.description(); }

}  // namespace

TEST(ArchiveTools, Classify7zOutput) {
    struct Case {
        const char* output;
        int status;
        bool passwordGiven;
        ArchiveError expected;
    };
    const Case cases[] = {
        {"\nERROR: Wrong password : a.txt\n", 2, true, ArchiveError::wrongPassword()},
        {"\nERROR: Wrong password : a.txt\n", 2, false, ArchiveError::passwordRequired()},
        {"ERROR: enc.7z : Cannot open encrypted archive. Wrong password?", 2, true, ArchiveError::wrongPassword()},
        {"", 255, false, ArchiveError::passwordRequired()},
        {"", 255, true, ArchiveError::failed("A extração falhou (código 255).")},
        {"Enter password (will not be echoed):\nBreak signaled\n", 255, false, ArchiveError::passwordRequired()},
        {"Enter password (will not be echoed):", 2, true, ArchiveError::failed("A extração falhou (código 2).")},
        {"Extracting\n   ERROR: Data Error : x.bin\n", 2, true, ArchiveError::failed("ERROR: Data Error : x.bin")},
        {"ERROR: /x/a.zip\nCannot open the file as archive\n", 2, false,
         ArchiveError::unsupported("o arquivo não é um formato compactado reconhecido ou está danificado.")},
        {"Can't open as archive: 1", 2, false,
         ArchiveError::unsupported("o arquivo não é um formato compactado reconhecido ou está danificado.")},
        {"ERROR: Unsupported Method : x.bin", 2, true, ArchiveError::unsupported("método de compressão não suportado.")},
        {"Everything is Ok", 2, true, ArchiveError::failed("A extração falhou (código 2).")},
        // Ended by its limits: out of memory, the processor-time signal, the kill a second later.
        {"\nERROR: Can't allocate required memory!\n\nArchives with Errors: 1\n", 2, false,
         ArchiveError::limitReached(ArchiveError::Limit::memory)},
        {"", 128 + SIGXCPU, false, ArchiveError::limitReached(ArchiveError::Limit::time)},
        {"", 128 + SIGKILL, true, ArchiveError::limitReached(ArchiveError::Limit::time)},
        // "ERRORS:" only heads the list: the reason is the line under it.
        {"Type = tar\nERRORS:\nUnexpected end of archive\nPhysical Size = 53248\n\nERROR: Data Error : b.bin\n", 2, false,
         ArchiveError::failed("Unexpected end of archive")},
        // Paths in the work folder are told relative to the archive.
        {"ERROR: /tmp/VeltoDeck-extract-1/contents/a/x.bin : Can not open output file : Permission denied\n", 2, false,
         ArchiveError::failed("ERROR: a/x.bin : Can not open output file : Permission denied")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveProcessor::classify7z(QString::fromUtf8(c.output), c.status, c.passwordGiven,
                                               "/tmp/VeltoDeck-extract-1/contents"),
                  c.expected)
            << c.output << " / " << c.status << " / " << c.passwordGiven;
}

TEST(ArchiveTools, NamesThatAreNotUtf8AreEscapedByteByByte) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain.txt", "plain.txt"},
        {"café/日本.txt", "café/日本.txt"},          // already UTF-8
        {"caf\xe9.txt", "caf%E9.txt"},               // Latin-1
        {"\xa4\xa2\xa4\xa4.txt", "%A4%A2%A4%A4.txt"},  // EUC-JP
        {"\xc0\xaf", "%C0%AF"},                     // an overlong "/"
        {"\xed\xa0\x80", "%ED%A0%80"},             // a surrogate
        {"\xf4\x90\x80\x80", "%F4%90%80%80"},     // past U+10FFFF
        {"ok\xe6\x97", "ok%E6%97"},                 // a sequence cut short
        {"\xe6\x97\xa5\xff", "日%FF"},            // good, then bad
        {"100%", "100%"},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(ArchiveNames::displayable(bytes), std::string(shown)) << bytes;
}

TEST(ArchiveTools, IncompleteExtractionsNameTheFirstFewMembers) {
    QStringList problems;
    for (int i = 1; i <= 7; ++i) problems << QString("f%1.bin: ZIP bad CRC").arg(i);
    EXPECT_EQ(ArchiveError::incomplete("/x/Fotos", problems).description(),
              "Alguns itens não foram extraídos (o restante está em “Fotos”):\n"
              "f1.bin: ZIP bad CRC\nf2.bin: ZIP bad CRC\nf3.bin: ZIP bad CRC\nf4.bin: ZIP bad CRC\nf5.bin: ZIP bad CRC\n"
              "… e mais 2.");
    EXPECT_EQ(describe(ArchiveError::exhausted()), "O arquivo parece danificado ou é grande demais para abrir.");
}

TEST(ArchiveTools, ClassifyLibarchiveText) {
    struct Case {
        const char* text;
        bool passwordGiven;
        ArchiveError expected;
    };
    const Case cases[] = {
        {"Incorrect passphrase", false, ArchiveError::passwordRequired()},
        {"Incorrect passphrase", true, ArchiveError::wrongPassword()},
        {"x.txt: Passphrase required for this entry", true, ArchiveError::passwordRequired()},
        {"The archive header is encrypted, but currently not supported", true, ArchiveError::passwordRequired()},
        {"RAR encryption support unavailable.", false, ArchiveError::passwordRequired()},
        {"Unrecognized archive format\n", false, ArchiveError::unsupported("Unrecognized archive format")},
        {"x: Unsupported ZIP compression method (99)", false, ArchiveError::unsupported("x: Unsupported ZIP compression method (99)")},
        {"  ../up.txt: Path contains '..'\n", false, ArchiveError::failed("../up.txt: Path contains '..'")},
        {"", false, ArchiveError::failed("")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveProcessor::classify(QString::fromUtf8(c.text), c.passwordGiven), c.expected) << c.text;
}

TEST(ArchiveTools, ErrorTexts) {
    EXPECT_EQ(describe(ArchiveError::tooLarge(ArchiveProcessor::defaultSizeLimit)),
              "Extração interrompida: o conteúdo passou de 21,47 GB. Pode ser um arquivo malicioso (zip bomb).");
    EXPECT_EQ(describe(ArchiveError::failed("")), "A extração falhou.");
    EXPECT_EQ(describe(ArchiveError::unsupported("x")), "Formato ou recurso não suportado: x");
    EXPECT_EQ(describe(ArchiveError::unsafeEntry("x")), "Entrada insegura recusada: x");
    EXPECT_EQ(describe(ArchiveError::passwordRequired()), "Este arquivo está protegido por senha.");
    EXPECT_EQ(describe(ArchiveError::wrongPassword()), "Senha incorreta.");
    EXPECT_EQ(ArchiveError::cancelled().jobError().kind, JobError::Kind::cancelled);
    EXPECT_EQ(ArchiveError::wrongPassword().jobError().message, "Senha incorreta.");
    EXPECT_EQ(ArchiveProcessor::dummyPassword().size(), 16);
    EXPECT_EQ(describe(ArchiveError::limitReached(ArchiveError::Limit::time)),
              "A leitura do arquivo atingiu o limite de tempo e foi interrompida; nada foi mantido.");
    EXPECT_EQ(describe(ArchiveError::limitReached(ArchiveError::Limit::memory)),
              "A leitura do arquivo atingiu o limite de memória e foi interrompida; nada foi mantido.");
    EXPECT_EQ(ArchiveError::limitReached(ArchiveError::Limit::memory).code(), 0);
}

// Whether an archive that neither engine opened is a RAR is read from its first bytes, and a pipe
// given as the archive has none: the answer never waits for a writer.
TEST(ArchiveTools, ARarIsToldByItsHeadAndAPipeIsNoRar) {
    test::ScratchDir dir;
    const QString rar = dir.file("fotos.rar");
    test::writeAll(rar, QByteArray("Rar!\x1a\x07\x01\x00", 8));
    const QString pipe = dir.file("canal.rar");
    test::makeOddFile(test::OddFile::pipe, pipe, 0);
    const ArchiveError sevenZip = ArchiveError::unsupported("7zz"), library = ArchiveError::unsupported("libarchive");
    const QString codecNeeded = "Formato ou recurso não suportado: este arquivo RAR só abre com o codec RAR do 7-Zip (pacote 7zip-rar).";
    EXPECT_EQ(describe(ArchiveEngines::neitherOpens(sevenZip, library, rar)), codecNeeded);
    EXPECT_EQ(describe(ArchiveEngines::libraryFailure(library, rar)), codecNeeded);
    ArchiveError told = ArchiveError::failed("");
    EXPECT_TRUE(test::finishesBeside(pipe, [&] { told = ArchiveEngines::neitherOpens(sevenZip, library, pipe); }));
    EXPECT_EQ(told, sevenZip);
    EXPECT_TRUE(test::finishesBeside(pipe, [&] { told = ArchiveEngines::libraryFailure(library, pipe); }));
    EXPECT_EQ(told, library);
}

// The other volumes of a set are found by name as 7zz looks for them beside the one it is given:
// the ones that follow it, up to the first missing name.
TEST(ArchiveTools, TheOtherVolumesOfASetAreTheNamesThatFollowUpToAGap) {
    struct Case {
        QString name;
        QStringList present;
        QStringList expected;
    };
    const Case cases[] = {
        {"fotos.7z.001", {"fotos.7z.002", "fotos.7z.003", "fotos.7z.005"}, {"fotos.7z.002", "fotos.7z.003"}},
        {"fotos.7z.01", {"fotos.7z.02", "fotos.7z.002"}, {"fotos.7z.02"}},
        {"disco.000", {"disco.001"}, {"disco.001"}},
        {"fotos.7z.009", {"fotos.7z.010"}, {}},  // 7zz opens a set at its first part only
        {"fotos.7z.002", {"fotos.7z.003"}, {}},
        {"fotos.7z.aa", {"fotos.7z.ab", "fotos.7z.ac"}, {"fotos.7z.ab", "fotos.7z.ac"}},
        {"xaa", {"xab"}, {"xab"}},
        {"FOTOS.7Z.AA", {"FOTOS.7Z.AB"}, {"FOTOS.7Z.AB"}},
        {"fotos.zip", {"fotos.z01", "fotos.z02", "fotos.z04"}, {"fotos.z01", "fotos.z02"}},
        {"fotos.z02", {"fotos.zip", "fotos.z01", "fotos.z02", "fotos.z03"}, {"fotos.zip", "fotos.z01", "fotos.z03"}},
        {"FOTOS.Z01", {"FOTOS.ZIP", "FOTOS.Z02", "FOTOS.z03"}, {"FOTOS.ZIP", "FOTOS.Z02"}},
        {"fotos.zip", {"fotos.ZIP", "fotos.Z01"}, {}},
        {"fotos.part1.rar", {"fotos.part2.rar", "fotos.part3.rar", "fotos.r00"}, {"fotos.part2.rar", "fotos.part3.rar"}},
        {"fotos.part09.rar", {"fotos.part10.rar"}, {"fotos.part10.rar"}},
        {"fotos.part2.rar", {"fotos.part1.rar", "fotos.part3.rar"}, {"fotos.part3.rar"}},
        {"antigo.rar", {"antigo.r00", "antigo.r01", "antigo.part1.rar"}, {"antigo.r00", "antigo.r01"}},
        // Names that are no volume of a set.
        {"fotos.7z", {"fotos.7z.001", "fotos.z01", "fotos.r00"}, {}},
        {"notas.txt", {"notas.txt.001"}, {}},
        {"fotos.z1", {"fotos.zip", "fotos.z01"}, {}},
        {"fotos.r00", {"fotos.r01"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const auto present = [&](const QString& name) { return c.present.contains(name) || name == c.name; };
        EXPECT_EQ(ArchiveVolumes::otherNames(c.name, present, ArchiveVolumes::kMost), c.expected);
    }

    // Counters carry as 7zz's do, and no more than `most` names are given.
    const auto all = [](const QString&) { return true; };
    const struct {
        QString name;
        qsizetype most;
        qsizetype given;
        QStringList last;  // the final names given
    } counted[] = {
        {"x.7z.001", 999, 999, {"x.7z.999", "x.7z.1000"}},
        {"x.aa", 26, 26, {"x.az", "x.ba"}},
        {"x.aa", 1000, 26 * 26 - 1, {"x.zy", "x.zz"}},  // no letters follow "zz"
        {"x.zip", 100, 100, {"x.z99", "x.z100"}},
        {"x.part1.rar", 10, 10, {"x.part10.rar", "x.part11.rar"}},
        {"x.rar", 101, 101, {"x.r99", "x.s00"}},
    };
    for (const auto& c : counted) {
        SCOPED_TRACE(c.name.toStdString());
        const QStringList names = ArchiveVolumes::otherNames(c.name, all, c.most);
        EXPECT_EQ(names.size(), c.given);
        EXPECT_EQ(names.mid(names.size() - c.last.size()), c.last);
    }
}

TEST(ArchiveTools, ParseTechnicalListing) {
    struct Case {
        const char* text;
        QList<ArchiveEntry> expected;
    };
    const Case cases[] = {
        {"Path = a\nFolder = +\nSize = 0\nAttributes = D drwxr-xr-x\n\n", {{"a", 0, true}}},
        {"Path = b.txt\nFolder = -\nPacked Size = 3\n\n", {{"b.txt", 0, false}}},
        {"Path = b.txt\nSize = \n\n", {{"b.txt", 0, false}}},
        {"Path = b.txt\nSize = lots\n\n", {{"b.txt", 0, false}}},
        {"Path = d\nFolder = -\nAttributes = D_ drwxr-xr-x\n\n", {{"d", 0, true}}},
        {"Path = f\nFolder = -\nAttributes = A -rw-r--r--\nSize = 12\n\n", {{"f", 12, false}}},
        {"Path = x = y.txt\nSize = 7\n", {{"x = y.txt", 7, false}}},
        {"Path = first\nPath = second\nSize = 1\nSize = 2\n", {{"second", 2, false}}},
        {"Path = a\nSize = 1\n  \t\nPath = b\nSize = -5\n\n\n\nno separator here\nSize = 3\n",
         {{"a", 1, false}, {"b", -5, false}}},
        {"Size = 3\nFolder = +\n\n", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ArchiveProcessor::parseTechnicalListing(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ArchiveTools, BaseName) {
    const std::pair<const char*, const char*> cases[] = {
        {"/x/a.tar.gz", "a"},         {"/x/A.TGZ", "A"},           {"/x/b.tar.bz2", "b"},
        {"/x/c.tar.xz", "c"},         {"/x/d.tbz", "d"},           {"/x/e.txz", "e"},
        {"/x/notes.final.zip", "notes.final"}, {"/x/.hidden", ".hidden"}, {"/x/plain", "plain"},
        {"/x/f.tar.zst", "f.tar"},    {"/x/.tgz", ".tgz"},         {"/x/Fotos 2024.rar", "Fotos 2024"},
    };
    for (const auto& [path, base] : cases) EXPECT_EQ(ArchiveProcessor::baseName(path), QString::fromUtf8(base)) << path;
}

TEST(ArchiveTools, EscapingLinksAreFoundAtAnyDepth) {
    // 46 folders of 100 characters: the links at the bottom lie past PATH_MAX.
    test::ScratchDir dir;
    const QString root = dir.file("tree");
    const QList<QByteArray> chain(46, QByteArray(100, 'd'));
    test::makeDeepFolders(root, chain, [](int fd) {
        ::close(::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        struct Link {
            const char* name;
            QByteArray target;
        };
        const Link links[] = {
            {"etc", "/etc"},                                           // absolute
            {"out", QByteArray("../").repeated(47) + "x"},             // climbs past the root
            {"back", QByteArray("../").repeated(46) + "top"},          // climbs to the root's own file
            {"via", "back/../../x"},                                   // through a kept link, then out
            {"sibling", "f"},
            {"loop", "loop"},
        };
        for (const Link& link : links) ASSERT_EQ(::symlinkat(link.target.constData(), fd, link.name), 0) << link.name;
    });
    test::writeAll(root + "/top", "top");
    test::LogCapture logs;
    ASSERT_TRUE(ArchiveProcessor::removeEscapingLinks(root));
    const auto at = [&](const char* name) { return test::deepEntry(root, chain + QList<QByteArray>{name}); };
    for (const char* gone : {"etc", "out", "via", "loop"}) EXPECT_FALSE(at(gone).exists) << gone;
    for (const char* kept : {"back", "sibling", "f"}) EXPECT_TRUE(at(kept).exists) << kept;
    EXPECT_EQ(at("back").data, "top");
    EXPECT_EQ(logs.count("Link simbólico externo removido da extração"), 4);
}

// Listing by either engine reads the same members: a folder, a name with spaces, a link.
class ArchiveListing : public ::testing::TestWithParam<bool> {};

TEST_P(ArchiveListing, ReadsFoldersSpacedNamesAndLinks) {
    std::optional<test::WithoutSevenZip> without;
    if (!GetParam()) without.emplace();
    test::ScratchDir dir;
    const QString zip = dir.file("a.zip");
    test::writeArchive(zip, test::Format::zip,
                       {test::folder("a/"), test::file("a/my file.txt", "twelve bytes"), test::linkTo("a/lnk", "my file.txt")});
    const auto entries = ArchiveProcessor::list(zip);
    ASSERT_TRUE(entries) << entries.error().description().toStdString();
    // 7zz counts a link's target as its size; libarchive (as bsdtar) gives none.
    const QList<ArchiveEntry> expected{{"a/", 0, true}, {"a/my file.txt", 12, false}, {"a/lnk", GetParam() ? 11 : 0, false}};
    QList<ArchiveEntry> got = *entries;
    // 7zz names folders without the trailing slash.
    for (ArchiveEntry& e : got)
        if (e.isDirectory && !e.path.endsWith('/')) e.path += '/';
    EXPECT_EQ(got, expected);

    // A file that is no archive.
    test::writeAll(dir.file("not.zip"), "just text, no archive at all");
    const auto refused = ArchiveProcessor::list(dir.file("not.zip"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), Kind::unsupported);
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveListing, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "With7zz" : "InProcess"; });

TEST(ArchiveTools, SevenZipLookupTakesTheVariableThenTheCandidates) {
    test::ScratchDir dir;
    test::writeAll(dir.file("tool"), "#!/bin/sh\n");
    test::writeAll(dir.file("plain"), "not executable");
    ::chmod(QFile::encodeName(dir.file("tool")).constData(), 0755);
    const QStringList saved = ArchiveProcessor::sevenZipCandidates();
    EXPECT_EQ(saved, QStringList{"/usr/bin/7zz"});

    ArchiveProcessor::setSevenZipCandidates({dir.file("missing"), dir.file("plain"), dir.file("tool")});
    {
        test::EnvOverride env("VELTO_7ZZ", QFile::encodeName(dir.file("plain")));
        EXPECT_EQ(ArchiveProcessor::sevenZip(), dir.file("tool"));
    }
    {
        test::EnvOverride env("VELTO_7ZZ", QFile::encodeName(dir.file("tool")));
        ArchiveProcessor::setSevenZipCandidates({});
        EXPECT_EQ(ArchiveProcessor::sevenZip(), dir.file("tool"));
    }
    {
        test::EnvOverride env("VELTO_7ZZ", QFile::encodeName(dir.path()));  // a folder is no tool
        EXPECT_EQ(ArchiveProcessor::sevenZip(), std::nullopt);
    }
    ArchiveProcessor::setSevenZipCandidates(saved);
}

TEST(ArchiveTools, RunHandsTheInputAndALineFeedOrNothing) {
    const auto fed = ArchiveProcessor::run("/bin/sh", {"-c", "cat; echo; echo err >&2; exit 4"}, QString("pãss"));
    ASSERT_TRUE(fed);
    EXPECT_EQ(fed->status, 4);
    EXPECT_EQ(fed->standardOutput, "pãss\n\n");
    EXPECT_EQ(fed->standardError, "err\n");
    const auto none = ArchiveProcessor::run("/bin/sh", {"-c", "cat; echo done"});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->standardOutput, "done\n");
    const auto missing = ArchiveProcessor::run("/nonexistent/7zz", {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
}

// 7zz reads the same archives as the helpers, under their limits for the archive's size, in each of
// its runs: a stand-in writes down the limits it runs under.
TEST(ArchiveTools, SevenZipRunsUnderTheHelpersLimits) {
    test::ScratchDir dir;
    test::TempDirOverride tmp(dir.path());
    const QString log = dir.file("limits.log");
    test::writeAll(dir.file("7zz"), "#!/bin/sh\n{ echo \"call $1\"; cat /proc/$$/limits; } >> \"$STANDIN_LOG\"\n");
    ::chmod(QFile::encodeName(dir.file("7zz")).constData(), 0755);
    test::EnvOverride tool("VELTO_7ZZ", QFile::encodeName(dir.file("7zz")));
    test::EnvOverride logPath("STANDIN_LOG", QFile::encodeName(log));
    // 2 MiB that do not compress: the processor time grows with the archive.
    QByteArray noise(2 << 20, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString zip = dir.file("a.zip");
    test::writeArchive(zip, test::Format::zip, {test::file("noise.bin", noise)});
    const ToolProcess::Limits expected = HelperLimits::forArchive(QFileInfo(zip).size(), ArchiveProcessor::defaultSizeLimit);
    ASSERT_GT(expected.cpuSeconds, HelperLimits::forArchive(0, ArchiveProcessor::defaultSizeLimit).cpuSeconds);
    // Each run may unpack as much as the size cap: the slowest real archives (PPMd) unpack about
    // 7 MiB per processor second on these machines, and one of the whole cap must finish.
    EXPECT_GE(expected.cpuSeconds * (7 << 20), ArchiveProcessor::defaultSizeLimit);

    ManualClock clock;
    JobProgress progress(clock, [](auto, auto) {});
    // With a password even a zip's listing is 7zz's: listing, extraction's listing, extraction.
    ASSERT_TRUE(ArchiveProcessor::list(zip, QString("pw")));
    ASSERT_TRUE(ArchiveProcessor::extract(zip, std::nullopt, QString("pw"), ArchiveProcessor::defaultSizeLimit, progress));

    // Each run's "call <command>" line, then its limits table.
    const QByteArray all = test::readAll(log);
    QList<QByteArray> runs;
    for (const QByteArray& line : all.split('\n')) {
        if (line.startsWith("call ")) runs << line + '\n';
        else if (!runs.isEmpty()) runs.last() += line + '\n';
    }
    ASSERT_EQ(runs.size(), 3) << all.toStdString();
    const QByteArray memory = QByteArray::number(expected.memoryBytes);
    for (const QByteArray& run : runs) {
        SCOPED_TRACE(run.left(run.indexOf('\n')).toStdString());
        EXPECT_EQ(test::limitOf(run, "Max address space"), std::make_pair(memory, memory));
        EXPECT_EQ(test::limitOf(run, "Max cpu time"), std::make_pair(QByteArray::number(expected.cpuSeconds),
                                                                     QByteArray::number(expected.cpuSeconds + 1)));
        EXPECT_EQ(test::limitOf(run, "Max core file size"), std::make_pair(QByteArray("0"), QByteArray("0")));
    }
}

// A 7zz stand-in that writes down its arguments and what it read on standard input.
TEST(ArchiveTools, SevenZipCommandLinesCarryThePasswordOnlyOnStandardInput) {
    test::ScratchDir dir;
    test::TempDirOverride tmp(dir.path());
    const QString log = dir.file("calls.log");
    test::writeAll(dir.file("7zz"),
                   "#!/bin/sh\n"
                   "{ printf 'call'; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; printf '\\nstdin ['; cat; printf ']\\n'; } "
                   ">> \"$STANDIN_LOG\"\n");
    ::chmod(QFile::encodeName(dir.file("7zz")).constData(), 0755);
    test::EnvOverride tool("VELTO_7ZZ", QFile::encodeName(dir.file("7zz")));
    test::EnvOverride logPath("STANDIN_LOG", QFile::encodeName(log));
    QDir(dir.path()).mkpath("in");
    const QString zip = dir.file("in/a.zip");
    test::writeArchive(zip, test::Format::zip, {test::file("x.txt")});

    test::LogCapture logs;
    ManualClock clock;
    JobProgress progress(clock, [](auto, auto) {});
    ASSERT_TRUE(ArchiveProcessor::extract(zip, std::nullopt, QString("s3cr3t pw"), ArchiveProcessor::defaultSizeLimit, progress));
    ASSERT_TRUE(ArchiveProcessor::list(zip));

    const QStringList lines = QString::fromUtf8(test::readAll(log)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8) << test::readAll(log).toStdString();
    // Extraction lists first (the short listing: its summary line adds the sizes up), then
    // extracts; both read the password from standard input only. The archive is named by a link
    // in the work folder, named as the archive (7zz takes its type and a compressed file's name
    // from it), never by the user's path.
    const QString work = QRegularExpression::escape(QDir(dir.path()).canonicalPath()) + "/VeltoDeck-extract-[0-9A-F-]{36}";
    const auto matches = [](const QString& pattern, const QString& line) {
        return QRegularExpression("^" + pattern + "$").match(line).hasMatch();
    };
    EXPECT_TRUE(matches("call \\[l\\] \\[-sccUTF-8\\] \\[" + work + "/a\\.zip\\] \\[-spd\\]", lines[0])) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "stdin [s3cr3t pw");
    EXPECT_EQ(lines[2], "]");
    EXPECT_TRUE(matches("call \\[x\\] \\[" + work + "/archive/a\\.zip\\] \\[-o" + work +
                            "/contents\\] \\[-y\\] \\[-sccUTF-8\\] \\[-bsp0\\] \\[-snld\\] \\[-spd\\]",
                        lines[3]))
        << lines[3].toStdString();
    EXPECT_EQ(lines[4], "stdin [s3cr3t pw");
    EXPECT_EQ(lines[5], "]");
    // The listing without a password gave the tool no input at all.
    EXPECT_TRUE(matches("call \\[l\\] \\[-slt\\] \\[-ba\\] \\[-sccUTF-8\\] \\[" + work + "/a\\.zip\\] \\[-spd\\]", lines[6]))
        << lines[6].toStdString();
    EXPECT_EQ(lines[7], "stdin []");
    for (const auto& entry : logs.entries()) EXPECT_FALSE(entry.message.contains("s3cr3t")) << entry.message.toStdString();
    // The stand-in unpacked nothing: an empty folder named after the archive, and no work folder left.
    EXPECT_TRUE(QDir(dir.file("in/a")).exists());
    EXPECT_TRUE(test::workFolders(dir.path()).isEmpty());
}

namespace {

// A 7zz stand-in made of a shell script, in the scratch folder, with work folders there too.
class SevenZipStandIn {
public:
    SevenZipStandIn(const test::ScratchDir& dir, const QByteArray& script)
        : m_tmp(dir.path()), m_tool("VELTO_7ZZ", QFile::encodeName(dir.file("7zz"))) {
        test::writeAll(dir.file("7zz"), "#!/bin/sh\n" + script);
        ::chmod(QFile::encodeName(dir.file("7zz")).constData(), 0755);
    }

private:
    test::TempDirOverride m_tmp;
    test::EnvOverride m_tool;
};

// Runs `call` on a thread of its own, cancels `progress` once a stand-in's `sleep` runs, and
// says whether the call then came back within 10 s; one that did not is freed by killing the
// sleep, so that its thread ends.
bool endsOnCancel(JobProgress& progress, const std::function<void()>& call) {
    auto run = std::async(std::launch::async, call);
    bool started = false;
    for (int look = 0; look < 1000 && !started; ++look) {
        started = !test::childrenRunning("sleep").isEmpty();
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    progress.requestCancel();
    const bool ended = run.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    while (run.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        for (const qint64 pid : test::childrenRunning("sleep")) ::kill(pid_t(pid), SIGKILL);
    return started && ended;
}

}  // namespace

// 7zz gets the archive that was opened and judged, not the user's path: a link named as the
// archive, in the run's own work folder, that leads to the tool's descriptor 3.
TEST(ArchiveTools, SevenZipReadsTheJudgedFileThroughALinkNamedAsTheArchive) {
    test::ScratchDir dir;
    const QString log = dir.file("seen.log");
    SevenZipStandIn standIn(dir, "for a; do case \"$a\" in *.zip) { readlink \"$a\"; cat \"$a\"; echo; } >> \"$STANDIN_LOG\";; "
                                 "esac; done\n");
    test::EnvOverride logPath("STANDIN_LOG", QFile::encodeName(log));
    test::writeAll(dir.file("pacote.zip"), "zip bytes");
    ASSERT_TRUE(ArchiveProcessor::list(dir.file("pacote.zip")));
    EXPECT_EQ(test::readAll(log), "/proc/self/fd/3\nzip bytes\n");
    EXPECT_TRUE(test::workFolders(dir.path()).isEmpty());
}

// A cancel reaches every reader run: the listing's, and the extraction's listing and unpacking.
// The stand-in never ends by itself.
TEST(ArchiveTools, ACancelEndsEveryReaderRunAtOnce) {
    test::ScratchDir dir;
    SevenZipStandIn standIn(dir, "exec sleep 1000\n");
    const QString zip = dir.file("pacote.zip");
    test::writeArchive(zip, test::Format::zip, {test::file("x.txt")});
    ManualClock clock;
    struct Case {
        const char* what;
        std::function<std::optional<ArchiveError>(JobProgress&)> call;
    };
    const auto failure = [](const auto& result) { return result ? std::nullopt : std::optional(result.error()); };
    const Case cases[] = {
        {"listing", [&](JobProgress& p) { return failure(ArchiveProcessor::list(zip, std::nullopt, &p)); }},
        // With a password even a zip is listed by 7zz first.
        {"extraction's listing",
         [&](JobProgress& p) { return failure(ArchiveProcessor::extract(zip, std::nullopt, QString("pw"), ArchiveProcessor::defaultSizeLimit, p)); }},
        {"extraction",
         [&](JobProgress& p) { return failure(ArchiveProcessor::extract(zip, std::nullopt, std::nullopt, ArchiveProcessor::defaultSizeLimit, p)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JobProgress progress(clock, [](auto, auto) {});
        std::optional<ArchiveError> error;
        EXPECT_TRUE(endsOnCancel(progress, [&] { error = c.call(progress); }));
        EXPECT_EQ(error, ArchiveError::cancelled());
        EXPECT_TRUE(test::noChildLeft());
    }
    EXPECT_EQ(test::entries(dir.path()), (QStringList{"7zz", "pacote.zip"}));
}

// A reader that its processor-time limit ended wrote part of a member at most: nothing of it is
// placed, and the message says the limit was reached.
TEST(ArchiveTools, ARunItsLimitsEndedLeavesNothingAndSaysSo) {
    test::ScratchDir dir;
    SevenZipStandIn standIn(dir, "for a; do case \"$a\" in -o*) head -c 100000 /dev/zero > \"${a#-o}/filme.mkv\";; esac; done\n"
                                 "kill -XCPU $$\n");
    const QString zip = dir.file("filmes.zip");
    test::writeArchive(zip, test::Format::zip, {test::file("filme.mkv", "declared small")});
    ManualClock clock;
    JobProgress progress(clock, [](auto, auto) {});
    const auto result = ArchiveProcessor::extract(zip, std::nullopt, std::nullopt, ArchiveProcessor::defaultSizeLimit, progress);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), ArchiveError::limitReached(ArchiveError::Limit::time));
    EXPECT_EQ(test::entries(dir.path()), (QStringList{"7zz", "filmes.zip"}));
    EXPECT_TRUE(test::noChildLeft());
}
