#include "core/files/CaptureStore.h"
#include "core/persistence/DataCipher.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

DataCipher cipher(char fill) { return *DataCipher::create(QByteArray(DataCipher::keyLength, fill)); }

const char* kEntry =
    R"({"date":"2025-03-04T10:20:30Z","id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","kind":"screenshot","path":"PATH"})";

QDateTime at(int minute) { return QDateTime(QDate(2025, 3, 4), QTime(10, minute), Qt::UTC); }

// A folder with captures.json and the capture files it points to.
struct Captures {
    test::ScratchDir dir;
    ManualClock clock;
    QString file() const { return dir.file("captures.json"); }
    std::unique_ptr<CaptureStore> open(std::optional<DataCipher> key = std::nullopt) {
        return std::make_unique<CaptureStore>(file(), std::move(key), clock);
    }
    // A capture file that exists.
    QString shot(const QString& name) {
        const QString path = dir.file(name);
        test::writeAll(path, "png");
        return path;
    }
    QByteArray entry(const std::string& replace = "", const std::string& with = "") const {
        std::string e = kEntry;
        e.replace(e.find("PATH"), 4, dir.file("a.png").toStdString());
        if (!replace.empty()) e.replace(e.find(replace), replace.size(), with);
        return QByteArray::fromStdString(e);
    }
    QStringList setAside() const { return QDir(dir.path()).entryList({"captures.corrupt-*"}, QDir::Files); }
};

}  // namespace

// ---- the file ------------------------------------------------------------------------------

TEST(CaptureFile, WrittenCompactSortedWithWholeSecondsAndOnlyPresentKeys) {
    Captures c;
    const QString shot = c.shot("Captura 2025-03-04 às 10.20.30.png");
    const QString film = c.shot("Gravação.mov");
    CaptureItem picture(CaptureItem::Kind::screenshot, shot, QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30, 750), Qt::UTC));
    CaptureItem recording(CaptureItem::Kind::recording, film, at(21), 12.5);
    {
        auto store = c.open();
        store->add(picture);
        store->add(recording);
        store->setRecognizedText(QStringLiteral("Relatório de ação"), picture.id);
    }
    const QByteArray bytes = test::readAll(c.file());
    const QByteArray dir = c.dir.path().toUtf8().replace("/", "\\/");
    const QByteArray expected =
        R"({"items":[{"date":"2025-03-04T10:21:00Z","duration":12.5,"id":")" +
        recording.id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + R"(","kind":"recording","path":")" + dir +
        R"(\/Gravação.mov"},{"date":"2025-03-04T10:20:30Z","id":")" +
        picture.id.toString(QUuid::WithoutBraces).toUpper().toUtf8() + R"(","kind":"screenshot","path":")" + dir +
        R"(\/Captura 2025-03-04 às 10.20.30.png","recognizedText":"Relatório de ação"}]})";
    EXPECT_EQ(bytes, expected);

    auto again = c.open();
    ASSERT_EQ(again->items().size(), 2);
    EXPECT_EQ(again->items()[0], recording);
    EXPECT_EQ(again->items()[1].date, QDateTime(QDate(2025, 3, 4), QTime(10, 20, 30), Qt::UTC));
    EXPECT_EQ(again->items()[1].recognizedText, "Relatório de ação");
    EXPECT_FALSE(again->items()[1].duration);
}

