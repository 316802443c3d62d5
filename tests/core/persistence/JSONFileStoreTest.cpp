#include "core/persistence/JSONFileStore.h"
#include "support/DataKeys.h"
#include "support/ObeyFilePermissions.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <map>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace velto::test {

// A small record of the kind every store keeps: a text, a date and a list.
struct Note {
    QString title;
    QDateTime when;
    std::vector<QString> tags;
    bool operator==(const Note&) const = default;
};

Json toJson(const Note& n) {
    return {{"title", json::encode(n.title)}, {"when", json::encode(n.when)}, {"tags", json::encode(n.tags)}};
}

void fromJson(const Json& j, Note& n) {
    n.title = json::field<QString>(j, "title");
    n.when = json::field<QDateTime>(j, "when");
    n.tags = json::field<std::vector<QString>>(j, "tags");
}

}  // namespace velto::test

using namespace velto;
using velto::test::Note;
using velto::test::ScratchDir;
using Store = JSONFileStore<Note>;
using Kind = Store::LoadResult::Kind;

namespace {

// The key the sealed fixtures were made with, and another.
DataCipher fixtureKey() { return test::cipherFor(0); }
DataCipher otherKey() { return test::cipherFor(32); }

QByteArray fixtureBytes(const QString& name) { return test::readAll(test::fixture("persistence/" + name)); }

const Note kFixtureNote{"Lista de compras", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC),
                        {"mercado", "casa/cozinha"}};

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void setMode(const QString& path, mode_t mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

}  // namespace

TEST(JSONFileStore, AMissingFileIsNoErrorAndNothingIsCreatedUntilTheFirstSave) {
    ScratchDir dir;
    test::LogCapture log;
    Store store(dir.file("Shelf/shelf.json"), fixtureKey(), Clock::system());
    const auto result = store.load();
    EXPECT_EQ(result.kind, Kind::missing);
    EXPECT_FALSE(result.value);
    EXPECT_EQ(result.issue("Prateleira"), std::nullopt);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("Shelf")));

    ASSERT_TRUE(store.save(kFixtureNote));
    EXPECT_TRUE(DataCipher::isSealedFile(dir.file("Shelf/shelf.json")));
    EXPECT_EQ(store.load().value, kFixtureNote);
}

TEST(JSONFileStore, LoadOutcomesOfEveryKindOfFile) {
    struct Row {
        const char* fixture;
        std::optional<DataCipher> cipher;
        Kind kind;
        const char* logLine;  // empty: nothing logged
        // Content the decoder refused: the line says so in Portuguese and the decoder's own
        // (English) words go to a debug line only.
        bool undecodable = false;
    };
    const char* undecodable = "Arquivo de dados ilegível (notes.json): Os dados não estão no formato correto.";
    const std::vector<Row> rows = {
        {"note.json", std::nullopt, Kind::loaded, ""},
        {"note.sealed.json", fixtureKey(), Kind::loaded, ""},
        {"note.sealed.json", std::nullopt, Kind::locked, "Arquivo criptografado sem chave: notes.json"},
        {"note.other-key.json", fixtureKey(), Kind::locked, "Arquivo criptografado com outra chave: notes.json"},
        {"note.flipped.json", fixtureKey(), Kind::locked, "Arquivo criptografado com outra chave: notes.json"},
        {"note.cut.json", fixtureKey(), Kind::locked, "Arquivo criptografado com outra chave: notes.json"},
        {"invalid.sealed.json", fixtureKey(), Kind::recovered, undecodable, true},
        {"empty.json", std::nullopt, Kind::recovered, undecodable, true},
        {"invalid.json", std::nullopt, Kind::recovered, undecodable, true},
        {"other-shape.json", std::nullopt, Kind::recovered, undecodable, true},
        {"fraction-date.json", std::nullopt, Kind::recovered, undecodable, true},
    };
    // The other-key fixture is sound data under its own key, not mere damage.
    ASSERT_EQ(otherKey().open(fixtureBytes("note.other-key.json")), fixtureBytes("note.json"));
    ManualClock clock(kNow);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fixture);
        ScratchDir dir;
        const QString url = dir.file("notes.json");
        const QByteArray original = fixtureBytes(row.fixture);
        test::writeAll(url, original);
        test::LogCapture log;

        Store store(url, row.cipher, clock);
        const auto result = store.load();
        ASSERT_EQ(result.kind, row.kind);
        std::vector<test::LogCapture::Entry> lines, debugLines;
        for (const auto& entry : log.entries()) (entry.type == QtDebugMsg ? debugLines : lines).push_back(entry);
        if (*row.logLine) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].message, QString::fromUtf8(row.logLine));
            EXPECT_EQ(lines[0].type, QtCriticalMsg);
            EXPECT_EQ(lines[0].category, "app.veltodeck.VeltoDeck.storage");
        } else {
            EXPECT_TRUE(lines.empty());
        }
        ASSERT_EQ(debugLines.size(), row.undecodable ? 1u : 0u);
        if (row.undecodable) {
            EXPECT_TRUE(debugLines[0].message.startsWith("notes.json: ")) << debugLines[0].message.toStdString();
            EXPECT_GT(debugLines[0].message.size(), QString("notes.json: ").size());
        }
        switch (row.kind) {
        case Kind::loaded:
            EXPECT_EQ(result.value, kFixtureNote);
            EXPECT_EQ(test::readAll(url), original);
            break;
        case Kind::locked:
            // Never moved, never changed, and never written over by a save.
            EXPECT_FALSE(result.value);
            EXPECT_EQ(filesIn(dir.path()), QStringList{"notes.json"});
            EXPECT_EQ(*store.save(kFixtureNote).error().as<ProtectedFileError>(), ProtectedFileError::locked);
            EXPECT_EQ(test::readAll(url), original);
            break;
        case Kind::recovered:
            EXPECT_FALSE(result.value);
            ASSERT_EQ(result.quarantinedAt, dir.file("notes.corrupt-1767225600.json"));
            EXPECT_EQ(test::readAll(*result.quarantinedAt), original);
            EXPECT_FALSE(QFileInfo::exists(url));
            EXPECT_TRUE(store.save(kFixtureNote));
            break;
        default: FAIL();
        }
    }
}

