#include "ArchiveFixtures.h"
#include "core/support/Clock.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"
#include "system/fileprocessing/ArchiveProcessor.h"
#include "system/fileprocessing/ArchiveVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace velto;
using test::file;
using test::folder;
using test::Format;
using test::linkTo;
using Kind = ArchiveError::Kind;

namespace {

// One scratch folder per test: archives in "in", work folders in "tmp" (TMPDIR), and an
// "outside" folder that nothing may ever reach.
class ArchiveExtraction : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!GetParam()) m_without.emplace();
        for (const char* sub : {"in", "tmp", "outside"}) QDir(m_dir.path()).mkpath(sub);
        m_tmp.emplace(m_dir.file("tmp"));
    }
    void TearDown() override {
        EXPECT_TRUE(test::workFolders(m_dir.file("tmp")).isEmpty()) << "a work folder was left";
        EXPECT_TRUE(test::entries(m_dir.file("outside")).isEmpty()) << "something reached outside";
        EXPECT_TRUE(test::noChildLeft());
    }

    bool with7zz() const { return GetParam(); }
    QString in(const QString& name) const { return m_dir.file("in/" + name); }
    QString path(const QString& name) const { return m_dir.file(name); }

    std::expected<QString, ArchiveError> extract(const QString& archive, std::optional<QString> password = std::nullopt,
                                                 std::int64_t limit = ArchiveProcessor::defaultSizeLimit,
                                                 std::optional<QString> destination = std::nullopt) {
        return ArchiveProcessor::extract(archive, destination, password, limit, progress);
    }

    test::ScratchDir m_dir;
    std::optional<test::WithoutSevenZip> m_without;
    std::optional<test::TempDirOverride> m_tmp;
    ManualClock clock;
    std::vector<std::optional<double>> reports;
    JobProgress progress{clock, [this](std::optional<double> f, auto) { reports.push_back(f); }};
};

}  // namespace

TEST_P(ArchiveExtraction, ASingleTopItemComesOutUnderAFreeName) {
    test::writeArchive(in("photos.zip"), Format::zip, {folder("photos/"), file("photos/1.jpg", "one")});
    const auto first = extract(in("photos.zip"));
    ASSERT_TRUE(first) << first.error().description().toStdString();
    EXPECT_EQ(*first, in("photos"));
    EXPECT_EQ(test::readAll(in("photos/1.jpg")), "one");
    const auto second = extract(in("photos.zip"));
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, in("photos 2"));
    EXPECT_EQ(test::entries(in("")), (QStringList{"photos", "photos 2", "photos.zip"}));
    EXPECT_EQ(reports.back(), 1.0);

    // A chosen destination receives it; the archive's folder does not.
    QDir(path("")).mkpath("chosen");
    const auto chosen = extract(in("photos.zip"), std::nullopt, ArchiveProcessor::defaultSizeLimit, path("chosen"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, path("chosen/photos"));
}