TEST(CaptureFile, OneBadEntrySetsTheWholeFileAside) {
    struct Case {
        const char* name;
        std::string replace, with;
    };
    const std::vector<Case> unreadable = {
        {"unknown kind", "\"screenshot\"", "\"video\""},
        {"no path", ",\"path\"", ",\"where\""},
        {"no date", "\"date\"", "\"when\""},
        {"date not ISO 8601", "2025-03-04T10:20:30Z", "04/03/2025 10:20"},
        {"id not a UUID", "6F9619FF-8B86-D011-B42D-00C04FC964FF", "captura-1"},
        {"duration as text", "\"kind\"", "\"duration\":\"12\",\"kind\""},
    };
    for (const auto& u : unreadable) {
        SCOPED_TRACE(u.name);
        Captures c;
        c.shot("a.png");
        test::writeAll(c.file(), "{\"items\":[" + c.entry() + "," + c.entry(u.replace, u.with) + "]}");
        auto store = c.open();
        EXPECT_TRUE(store->items().isEmpty());
        ASSERT_EQ(c.setAside().size(), 1);
        EXPECT_EQ(store->loadIssue(), "Capturas: os dados salvos estavam ilegíveis e foram isolados em " +
                                          c.setAside().front() + ". A lista recomeçou vazia.");
    }

    const std::vector<Case> readable = {
        {"null duration and text", "\"kind\"", "\"duration\":null,\"kind\":\"screenshot\",\"recognizedText\":null,\"x\""},
        {"unknown key", "\"kind\"", "\"thumbnail\":\"x\",\"kind\""},
    };
    for (const auto& r : readable) {
        SCOPED_TRACE(r.name);
        Captures c;
        c.shot("a.png");
        test::writeAll(c.file(), "{\"items\":[" + c.entry(r.replace, r.with) + "]}");
        auto store = c.open();
        EXPECT_FALSE(store->loadIssue());
        ASSERT_EQ(store->items().size(), 1);
        EXPECT_FALSE(store->items()[0].duration);
        EXPECT_FALSE(store->items()[0].recognizedText);
    }
}

TEST(CaptureFile, ASealedFileTheKeyCannotOpenIsNeverOverwrittenAndAFailedWriteIsReported) {
    Captures c;
    const QString shot = c.shot("a.png");
    c.open(cipher('a'))->add(CaptureItem(CaptureItem::Kind::screenshot, shot, at(1)));
    const QByteArray sealed = test::readAll(c.file());
    ASSERT_TRUE(DataCipher::isSealed(sealed));
    {
        auto store = c.open(cipher('b'));
        EXPECT_TRUE(store->items().isEmpty());
        EXPECT_EQ(store->loadIssue(), "Capturas: os dados estão criptografados e a chave não está disponível. "
                                      "Nada foi alterado nem será gravado.");
        store->add(CaptureItem(CaptureItem::Kind::screenshot, shot, at(2)));
        EXPECT_EQ(test::readAll(c.file()), sealed);
        EXPECT_FALSE(store->lastSaveError());  // the load issue already says it
    }

    auto store = c.open(cipher('a'));
    ASSERT_EQ(store->items().size(), 1);
    // A folder where the file should go: the list keeps the change, the text says why.
    QFile::remove(c.file());
    QDir().mkpath(c.file() + "/x");
    QSignalSpy failed(store.get(), &CaptureStore::issuesChanged);
    store->add(CaptureItem(CaptureItem::Kind::screenshot, shot, at(3)));
    EXPECT_EQ(store->items().size(), 2);
    ASSERT_TRUE(store->lastSaveError());
    EXPECT_TRUE(store->lastSaveError()->startsWith("Capturas: não foi possível salvar ("));
    EXPECT_TRUE(store->lastSaveError()->endsWith(")."));
    store->add(CaptureItem(CaptureItem::Kind::screenshot, shot, at(4)));
    EXPECT_EQ(failed.count(), 1);  // the same failure again is no change
    store->dismissIssues();
    EXPECT_FALSE(store->lastSaveError());
    EXPECT_EQ(failed.count(), 2);
}

// ---- the list ------------------------------------------------------------------------------