TEST(JSONFileStore, APlainFileIsSealedAtLoadWhenAKeyIsSet) {
    ScratchDir dir;
    const QString url = dir.file("notes.json");
    // A key the record does not know is dropped: the re-encoded value is what gets sealed.
    test::writeAll(url, R"({"extra":1, "title":"Lista de compras","when":"2026-03-04T07:06:07+02:00",)"
                        R"("tags":["mercado","casa/cozinha"]})");
    test::LogCapture log;
    Store store(url, fixtureKey(), Clock::system());
    const auto result = store.load();
    ASSERT_EQ(result.kind, Kind::loaded);
    EXPECT_EQ(result.value, kFixtureNote);
    EXPECT_TRUE(log.contains("Arquivo convertido para criptografado: notes.json"));
    EXPECT_EQ(log.entries().at(0).type, QtInfoMsg);
    EXPECT_EQ(fixtureKey().open(test::readAll(url)), fixtureBytes("note.json"));

    log.clear();
    EXPECT_EQ(store.load().kind, Kind::loaded);
    EXPECT_TRUE(log.entries().empty());
}

TEST(JSONFileStore, SealingAtLoadFailsInAReadOnlyFolderAndTheFileStaysPlain) {
    ScratchDir dir;
    const QString folder = dir.file("ro");
    const QString url = folder + "/notes.json";
    test::writeAll(url, fixtureBytes("note.json"));
    setMode(folder, 0555);
    test::LogCapture log;
    {
        test::ObeyFilePermissions obey;
        const auto result = Store(url, fixtureKey(), Clock::system()).load();
        ASSERT_EQ(result.kind, Kind::loaded);
        EXPECT_EQ(result.value, kFixtureNote);
    }
    setMode(folder, 0755);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].type, QtCriticalMsg);
    EXPECT_TRUE(log.entries()[0].message.startsWith("Falha ao criptografar notes.json: "));
    EXPECT_EQ(test::readAll(url), fixtureBytes("note.json"));
}

TEST(JSONFileStore, SaveWritesCompactSortedJsonWithWholeSecondDates) {
    ScratchDir dir;
    const QString url = dir.file("a/b/notes.json");
    const Note note{"Pão/queijo \"já\"", QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC), {}};
    Store plain(url, std::nullopt, Clock::system());
    ASSERT_TRUE(plain.save(note));
    EXPECT_EQ(test::readAll(url),
              QByteArray(R"({"tags":[],"title":"Pão\/queijo \"já\"","when":"2026-03-04T05:06:07Z"})"));
    const auto back = plain.load();
    ASSERT_EQ(back.kind, Kind::loaded);
    EXPECT_EQ(back.value->when, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));

    Store sealed(url, fixtureKey(), Clock::system());
    ASSERT_TRUE(sealed.save(note));
    EXPECT_EQ(fixtureKey().open(test::readAll(url)),
              QByteArray(R"({"tags":[],"title":"Pão\/queijo \"já\"","when":"2026-03-04T05:06:07Z"})"));
}