TEST_P(ArchiveExtraction, SeveralTopItemsGoIntoAFolderNamedAfterTheArchive) {
    struct Case {
        QString archive;
        Format format;
        bool gzip;
        QList<test::Member> members;
        QString result;
        QStringList inside;
    };
    const Case cases[] = {
        {"a.zip", Format::zip, false, {file("x.txt"), file("y.txt")}, "a", {"x.txt", "y.txt"}},
        {"a.tar.gz", Format::tar, true, {file("x.txt"), folder("d/"), file("d/z"), test::hardLinkTo("d/same", "x.txt")},
         "a", {"d", "x.txt"}},
        {"A.TGZ", Format::tar, true, {file("x.txt"), file("y.txt")}, "A", {"x.txt", "y.txt"}},
        {"notes.final.zip", Format::zip, false, {file("x.txt"), file("y.txt")}, "notes.final", {"x.txt", "y.txt"}},
        {".zipped", Format::zip, false, {file("x.txt"), file("y.txt")}, ".zipped 2", {"x.txt", "y.txt"}},
        // "__MACOSX" is never moved out: the real folder comes out alone.
        {"mac.zip", Format::zip, false, {folder("__MACOSX/"), file("__MACOSX/._r"), folder("real/"), file("real/r")}, "real", {"r"}},
        // A hidden file at the top counts as an item.
        {"ds.zip", Format::zip, false, {folder("pics/"), file("pics/p"), file(".DS_Store")}, "ds", {".DS_Store", "pics"}},
        {"empty.zip", Format::zip, false, {}, "empty", {}},
        {"only-mac.zip", Format::zip, false, {folder("__MACOSX/"), file("__MACOSX/._x")}, "only-mac", {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        const QString at = QString::number(++n) + "/";
        QDir(in("")).mkpath(at);
        test::writeArchive(in(at + c.archive), c.format, c.members, c.gzip);
        const auto result = extract(in(at + c.archive));
        ASSERT_TRUE(result) << result.error().description().toStdString();
        EXPECT_EQ(*result, in(at + c.result));
        EXPECT_TRUE(QFileInfo(*result).isDir());
        EXPECT_EQ(test::entries(*result), c.inside);
    }
    // A hard link inside the archive stays inside.
    EXPECT_EQ(test::readAll(in("2/a/d/same")), "x");
}

TEST_P(ArchiveExtraction, LinksThatPointOutsideTheResultAreRemovedAndLogged) {
    QList<test::Member> members{folder("kit/"), file("kit/a.txt", "a"), linkTo("kit/etc", "/etc"),
                                linkTo("kit/sibling", "a.txt")};
    QStringList kept{"a.txt", "sibling"};
    // 7zz refuses (and fails the run on) links to ".", links that climb with ".." and links
    // through another link; libarchive writes them, and those that leave the result are removed.
    if (!with7zz()) {
        members << linkTo("kit/dot", ".") << linkTo("kit/chain", "etc") << folder("kit/sub/")
                << linkTo("kit/sub/up", "../a.txt") << linkTo("kit/sub/climb", "../../x") << linkTo("kit/sub/loop", "loop");
        kept = QStringList{"a.txt", "dot", "sibling", "sub"};
    }
    test::writeArchive(in("links.zip"), Format::zip, members);
    test::LogCapture logs;
    const auto result = extract(in("links.zip"));
    ASSERT_TRUE(result) << result.error().description().toStdString();
    EXPECT_EQ(*result, in("kit"));
    // Removed: the absolute link (7zz rewrites it into its output folder, which is gone once the
    // result moves out), one reaching it through another link, one climbing out, a loop.
    EXPECT_EQ(test::entries(in("kit")), kept);
    EXPECT_EQ(test::readAll(in("kit/sibling")), "a");
    if (!with7zz()) {
        EXPECT_EQ(test::entries(in("kit/sub")), QStringList{"up"});
        EXPECT_EQ(test::readAll(in("kit/sub/up")), "a");
    }
    EXPECT_EQ(logs.count("Link simbólico externo removido da extração"), with7zz() ? 1 : 4);
    for (const auto& e : logs.entries()) EXPECT_FALSE(e.message.contains(in(""))) << "a path was logged";
}

TEST_P(ArchiveExtraction, CraftedEntriesNeverLandOutsideTheWorkFolder) {
    const QByteArray outside = QFile::encodeName(path("outside"));
    const QByteArray absolute = outside + "/absolute.txt";
    test::writeArchive(in("evil.tar"), Format::tar,
                       {file("../up.txt"), file("../../outside/climb.txt"), file(absolute),
                        linkTo("l", outside), file("l/through.txt"), linkTo("rel", "../outside"), file("rel/through.txt"),
                        test::hardLinkTo("hard", "/etc/hostname"), file("ok.txt")});
    const auto result = extract(in("evil.tar"));
    // Each engine refuses in its own way (7zz strips "../" and "/", libarchive refuses the
    // entries); neither lets anything out. The outside folder is checked at the end.
    if (result) {
        EXPECT_TRUE(QFileInfo(*result).isDir());
        for (const QString& name : test::entries(*result)) EXPECT_FALSE(QFileInfo(*result + "/" + name).isSymLink()) << name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("up.txt")));
    EXPECT_FALSE(QFile::exists(in("up.txt")));
    EXPECT_FALSE(QFile::exists(QFile::decodeName(absolute)));
}

TEST_P(ArchiveExtraction, EncryptedArchivesAskForThePasswordAndRefuseAWrongOne) {
    QDir(path("")).mkpath("plain/box");
    test::writeAll(path("plain/box/secret.txt"), "the secret");
    test::writeAll(path("plain/note.txt"), "note");
    QList<std::pair<QString, bool>> archives{{in("locked.zip"), false}};
    // libarchive reads no encrypted 7z; 7zz does.
    if (with7zz()) archives.push_back({in("locked.7z"), true});
    for (const auto& [archive, sevenZ] : archives) {
        SCOPED_TRACE(archive.toStdString());
        test::sevenZipEncrypted(archive, path("plain"), "c0rrect horse", sevenZ);
        const auto none = extract(archive);
        ASSERT_FALSE(none);
        EXPECT_EQ(none.error(), ArchiveError::passwordRequired());
        const auto wrong = extract(archive, QString("wrong"));
        ASSERT_FALSE(wrong);
        EXPECT_EQ(wrong.error(), ArchiveError::wrongPassword());
        const auto right = extract(archive, QString("c0rrect horse"));
        ASSERT_TRUE(right) << right.error().description().toStdString();
        EXPECT_EQ(test::readAll(*right + "/box/secret.txt"), "the secret");
        EXPECT_EQ(test::readAll(*right + "/note.txt"), "note");
    }
    EXPECT_EQ(test::entries(in("")), with7zz() ? (QStringList{"locked", "locked 2", "locked.7z", "locked.zip"})
                                               : (QStringList{"locked", "locked.zip"}));
}

TEST_P(ArchiveExtraction, TheListedTotalIsCheckedBeforeAnyWorkFolder) {
    // Whole blocks, so that the space written matches the sizes declared.
    test::writeArchive(in("two.zip"), Format::zip, {file("a", QByteArray(6 * 4096, 'a')), file("b", QByteArray(4 * 4096, 'b'))});
    // A temporary folder that cannot be made: reaching the work folder fails on it, so a refusal
    // that still says "too large" came before.
    test::writeAll(path("blocker"), "a file");
    {
        test::TempDirOverride unusable(path("blocker/tmp"));
        const auto over = extract(in("two.zip"), std::nullopt, 10 * 4096 - 1);
        ASSERT_FALSE(over);
        EXPECT_EQ(over.error(), ArchiveError::tooLarge(10 * 4096 - 1));
        const auto exact = extract(in("two.zip"), std::nullopt, 10 * 4096);
        ASSERT_FALSE(exact);
        EXPECT_EQ(exact.error().kind(), Kind::fileSystem);
    }
    const auto passes = extract(in("two.zip"), std::nullopt, 10 * 4096);
    ASSERT_TRUE(passes) << passes.error().description().toStdString();
    EXPECT_EQ(test::entries(*passes), (QStringList{"a", "b"}));
}

TEST_P(ArchiveExtraction, ABombThatLiesInItsListingIsStoppedByWhatIsWritten) {
    // 7zz trusts the data of a .gz over its trailer; libarchive reads a zip's data past the
    // size its directory declares.
    const Format format = with7zz() ? Format::gzip : Format::zip;
    const QString archive = in(with7zz() ? "bomb.bin.gz" : "bomb.zip");
    // Not zeros: a .gz of zeros reads to libarchive as an empty tar.
    const test::Member bomb = file("bomb.bin", QByteArray(3'000'000, 'A'));
    test::writeArchive(archive, format, {bomb});
    test::declareSize(archive, format, 10);
    const auto listed = ArchiveProcessor::list(archive);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1);
    EXPECT_LE(listed->first().size, 10);

    const auto stopped = extract(archive, std::nullopt, 1'000'000);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error(), ArchiveError::tooLarge(1'000'000));
    EXPECT_EQ(test::entries(in("")), QStringList{QFileInfo(archive).fileName()});
}

