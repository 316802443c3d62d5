#include "core/support/Clock.h"
#include "system/fileprocessing/CodecModule.h"
#include "system/files/FileLooker.h"
#include "support/DeadMount.h"
#include "support/ProcessLimits.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace velto;
using Kind = FileLook::Kind;

namespace {

// Until every path is answered (or `ms` passed): what each says then.
QList<FileLook> answered(FileLooker& looks, const QStringList& paths, int ms = 10000) {
    QList<FileLook> said;
    QTest::qWaitFor(
        [&] {
            said.clear();
            for (const QString& path : paths) said << looks.look(path);
            return std::none_of(said.begin(), said.end(), [](const FileLook& l) { return l.kind == Kind::unknown; });
        },
        ms);
    return said;
}

}  // namespace

TEST(FileLooker, TellsWhatLiesAtEachPathWithoutEverWaitingForIt) {
    const auto helper = CodecModule::helper(QStringLiteral("look"));
    ASSERT_TRUE(helper);
    test::ScratchDir dir;
    test::writeAll(dir.file("carta.txt"), "12345");
    QDir().mkpath(dir.file("pasta"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("cano")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.file("carta.txt"), dir.file("atalho")));
    ASSERT_TRUE(QFile::link(dir.file("nada"), dir.file("solto")));
    struct Case {
        const char* name;
        Kind kind;
        bool link;
        qint64 size;
    };
    const Case cases[] = {
        {"carta.txt", Kind::file, false, 5}, {"pasta", Kind::folder, false, -1}, {"cano", Kind::other, false, -1},
        {"atalho", Kind::file, true, 5},     {"solto", Kind::missing, true, -1}, {"nada", Kind::missing, false, -1},
    };
    FileLooker looks(Clock::system(), *helper);
    QSignalSpy changed(&looks, &FileLooks::changed);
    QStringList paths;
    for (const Case& c : cases) {
        paths << dir.file(c.name);
        // Asked, not waited for.
        EXPECT_EQ(looks.look(paths.back()).kind, Kind::unknown) << c.name;
    }
    const QList<FileLook> said = answered(looks, paths);
    ASSERT_EQ(said.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < said.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(said[i].kind, cases[i].kind);
        EXPECT_EQ(said[i].link, cases[i].link);
        EXPECT_EQ(said[i].size, cases[i].size);
    }
    EXPECT_GE(changed.count(), 1);

    // A file that changes is seen once its answer is old, and told.
    changed.clear();
    QFile::remove(dir.file("carta.txt"));
    looks.askAgain(dir.file("carta.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return looks.look(dir.file("carta.txt")).gone(); }, 10000));
    EXPECT_EQ(changed.count(), 1);
}

// A share whose server went away: its paths say they do not answer within the limit, other paths
// answer meanwhile, and the one helper stuck there is the only one it ever gets. When the share
// goes, that helper comes back and the place answers again.
TEST(FileLooker, AShareThatStopsAnsweringHoldsUpOnlyItsOwnPathsAndOneHelper) {
    if (const auto why = test::DeadMount::unavailable()) GTEST_SKIP() << why->toStdString();
    const auto helper = CodecModule::helper(QStringLiteral("look"));
    ASSERT_TRUE(helper);
    test::ScratchDir dir;
    test::writeAll(dir.file("aqui.txt"), "a");
    FileLooker looks(Clock::system(), *helper, {.answerSeconds = 0.3, .freshSeconds = 0.05});
    const QString held = dir.file("rede/capa.png");
    {
        test::DeadMount share(dir.file("rede"));
        ASSERT_TRUE(share.mounted());
        const QList<FileLook> first = answered(looks, {held, dir.file("aqui.txt")});
        EXPECT_EQ(first.value(0).kind, Kind::unanswered);
        EXPECT_EQ(first.value(1).kind, Kind::file);
        EXPECT_EQ(share.asked(), "/capa.png");

        // More questions there, also once the answers are old: none starts another helper.
        QStringList more;
        for (int i = 0; i < 5; ++i) more << dir.file(QStringLiteral("rede/outra %1.png").arg(i));
        for (int round = 0; round < 3; ++round) {
            for (const FileLook& look : answered(looks, more + QStringList{held}))
                EXPECT_EQ(look.kind, Kind::unanswered);
            QTest::qWait(100);
        }
        EXPECT_EQ(int(test::childrenRunning("velto-look").size()), 1);
        // The rest of the disk still answers.
        QFile::remove(dir.file("aqui.txt"));
        looks.askAgain(dir.file("aqui.txt"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return looks.look(dir.file("aqui.txt")).gone(); }, 10000));
    }
    // The share gone, its folder is an empty one: the place answers again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return looks.look(held).gone(); }, 10000)) << int(looks.look(held).kind);
    EXPECT_TRUE(QTest::qWaitFor([&] { return int(test::childrenRunning("velto-look").size()) == 0; }, 10000));
}