TEST(JSONFileStore, AnUnreadableFileThatCannotBeSetAsideIsNeverWrittenOver) {
    ScratchDir dir;
    const QString folder = dir.file("ro");
    const QString url = folder + "/notes.json";
    const QByteArray original = fixtureBytes("invalid.json");
    test::writeAll(url, original);
    Store store(url, std::nullopt, Clock::system());
    test::LogCapture log;
    setMode(folder, 0555);
    Store::LoadResult result;
    {
        test::ObeyFilePermissions obey;
        result = store.load();
    }
    setMode(folder, 0755);

    ASSERT_EQ(result.kind, Kind::recovered);
    EXPECT_EQ(result.quarantinedAt, std::nullopt);
    EXPECT_TRUE(log.contains("Arquivo de dados ilegível (notes.json): "));
    EXPECT_TRUE(log.contains("Não foi possível isolar arquivo corrompido: "));
    const auto issue = result.issue("Notas");
    ASSERT_TRUE(issue);
    EXPECT_FALSE(issue->contains("foram isolados"));
    EXPECT_EQ(*issue, "Notas: os dados salvos estão ilegíveis e não puderam ser isolados. A lista recomeçou "
                      "vazia; nada será gravado enquanto o arquivo estiver no lugar.");

    // The folder is writable again, yet the save is refused while the file is in place.
    const auto refused = store.save(kFixtureNote);
    ASSERT_FALSE(refused);
    EXPECT_EQ(*refused.error().as<UnreadableFileError>(), UnreadableFileError::inPlace);
    EXPECT_EQ(refused.error().description(),
              "Os dados salvos estão ilegíveis e não puderam ser isolados. Nada foi alterado.");
    EXPECT_EQ(Store::saveIssue(refused.error(), "Notas", issue), std::nullopt);
    EXPECT_EQ(test::readAll(url), original);

    // Once the user has moved it away, saving works again.
    ASSERT_TRUE(QFile::rename(url, folder + "/kept.json"));
    ASSERT_TRUE(store.save(kFixtureNote));
    EXPECT_EQ(test::readAll(url), fixtureBytes("note.json"));
    EXPECT_EQ(test::readAll(folder + "/kept.json"), original);
}

// What no reader may read (or read whole) is left exactly where it is, named in the issue, and
// never written over; once the user has put a normal file there, it loads.
TEST(JSONFileStore, AnOddEntryAtTheUrlIsLeftAloneNamedAndNeverWrittenOver) {
    const qint64 cap = 4096;
    const QString tail = " A lista recomeçou vazia; nada será gravado enquanto ele estiver no lugar.";
    const std::map<test::OddFile, QString> issues = {
        {test::OddFile::pipe, "Notas: notes.json não é um arquivo comum (é um pipe nomeado) e não foi aberto." + tail},
        {test::OddFile::socket, "Notas: notes.json não é um arquivo comum (é um socket) e não foi aberto." + tail},
        {test::OddFile::deviceLink,
         "Notas: notes.json não é um arquivo comum (é um dispositivo de caracteres) e não foi aberto." + tail},
        {test::OddFile::folder, "Notas: notes.json não é um arquivo comum (é uma pasta) e não foi aberto." + tail},
        {test::OddFile::oversized,
         "Notas: notes.json tem 4 KB, acima do limite de 4 KB para arquivos de dados, e não foi lido." + tail},
        {test::OddFile::unreadable, "Notas: não foi possível ler notes.json (Permission denied)." + tail},
    };
    ManualClock clock(kNow);
    for (const auto kind : test::allOddFiles()) {
        for (const auto& cipher : {std::optional<DataCipher>(), std::optional<DataCipher>(fixtureKey())}) {
            SCOPED_TRACE(test::oddFileName(kind));
            ScratchDir dir;
            const QString url = dir.file("notes.json");
            test::makeOddFile(kind, url, cap);
            const QString before = test::fingerprint(url);
            test::LogCapture log;

            Store store(url, cipher, clock, cap);
            Store::LoadResult result;
            std::expected<void, StorageError> saved;
            {
                test::ObeyFilePermissions obey;
                result = store.load();
                saved = store.save(kFixtureNote);
            }
            ASSERT_EQ(result.kind, Kind::recovered);
            EXPECT_FALSE(result.value);
            EXPECT_EQ(result.quarantinedAt, std::nullopt);
            EXPECT_EQ(result.issue("Notas"), issues.at(kind));
            EXPECT_EQ(log.count("Arquivo de dados ilegível (notes.json): "), 1);

            ASSERT_FALSE(saved);
            EXPECT_TRUE(saved.error().isRefusal());
            EXPECT_EQ(Store::saveIssue(saved.error(), "Notas", result.issue("Notas")), std::nullopt);
            EXPECT_EQ(test::fingerprint(url), before);
            EXPECT_EQ(test::entriesIn(dir.path()), QStringList{"notes.json"});

            // The user puts a normal file in its place.
            ASSERT_EQ(::chmod(QFile::encodeName(url).constData(), 0700), 0);
            if (kind == test::OddFile::folder) ASSERT_TRUE(QDir(url).removeRecursively());
            else ASSERT_TRUE(QFile::remove(url));
            test::writeAll(url, fixtureBytes("note.json"));
            EXPECT_EQ(Store(url, cipher, clock, cap).load().value, kFixtureNote);
        }
    }
}