TEST_P(ArchiveExtraction, ACancelStopsTheWorkAndLeavesNoFolderOrProcess) {
    QList<test::Member> many;
    for (int i = 0; i < 40'000; ++i) many.push_back(file("f/" + QByteArray::number(i), "x"));
    test::writeArchive(in("many.zip"), Format::zip, many);
    progress.requestCancel();
    const auto cancelled = extract(in("many.zip"));
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), ArchiveError::cancelled());
    EXPECT_EQ(test::entries(in("")), QStringList{"many.zip"});
}

TEST_P(ArchiveExtraction, NotAnArchiveIsUnsupported) {
    test::writeAll(in("fake.zip"), "plain text that only claims to be a zip");
    const auto result = extract(in("fake.zip"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind(), Kind::unsupported);
    EXPECT_EQ(test::entries(in("")), QStringList{"fake.zip"});
}

TEST_P(ArchiveExtraction, NamesThatAreNotUtf8ArriveUnderReadableNames) {
    // "é" in Latin-1, "あい" and "日" in EUC-JP: as the bytes of tar and cpio names they are no
    // UTF-8, so they come out escaped; a zip that declares its names (the UTF-8 flag, Info-ZIP's
    // unicode-path field) gives them as declared.
    struct Case {
        QString archive;
        std::function<void(const QString&)> write;
        QStringList top;
        QList<std::pair<QString, QByteArray>> contents;
    };
    const Case cases[] = {
        {"latin.tar",
         [](const QString& at) {
             test::writeArchive(at, Format::tar,
                                {file("caf\xe9.txt", "latin"), linkTo("link", "caf\xe9.txt"), file("plain.txt", "plain")});
         },
         {"caf%E9.txt", "link", "plain.txt"},
         {{"caf%E9.txt", "latin"}, {"link", "latin"}, {"plain.txt", "plain"}}},
        {"euc.tar",
         [](const QString& at) {
             test::writeArchive(at, Format::ustar,
                                {file("\xa4\xa2\xa4\xa4.txt", "euc"), folder("\xc6\xfc/"), file("\xc6\xfc/x", "inside")});
         },
         {"%A4%A2%A4%A4.txt", "%C6%FC"},
         {{"%A4%A2%A4%A4.txt", "euc"}, {"%C6%FC/x", "inside"}}},
        {"latin.cpio",
         [](const QString& at) { test::writeArchive(at, Format::cpio, {file("ol\xe1.txt", "cpio"), file("b", "b")}); },
         {"b", "ol%E1.txt"},
         {{"ol%E1.txt", "cpio"}}},
        {"declared.zip",
         [](const QString& at) {
             test::writeZip(at, {{"caf\xe9.txt", "field", false, QByteArray("café.txt"), false},
                                 {"日本.txt", "flag", true, std::nullopt, false},
                                 {"na\xefve.txt", "raw", false, std::nullopt, false}});
         },
         {"café.txt", "na%EFve.txt", "日本.txt"},
         {{"café.txt", "field"}, {"日本.txt", "flag"}, {"na%EFve.txt", "raw"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        const QString at = QString::number(++n) + "/";
        QDir(in("")).mkpath(at);
        c.write(in(at + c.archive));
        const auto result = extract(in(at + c.archive));
        ASSERT_TRUE(result) << result.error().description().toStdString();
        EXPECT_EQ(test::entries(*result), c.top);
        for (const auto& [name, data] : c.contents) EXPECT_EQ(test::readAll(*result + "/" + name), data) << name.toStdString();
    }
}

TEST_P(ArchiveExtraction, LinksAreJudgedAtAnyDepth) {
    // 46 folders of 100 characters: the deepest names pass PATH_MAX.
    const QByteArray part(100, 'd');
    QList<QByteArray> chain(46, part);
    const QByteArray deep = chain.join('/');
    test::writeArchive(in("deep.tar"), Format::tar,
                       {file(part + "/marker", "top"), file(deep + "/f", "deep"), linkTo(deep + "/etc", "/etc"),
                        linkTo(deep + "/out", QByteArray("../").repeated(46) + "x"),
                        linkTo(deep + "/top", QByteArray("../").repeated(45) + "marker"), linkTo(deep + "/sibling", "f")});
    test::LogCapture logs;
    const auto result = extract(in("deep.tar"));
    chain.removeFirst();
    const auto at = [&](const QByteArray& name) { return test::deepEntry(in(QString::fromLatin1(part)), chain + QList<QByteArray>{name}); };
    if (with7zz()) {
        // 7zz opens its outputs by full path: what lies past PATH_MAX is reported, the rest comes out.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), Kind::incomplete);
        EXPECT_TRUE(result.error().description().contains("File name too long")) << result.error().description().toStdString();
        EXPECT_EQ(test::readAll(in(QString::fromLatin1(part) + "/marker")), "top");
        EXPECT_FALSE(at("etc").exists);
        return;
    }
    ASSERT_TRUE(result) << result.error().description().toStdString();
    EXPECT_EQ(*result, in(QString::fromLatin1(part)));
    EXPECT_EQ(at("f").data, "deep");
    // Out: the absolute link and the one climbing past the result. Kept: one climbing back to
    // the result's top, one beside its target.
    EXPECT_FALSE(at("etc").exists);
    EXPECT_FALSE(at("out").exists);
    EXPECT_TRUE(at("top").isLink);
    EXPECT_EQ(at("top").data, "top");
    EXPECT_EQ(at("sibling").data, "deep");
    EXPECT_EQ(logs.count("Link simbólico externo removido da extração"), 2);
}

TEST_P(ArchiveExtraction, ACompressedFileThatHoldsNoTarballComesOutWhole) {
    // A disk image begins with zeros, which read as the end of an empty tar.
    const QByteArray image = QByteArray(4096, '\0') + QByteArray("disk image data").repeated(50);
    const std::pair<const char*, test::Filter> cases[] = {{"gz/disk.img.gz", test::Filter::gzip},
                                                          {"xz/disk.img.xz", test::Filter::xz}};
    for (const auto& [name, filter] : cases) {
        SCOPED_TRACE(name);
        QDir(in("")).mkpath(QFileInfo(in(name)).path());
        test::writeCompressed(in(name), filter, image);
        const auto result = extract(in(name));
        ASSERT_TRUE(result) << result.error().description().toStdString();
        EXPECT_EQ(*result, QFileInfo(in(name)).path() + "/disk.img");
        EXPECT_EQ(test::readAll(*result), image);
    }
}

TEST_P(ArchiveExtraction, DamagedMembersFailByNameAndTheRestComesOut) {
    // A tar whose last member is cut short (its header and 20,000 of its 51,200 bytes).
    const QString whole = path("whole.tar");
    test::writeArchive(whole, Format::ustar,
                       {file("a.txt", QByteArray(1000, 'a')), file("c.txt", "c"), file("b.bin", QByteArray(51200, 'b'))});
    const QByteArray cut = test::readAll(whole).left(512 + 1024 + 512 + 512 + 512 + 20000);
    struct Case {
        QString archive;
        std::function<void(const QString&)> write;
        QStringList kept;
        QString failed;
    };
    const Case cases[] = {
        {"crc.zip",
         [](const QString& at) {
             test::writeZip(at, {{"good.txt", "good", false, std::nullopt, false},
                                 {"bad.txt", "damaged", false, std::nullopt, true},
                                 {"after.txt", "after", false, std::nullopt, false}});
         },
         {"after.txt", "good.txt"},
         "bad.txt"},
        // Compressed tarballs are libarchive's with or without 7zz.
        {"packed.tar.gz", [&](const QString& at) { test::writeCompressed(at, test::Filter::gzip, cut); }, {"a.txt", "c.txt"}, "b.bin"},
        {"cut.tar", [&](const QString& at) { test::writeAll(at, cut); }, {"a.txt", "c.txt"}, "b.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        c.write(in(c.archive));
        const auto result = extract(in(c.archive));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), Kind::incomplete) << result.error().description().toStdString();
        const QString folder = in(ArchiveProcessor::baseName(c.archive));
        EXPECT_EQ(result.error().result(), folder);
        EXPECT_TRUE(result.error().description().contains(c.failed + ": ")) << result.error().description().toStdString();
        EXPECT_EQ(test::entries(folder), c.kept);
    }
    EXPECT_EQ(test::readAll(in("crc/good.txt")), "good");
    EXPECT_EQ(test::readAll(in("cut/a.txt")), QByteArray(1000, 'a'));
}

TEST_P(ArchiveExtraction, RefusedNamesAreReportedAndSpecialFilesSkipped) {
    test::writeArchive(in("mixed.tar"), Format::tar,
                       {file("/abs.txt", "abs"), test::fifo("pipe"), file("ok.txt", "ok"), folder("d/"), file("d/x", "x")});
    const auto result = extract(in("mixed.tar"));
    if (with7zz()) {
        // 7zz drops the leading "/" and writes a FIFO as an empty file.
        ASSERT_TRUE(result) << result.error().description().toStdString();
        EXPECT_EQ(test::readAll(in("mixed/abs.txt")), "abs");
    } else {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), Kind::incomplete);
        EXPECT_TRUE(result.error().description().contains("/abs.txt: ")) << result.error().description().toStdString();
        EXPECT_EQ(test::entries(in("mixed")), (QStringList{"d", "ok.txt"}));
    }
    EXPECT_EQ(test::readAll(in("mixed/ok.txt")), "ok");
    EXPECT_EQ(test::readAll(in("mixed/d/x")), "x");
    EXPECT_FALSE(test::deepEntry(in("mixed"), {"pipe"}).isFifo);

    // Nothing extractable at all is an error, not an empty folder.
    if (!with7zz()) {
        test::writeArchive(in("only.tar"), Format::tar, {file("/etc/evil", "x"), test::fifo("p")});
        const auto none = extract(in("only.tar"));
        ASSERT_FALSE(none);
        EXPECT_EQ(none.error().kind(), Kind::failed);
        EXPECT_TRUE(none.error().description().contains("/etc/evil: ")) << none.error().description().toStdString();
        EXPECT_FALSE(QFile::exists(in("only")));
    }
}

TEST_P(ArchiveExtraction, ARecursiveGzipIsStoppedByTheReadersLimits) {
    // A few hundred bytes that unpack, three gzips down, into a cpio name of 4 GiB.
    test::writeRecursiveGzipBomb(in("bomb.cpio.gz"));
    EXPECT_LT(QFileInfo(in("bomb.cpio.gz")).size(), 1024);
    const auto listed = ArchiveProcessor::list(in("bomb.cpio.gz"));
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error(), ArchiveError::limitReached(ArchiveError::Limit::memory));
    const auto extracted = extract(in("bomb.cpio.gz"));
    ASSERT_FALSE(extracted);
    EXPECT_EQ(extracted.error().description(),
              "A leitura do arquivo atingiu o limite de memória e foi interrompida; nada foi mantido.");
    EXPECT_EQ(test::entries(in("")), QStringList{"bomb.cpio.gz"});
}