TEST(CaptureStore, TheSixtyFirstCaptureDropsTheOldestEntryButNotItsFile) {
    Captures c;
    auto store = c.open();
    QList<CaptureItem> added;
    for (int i = 0; i < 61; ++i) {
        added.prepend(CaptureItem(CaptureItem::Kind::screenshot, c.shot(QString("%1.png").arg(i)), at(i % 60)));
        store->add(added.front());
    }
    ASSERT_EQ(store->items().size(), 60);
    EXPECT_EQ(store->items().front(), added.front());
    EXPECT_EQ(store->items().back(), added[59]);
    EXPECT_TRUE(QFileInfo::exists(c.dir.file("0.png")));
    EXPECT_FALSE(test::readAll(c.file()).contains("\\/0.png"));
    EXPECT_EQ(c.open()->items(), store->items());
}

TEST(CaptureStore, AFileOfMoreThanSixtyLoadsWholeUntilTheNextAdd) {
    Captures c;
    QList<QByteArray> entries;
    for (int i = 0; i < 65; ++i) {
        c.shot(QString("%1.png").arg(i));
        QByteArray e = c.entry("6F9619FF-8B86-D011-B42D-00C04FC964FF",
                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
        entries << e.replace("a.png", QString("%1.png").arg(i).toUtf8());
    }
    test::writeAll(c.file(), "{\"items\":[" + entries.join(',') + "]}");
    auto store = c.open();
    EXPECT_EQ(store->items().size(), 65);
    const QString last = store->items()[58].path;
    store->add(CaptureItem(CaptureItem::Kind::screenshot, c.shot("new.png"), at(0)));
    ASSERT_EQ(store->items().size(), 60);
    EXPECT_EQ(store->items().back().path, last);
}

TEST(CaptureStore, MissingFilesLeaveAtCreationAndOnPruneAndOnlyThenIsTheFileWritten) {
    Captures c;
    const QString kept = c.shot("kept.png");
    const QString gone = c.shot("gone.png");
    const QString folder = c.dir.file("pasta");
    QDir().mkpath(folder);
    {
        auto store = c.open();
        store->add(CaptureItem(CaptureItem::Kind::screenshot, kept, at(1)));
        store->add(CaptureItem(CaptureItem::Kind::recording, folder, at(2)));  // a folder counts as present
        store->add(CaptureItem(CaptureItem::Kind::screenshot, gone, at(3)));
        store->add(CaptureItem(CaptureItem::Kind::screenshot, kept, at(4)));  // the same file twice
    }
    // Nothing missing: the file stays exactly as it is, spaces included.
    QByteArray spaced = test::readAll(c.file());
    spaced.replace("{\"items\":", "{ \"items\" :");
    test::writeAll(c.file(), spaced);
    {
        auto store = c.open();
        EXPECT_EQ(store->items().size(), 4);
        EXPECT_EQ(test::readAll(c.file()), spaced);
        QFile::remove(gone);
        QSignalSpy changed(store.get(), &CaptureStore::itemsChanged);
        store->pruneMissing();
        EXPECT_EQ(changed.count(), 1);
        ASSERT_EQ(store->items().size(), 3);
        EXPECT_EQ(store->items()[0].path, kept);
        EXPECT_EQ(store->items()[1].path, folder);
        EXPECT_EQ(store->items()[2].path, kept);
        EXPECT_NE(test::readAll(c.file()), spaced);
    }
    QFile::remove(kept);
    auto store = c.open();
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_FALSE(test::readAll(c.file()).contains("kept.png"));
}

TEST(CaptureStore, RemovalTrashesOnlyWhenAskedAndKeepsTheEntryWhileTheFileCouldNotGo) {
    Captures c;
    auto store = c.open();
    QStringList trashed;
    std::optional<QString> refusal;
    store->setTrash([&](const QString& path) -> std::expected<void, QString> {
        trashed << path;
        if (refusal) return std::unexpected(*refusal);
        return QFile::remove(path) ? std::expected<void, QString>{} : std::unexpected(QStringLiteral("?"));
    });
    const CaptureItem kept(CaptureItem::Kind::screenshot, c.shot("kept.png"), at(1));
    const CaptureItem trashedOne(CaptureItem::Kind::screenshot, c.shot("lixo.png"), at(2));
    const CaptureItem refused(CaptureItem::Kind::screenshot, c.shot("preso.png"), at(3));
    const CaptureItem vanished(CaptureItem::Kind::screenshot, c.shot("sumiu.png"), at(4));
    for (const auto& item : {kept, trashedOne, refused, vanished}) store->add(item);

    EXPECT_TRUE(store->remove(kept.id, false));
    EXPECT_TRUE(QFileInfo::exists(kept.path));
    EXPECT_TRUE(trashed.isEmpty());

    EXPECT_TRUE(store->remove(trashedOne.id, true));
    EXPECT_FALSE(QFileInfo::exists(trashedOne.path));

    refusal = QStringLiteral("Permissão negada");
    const auto failed = store->remove(refused.id, true);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Permissão negada");
    EXPECT_TRUE(QFileInfo::exists(refused.path));

    // Already gone: the trash fails, the entry leaves without complaint.
    QFile::remove(vanished.path);
    EXPECT_TRUE(store->remove(vanished.id, true));

    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items()[0].id, refused.id);
    EXPECT_EQ(c.open()->items(), store->items());
}