TEST(JSONFileStore, IssueTextsOfEveryOutcome) {
    const QString L = "Notas";
    EXPECT_EQ(Store::LoadResult::loaded(kFixtureNote).issue(L), std::nullopt);
    EXPECT_EQ(Store::LoadResult::missing().issue(L), std::nullopt);
    EXPECT_EQ(Store::LoadResult::recovered("/x/y/notes.corrupt-1767225600.json").issue(L),
              "Notas: os dados salvos estavam ilegíveis e foram isolados em notes.corrupt-1767225600.json. "
              "A lista recomeçou vazia.");
    EXPECT_EQ(Store::LoadResult::locked().issue(L),
              "Notas: os dados estão criptografados e a chave não está disponível. Nada foi alterado nem será "
              "gravado.");
}

TEST(JSONFileStore, SaveIssueIsSilentOnlyForRefusalsTheLoadIssueAlreadyTells) {
    const std::optional<QString> loadIssue = QString("Notas: os dados estão criptografados ...");
    const StorageError locked = ProtectedFileError::locked;
    const StorageError disk = FileError{"/x/notes.json: No space left on device", ENOSPC, "/x/notes.json"};
    struct Row {
        StorageError error;
        std::optional<QString> loadIssue;
        std::optional<QString> text;
    };
    const std::vector<Row> rows = {
        {locked, loadIssue, std::nullopt},
        {UnreadableFileError::inPlace, loadIssue, std::nullopt},
        {disk, loadIssue, "Notas: não foi possível salvar (/x/notes.json: No space left on device)."},
        {locked, std::nullopt,
         "Notas: não foi possível salvar (Os dados estão criptografados e a chave não está disponível. Nada foi "
         "alterado.)."},
        {CipherError::unreadable, std::nullopt,
         "Notas: não foi possível salvar (Não foi possível descriptografar (chave diferente ou arquivo alterado).)."},
        {CodingFailure{"bad value"}, loadIssue,
         "Notas: não foi possível salvar (Os dados não estão no formato correto.)."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Store::saveIssue(row.error, "Notas", row.loadIssue), row.text) << row.error.description().toStdString();
}

TEST(JSONFileStore, DeleteRemovesTheFileOrALinkButNeverItsTarget) {
    ScratchDir dir;
    const QString url = dir.file("notes.json");
    Store store(url, std::nullopt, Clock::system());
    EXPECT_TRUE(store.deleteFile());  // nothing there
    ASSERT_TRUE(store.save(kFixtureNote));
    ASSERT_TRUE(store.deleteFile());
    EXPECT_FALSE(QFileInfo::exists(url));

    test::writeAll(dir.file("target.json"), "keep");
    ASSERT_TRUE(QFile::link(dir.file("target.json"), url));
    ASSERT_TRUE(store.deleteFile());
    EXPECT_FALSE(QFileInfo(url).isSymLink());
    EXPECT_EQ(test::readAll(dir.file("target.json")), "keep");
}