TEST_P(ArchiveExtraction, RarArchivesOpenWithoutSevenZipsRarCodec) {
    // Debian's 7zz has no RAR codec; libarchive reads RAR 4.
    test::writeRar4(in("fotos.rar"), {{"docs/", ""}, {"docs/hello.txt", "hello rar\n"}, {"top.txt", "top\n"}});
    const auto listed = ArchiveProcessor::list(in("fotos.rar"));
    ASSERT_TRUE(listed) << listed.error().description().toStdString();
    QStringList names;
    for (const ArchiveEntry& entry : *listed) names << entry.path;
    EXPECT_EQ(names, (QStringList{"docs", "docs/hello.txt", "top.txt"}));
    const auto result = extract(in("fotos.rar"));
    ASSERT_TRUE(result) << result.error().description().toStdString();
    EXPECT_EQ(*result, in("fotos"));
    EXPECT_EQ(test::readAll(in("fotos/docs/hello.txt")), "hello rar\n");
    EXPECT_EQ(test::readAll(in("fotos/top.txt")), "top\n");

    // An encrypted RAR: libarchive decrypts none, so no password would help.
    if (!with7zz()) {
        test::writeRar4(in("locked.rar"), {{"secret.txt", "secret"}}, true);
        const auto locked = extract(in("locked.rar"));
        ASSERT_FALSE(locked);
        EXPECT_EQ(locked.error(),
                  ArchiveError::unsupported("este arquivo RAR só abre com o codec RAR do 7-Zip (pacote 7zip-rar)."));
    }
}