TEST(CaptureStore, AnUnknownIdChangesAndWritesNothing) {
    Captures c;
    auto store = c.open();
    const CaptureItem item(CaptureItem::Kind::screenshot, c.shot("a.png"), at(1));
    store->add(item);
    QFile::remove(c.file());
    QSignalSpy changed(store.get(), &CaptureStore::itemsChanged);
    store->setRecognizedText(QStringLiteral("x"), QUuid::createUuid());
    EXPECT_TRUE(store->remove(QUuid::createUuid(), true));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(c.file()));
    EXPECT_EQ(store->items(), QList<CaptureItem>{item});
}

TEST(CaptureStore, SearchMatchesTheFileNameOrTheRecognisedText) {
    Captures c;
    auto store = c.open();
    CaptureItem named(CaptureItem::Kind::screenshot, c.shot("Captura 2025-03-04 às 10.20.30.png"), at(1));
    CaptureItem read(CaptureItem::Kind::screenshot, c.shot("b.png"), at(2));
    CaptureItem film(CaptureItem::Kind::recording, c.shot("Gravação.mov"), at(3), 3.0);
    store->add(named);
    store->add(read);
    store->add(film);
    store->setRecognizedText(QStringLiteral("Relatório de ação\nTotal"), read.id);

    struct Case {
        QString query;
        QList<QUuid> found;
    };
    const QList<QUuid> all{film.id, read.id, named.id};
    const std::vector<Case> cases = {
        {"", all},
        {"   ", all},
        {"\t", all},
        {"CAPTURA", {named.id}},
        {"  captura\t", {named.id}},
        {"relatório", {read.id}},
        {"RELATÓRIO DE", {read.id}},
        {"relatorio", {}},       // accents count
        {"gravacao", {}},
        {"gravação", {film.id}},
        {".png", {read.id, named.id}},  // the extension is part of the name
        {"Velto", {}},                  // the folder is not
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.query.toStdString());
        QList<QUuid> ids;
        for (const auto& item : store->items(k.query)) ids << item.id;
        EXPECT_EQ(ids, k.found);
    }
}

TEST(CaptureStore, WithoutAFileTheListLivesInMemory) {
    test::ScratchDir dir;
    ManualClock clock;
    const QString shot = dir.file("a.png");
    test::writeAll(shot, "png");
    CaptureStore store(std::nullopt, std::nullopt, clock);
    store.add(CaptureItem(CaptureItem::Kind::screenshot, shot, at(1)));
    EXPECT_EQ(store.items().size(), 1);
    EXPECT_FALSE(store.lastSaveError());
    EXPECT_FALSE(store.loadIssue());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{"a.png"});
    EXPECT_TRUE(CaptureStore(std::nullopt, std::nullopt, clock).items().isEmpty());
}
