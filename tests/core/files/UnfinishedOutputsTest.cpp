// The hidden movies a crash leaves mid-join or mid-export: noted while written, and at the next
// start removed when they are ours, regular files and older than that start; nothing else.

#include "core/files/UnfinishedOutputs.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velto;

namespace {

void writeAged(const QString& path, const QDateTime& changed) {
    test::writeAll(path, QByteArray(4096, 'm'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
}

}  // namespace

TEST(UnfinishedOutputs, HiddenNamesAreExactlyOursAndNotesOutliveTheProcess) {
    test::ScratchDir dir;
    const QString exported = UnfinishedOutputs::hiddenPath(UnfinishedOutputs::Kind::exported, dir.path());
    const QString joined = UnfinishedOutputs::hiddenPath(UnfinishedOutputs::Kind::joined, dir.path());
    EXPECT_EQ(QFileInfo(exported).absolutePath(), dir.path());
    EXPECT_TRUE(QFileInfo(exported).fileName().startsWith(".velto-export-"));
    EXPECT_TRUE(exported.endsWith(".mp4"));
    EXPECT_TRUE(QFileInfo(joined).fileName().startsWith(".velto-join-"));
    EXPECT_TRUE(joined.endsWith(".mov"));
    EXPECT_NE(exported, UnfinishedOutputs::hiddenPath(UnfinishedOutputs::Kind::exported, dir.path()));

    const struct {
        const char* name;
        bool ours;
    } names[] = {
        {".velto-export-0f8fad5b-d9cb-469f-a165-70867728950e.mp4", true},
        {".velto-join-0f8fad5b-d9cb-469f-a165-70867728950e.mov", true},
        {".velto-export-0f8fad5b-d9cb-469f-a165-70867728950e.mov", false},  // the other kind's extension
        {".velto-join-0f8fad5b-d9cb-469f-a165-70867728950e.mp4", false},
        {"velto-export-0f8fad5b-d9cb-469f-a165-70867728950e.mp4", false},  // not hidden
        {".velto-export-apresentacao.mp4", false},
        {".velto-export-0f8fad5b-d9cb-469f-a165-70867728950e.mp4.part", false},
        {".velto-move-0f8fad5b-d9cb-469f-a165-70867728950e", false},
        {"Gravação 2025-03-04 às 10.20.30.mov", false},
    };
    for (const auto& n : names) EXPECT_EQ(UnfinishedOutputs::isHiddenName(n.name), n.ours) << n.name;

    {
        UnfinishedOutputs outputs(dir.file("support/unfinished-outputs.json"), std::nullopt, Clock::system());
        outputs.note(exported);
        outputs.note(joined);
        outputs.note(exported);
        outputs.forget(joined);
    }
    UnfinishedOutputs again(dir.file("support/unfinished-outputs.json"), std::nullopt, Clock::system());
    EXPECT_EQ(again.noted(), std::vector<QString>{exported});
}

TEST(UnfinishedOutputs, AStartRemovesOnlyOurOwnRegularFilesLeftBeforeIt) {
    test::ScratchDir dir;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    const QDateTime before = start.addSecs(-3600);
    const QDateTime after = start.addSecs(60);
    const QString exports = dir.file("Exportações");
    const QString captures = dir.file("Capturas");
    const QString gone = dir.file("Disco ausente");
    QDir().mkpath(exports);
    QDir().mkpath(captures);
    const QString id = "0f8fad5b-d9cb-469f-a165-70867728950";
    const auto hidden = [&](const QString& folder, const char* prefix, int n, const char* extension) {
        return folder + "/" + prefix + id + QString::number(n) + extension;
    };

    enum class Entry { file, link, folder, none };
    struct Case {
        const char* what;
        QString path;
        Entry entry;
        QDateTime changed;
        bool noted;
        bool removed;     // what lies there is gone afterwards
        bool stillNoted;  // the note is kept for a later start
    };
    const QString elsewhere = dir.file("outro.mp4");
    writeAged(elsewhere, before);
    const Case cases[] = {
        {"an export a crash left", hidden(exports, ".velto-export-", 1, ".mp4"), Entry::file, before, true, true, false},
        {"a join a crash left", hidden(captures, ".velto-join-", 2, ".mov"), Entry::file, before, true, true, false},
        {"an export of this run", hidden(exports, ".velto-export-", 3, ".mp4"), Entry::file, after, true, false, true},
        {"a link with our name", hidden(exports, ".velto-export-", 4, ".mp4"), Entry::link, before, true, false, false},
        {"a folder with our name", hidden(exports, ".velto-export-", 5, ".mp4"), Entry::folder, before, true, false, false},
        {"a noted file of another name", exports + "/Apresentação.mp4", Entry::file, before, true, false, false},
        {"a noted file already gone", hidden(exports, ".velto-export-", 6, ".mp4"), Entry::none, before, true, false, false},
        {"a noted file on a disk not mounted", hidden(gone, ".velto-export-", 7, ".mp4"), Entry::none, before, true, false, true},
        {"an export nobody noted", hidden(exports, ".velto-export-", 8, ".mp4"), Entry::file, before, false, false, false},
        {"a join nobody noted, in the captures folder", hidden(captures, ".velto-join-", 9, ".mov"), Entry::file, before, false, true, false},
        {"a join nobody noted, of this run", hidden(captures, ".velto-join-", 0, ".mov"), Entry::file, after, false, false, false},
        {"a join-like name that is no join", captures + "/.velto-join-final.mov", Entry::file, before, false, false, false},
    };

    UnfinishedOutputs outputs(dir.file("support/unfinished-outputs.json"), std::nullopt, Clock::system());
    for (const Case& c : cases) {
        switch (c.entry) {
        case Entry::file: writeAged(c.path, c.changed); break;
        case Entry::link: ASSERT_TRUE(QFile::link(elsewhere, c.path)); break;
        case Entry::folder: ASSERT_TRUE(QDir().mkpath(c.path)); break;
        case Entry::none: break;
        }
        if (c.noted) outputs.note(c.path);
    }

    outputs.removeLeftovers(start, {captures});

    const std::vector<QString> noted = outputs.noted();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool there = QFileInfo(c.path).exists() || QFileInfo(c.path).isSymLink();
        if (c.entry != Entry::none) {
            EXPECT_EQ(there, !c.removed);
        }
        EXPECT_EQ(std::count(noted.begin(), noted.end(), c.path), c.stillNoted ? 1 : 0);
    }
    EXPECT_EQ(test::readAll(elsewhere).size(), 4096);  // a link's target is never touched
    // What stays noted is found again by the next start.
    UnfinishedOutputs next(dir.file("support/unfinished-outputs.json"), std::nullopt, Clock::system());
    EXPECT_EQ(next.noted(), noted);
}