// A named pipe called like an archive is refused as what it is, before either reader starts: no
// reader waits on it for a writer.
TEST_P(ArchiveExtraction, APipeNamedLikeAnArchiveIsRefusedBeforeAnyReaderRuns) {
    const QString pipe = in("pacote.zip");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::optional<std::expected<QList<ArchiveEntry>, ArchiveError>> listed;
    std::optional<std::expected<QString, ArchiveError>> extracted;
    EXPECT_TRUE(test::finishesBeside(pipe, [&] { listed = ArchiveProcessor::list(pipe); }));
    EXPECT_TRUE(test::finishesBeside(pipe, [&] { extracted = extract(pipe); }));
    ASSERT_TRUE(listed && extracted);
    ASSERT_FALSE(*listed);
    ASSERT_FALSE(*extracted);
    for (const ArchiveError& error : {listed->error(), extracted->error()}) {
        EXPECT_EQ(error.kind(), Kind::fileSystem);
        EXPECT_TRUE(error.description().contains("pipe nomeado")) << error.description().toStdString();
    }
    EXPECT_EQ(test::entries(in("")), QStringList{"pacote.zip"});
}

INSTANTIATE_TEST_SUITE_P(Engines, ArchiveExtraction, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "With7zz" : "InProcess"; });

namespace {

// Archives split into volumes, which 7zz joins (libarchive reads one file only).
class SplitArchives : public ArchiveExtraction {
protected:
    // "fotos" in the scratch folder's "src": a member larger than the volumes, and a small one.
    QByteArray writeSource() {
        QByteArray data(150000, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (char& byte : data) byte = char(random.bounded(256));
        QDir(path("")).mkpath("src/fotos");
        test::writeAll(path("src/fotos/a.bin"), data);
        test::writeAll(path("src/fotos/b.txt"), "bee");
        return data;
    }
};

}  // namespace

TEST_P(SplitArchives, AreListedAndExtractedWhole) {
    const QByteArray data = writeSource();
    struct Case {
        const char* what;
        QString program;
        QStringList arguments;  // run in "src", writing into the case's folder (%1)
        QString opened;
    };
    const Case cases[] = {
        {"7zz -v", "/usr/bin/7zz", {"a", "-v64k", "-mx0", "-bso0", "-bsp0", "%1/fotos.7z", "fotos"}, "fotos.7z.001"},
        {"zip -s, the .zip", "/usr/bin/zip", {"-q", "-r", "-s", "64k", "%1/fotos.zip", "fotos"}, "fotos.zip"},
        {"zip -s, its first part", "/usr/bin/zip", {"-q", "-r", "-s", "64k", "%1/fotos.zip", "fotos"}, "fotos.z01"},
        {"split's letters", "/bin/sh",
         {"-c", "7zz a -mx0 -bso0 -bsp0 %1/fotos.7z fotos && split -b 64k %1/fotos.7z %1/fotos.7z. && rm %1/fotos.7z"},
         "fotos.7z.aa"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString at = QString::number(++n) + "/";
        QDir(in("")).mkpath(at);
        QStringList arguments;
        for (const QString& argument : c.arguments) arguments << QString(argument).replace("%1", in(at).chopped(1));
        test::runTool(path("src"), c.program, arguments);
        const QStringList volumes = test::entries(in(at));
        ASSERT_GE(volumes.size(), 3);
        ASSERT_LT(QFileInfo(in(at + c.opened)).size(), data.size());

        const auto listed = ArchiveProcessor::list(in(at + c.opened));
        ASSERT_TRUE(listed) << listed.error().description().toStdString();
        QList<ArchiveEntry> files;
        for (const ArchiveEntry& entry : *listed)
            if (!entry.isDirectory) files << entry;
        EXPECT_EQ(files, (QList<ArchiveEntry>{{"fotos/a.bin", data.size(), false}, {"fotos/b.txt", 3, false}}));

        const auto result = extract(in(at + c.opened));
        ASSERT_TRUE(result) << result.error().description().toStdString();
        EXPECT_EQ(*result, in(at + "fotos"));
        EXPECT_TRUE(test::readAll(in(at + "fotos/a.bin")) == data);
        EXPECT_EQ(test::readAll(in(at + "fotos/b.txt")), "bee");
        QStringList after = volumes + QStringList{"fotos"};
        after.sort();
        EXPECT_EQ(test::entries(in(at)), after);
    }
}

// Every volume is judged as the archive is: a named pipe put where the second one belongs is
// refused before 7zz starts, so nothing waits on it for a writer.
TEST_P(SplitArchives, APipeAmongTheVolumesIsRefusedBeforeAnyReaderRuns) {
    writeSource();
    struct Case {
        QString opened;
        QString pipe;
    };
    const Case cases[] = {{"fotos.7z.001", "fotos.7z.002"}, {"fotos.zip", "fotos.z01"}, {"fotos.part1.rar", "fotos.part2.rar"}};
    test::runTool(path("src"), "/usr/bin/7zz", {"a", "-v64k", "-mx0", "-bso0", "-bsp0", in("fotos.7z"), "fotos"});
    test::runTool(path("src"), "/usr/bin/zip", {"-q", "-r", "-s", "64k", in("fotos.zip"), "fotos"});
    test::writeRar4(in("fotos.part1.rar"), {{"a.txt", "a"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pipe.toStdString());
        QFile::remove(in(c.pipe));
        ASSERT_EQ(::mkfifo(QFile::encodeName(in(c.pipe)).constData(), 0600), 0);
        const QStringList before = test::entries(in(""));
        std::optional<std::expected<QList<ArchiveEntry>, ArchiveError>> listed;
        std::optional<std::expected<QString, ArchiveError>> extracted;
        EXPECT_TRUE(test::finishesBeside(in(c.pipe), [&] { listed = ArchiveProcessor::list(in(c.opened)); }));
        EXPECT_TRUE(test::finishesBeside(in(c.pipe), [&] { extracted = extract(in(c.opened)); }));
        ASSERT_FALSE(*listed);
        ASSERT_FALSE(*extracted);
        for (const ArchiveError& error : {listed->error(), extracted->error()}) {
            EXPECT_EQ(error.kind(), Kind::fileSystem);
            EXPECT_TRUE(error.description().contains("pipe nomeado") && error.description().contains(c.pipe))
                << error.description().toStdString();
        }
        EXPECT_EQ(test::entries(in("")), before);
    }
}

// Each volume is held open and handed to 7zz: a set of more than a few hundred is refused, and
// the message says why.
TEST_P(SplitArchives, ASetOfMoreVolumesThanAreHandedIsRefusedSayingSo) {
    const auto part = [this](int i) { return in(QStringLiteral("muitos.7z.%1").arg(i, 3, 10, QLatin1Char('0'))); };
    for (int i = 1; i <= ArchiveVolumes::kMost + 1; ++i) test::writeAll(part(i), "x");
    const ArchiveError refused = ArchiveError::unsupported("arquivo dividido em mais de 300 volumes.");
    const auto listed = ArchiveProcessor::list(part(1));
    ASSERT_FALSE(listed);
    EXPECT_EQ(listed.error(), refused);
    EXPECT_EQ(listed.error().description(), "Formato ou recurso não suportado: arquivo dividido em mais de 300 volumes.");
    const auto extracted = extract(part(1));
    ASSERT_FALSE(extracted);
    EXPECT_EQ(extracted.error(), refused);

    // As many as are handed reach 7zz, which finds no archive in them.
    QFile::remove(part(ArchiveVolumes::kMost + 1));
    const auto handed = ArchiveProcessor::list(part(1));
    ASSERT_FALSE(handed);
    EXPECT_NE(handed.error(), refused);
}

INSTANTIATE_TEST_SUITE_P(Engines, SplitArchives, ::testing::Values(true),
                         [](const auto&) { return "With7zz"; });
