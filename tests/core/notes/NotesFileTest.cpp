// notes.json on disk: its exact form, what happens to a file that cannot be read, and to one
// sealed under a key this run lacks.

#include "core/notes/NotesStore.h"
#include "core/persistence/DataCipher.h"
#include "support/ObeyFilePermissions.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

DataCipher cipher(char fill) { return *DataCipher::create(QByteArray(DataCipher::keyLength, fill)); }

struct NotesFile : ::testing::Test {
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    QString path = dir.file("Velto Deck/notes.json");

    void place(const QString& fixture) { test::writeAll(path, test::readAll(test::fixture("notes/" + fixture))); }
    QStringList folder() const {
        return QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

}  // namespace

TEST_F(NotesFile, AStoredFileIsReadAndWrittenBackByteForByte) {
    place("notes.json");
    NotesStore store(path, std::nullopt, clock);
    EXPECT_FALSE(store.loadIssue());
    ASSERT_EQ(store.notes().size(), 2);
    ASSERT_EQ(store.tasks().size(), 2);
    EXPECT_EQ(store.notes().front().eventID, "5f0c1d2e@google.com");
    EXPECT_EQ(store.notes().front().title(), QString::fromUtf8("Reunião: Planejamento"));
    EXPECT_EQ(store.notes().back().updated, QDateTime(QDate(2026, 2, 21), QTime(18, 30), Qt::UTC));
    EXPECT_EQ(store.tasks().front().completedAt, QDateTime(QDate(2026, 2, 26), QTime(16, 0), Qt::UTC));
    EXPECT_FALSE(store.tasks().back().due);
    store.flush();
    // Compact, sorted keys, upper-case ids, whole-second "Z" dates, "\/", absent optionals left out.
    EXPECT_EQ(test::readAll(path), test::readAll(test::fixture("notes/notes.json")));
}

TEST_F(NotesFile, ALenientFileIsReadAndWrittenInTheOneForm) {
    place("lenient.json");
    NotesStore store(path, std::nullopt, clock);
    EXPECT_FALSE(store.loadIssue());
    ASSERT_EQ(store.notes().size(), 2);
    store.flush();
    EXPECT_EQ(test::readAll(path), test::readAll(test::fixture("notes/notes.json")));
}

TEST_F(NotesFile, DatesInMemoryAreWrittenAsWholeSeconds) {
    clock.advance(0.75);
    {
        NotesStore store(path, std::nullopt, clock);
        store.createNote("x");
        store.addTask("y", clock.now().addMSecs(300));
        store.flush();
    }
    NotesStore again(path, std::nullopt, clock);
    const QDateTime whole(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(again.notes().front().created, whole);
    EXPECT_EQ(again.notes().front().updated, whole);
    EXPECT_EQ(again.tasks().front().due, whole.addSecs(1));
}

TEST_F(NotesFile, AnUnreadableFileIsSetAsideAndSaidSo) {
    for (const char* fixture : {"note-without-updated.json", "without-tasks.json"}) {
        SCOPED_TRACE(fixture);
        QDir(QFileInfo(path).path()).removeRecursively();
        place(fixture);
        const QByteArray bytes = test::readAll(path);
        NotesStore store(path, std::nullopt, clock);
        EXPECT_TRUE(store.notes().isEmpty());
        EXPECT_TRUE(store.tasks().isEmpty());
        const QString aside = QStringLiteral("notes.corrupt-%1.json").arg(clock.now().toSecsSinceEpoch());
        EXPECT_EQ(folder(), QStringList{aside});
        EXPECT_EQ(test::readAll(QFileInfo(path).path() + "/" + aside), bytes);
        EXPECT_EQ(store.loadIssue(), QStringLiteral("Notas: os dados salvos estavam ilegíveis e foram isolados em ") +
                                         aside + QStringLiteral(". A lista recomeçou vazia."));

        // What is typed now is kept in a new file.
        store.createNote("nova");
        store.flush();
        EXPECT_FALSE(store.lastSaveError());
        EXPECT_EQ(NotesStore(path, std::nullopt, clock).notes().size(), 1);

        QSignalSpy issues(&store, &NotesStore::issuesChanged);
        store.dismissIssues();
        EXPECT_FALSE(store.loadIssue());
        EXPECT_EQ(issues.count(), 1);
        store.dismissIssues();
        EXPECT_EQ(issues.count(), 1);
    }
}

TEST_F(NotesFile, AFileSealedUnderAnotherKeyStaysUntouchedAndTheUserIsTold) {
    const QByteArray sealed = cipher('a').seal(test::readAll(test::fixture("notes/notes.json"))).value();
    test::writeAll(path, sealed);
    NotesStore store(path, cipher('b'), clock);
    EXPECT_TRUE(store.notes().isEmpty());
    EXPECT_EQ(store.loadIssue(), QStringLiteral("Notas: os dados estão criptografados e a chave não está "
                                                "disponível. Nada foi alterado nem será gravado."));

    test::LogCapture log;
    store.createNote("digitada nesta sessão");
    clock.advance(0.5);
    store.flush();
    EXPECT_EQ(test::readAll(path), sealed);
    EXPECT_EQ(folder(), QStringList{"notes.json"});
    EXPECT_EQ(log.count("Falha ao salvar notas: Os dados estão criptografados e a chave não está disponível. Nada "
                        "foi alterado."),
              2);
    // The load issue already says it; once dismissed, the next failed save says it again.
    EXPECT_FALSE(store.lastSaveError());
    store.dismissIssues();
    store.addTask("outra", std::nullopt);
    store.flush();
    EXPECT_EQ(store.lastSaveError(), QStringLiteral("Notas: não foi possível salvar (Os dados estão criptografados e a "
                                                    "chave não está disponível. Nada foi alterado.)."));
    EXPECT_EQ(test::readAll(path), sealed);
    EXPECT_EQ(store.notes().size(), 1);
}

TEST_F(NotesFile, APlainFileIsSealedAtLoadAndOpensWithTheKey) {
    place("notes.json");
    {
        NotesStore store(path, cipher('k'), clock);
        EXPECT_EQ(store.notes().size(), 2);
    }
    const QByteArray bytes = test::readAll(path);
    ASSERT_TRUE(DataCipher::isSealed(bytes));
    EXPECT_EQ(cipher('k').open(bytes).value(), test::readAll(test::fixture("notes/notes.json")));
    EXPECT_EQ(NotesStore(path, cipher('k'), clock).tasks().size(), 2);
}

TEST_F(NotesFile, AFolderThatCannotBeWrittenShowsTheSaveIssueUntilAWriteSucceeds) {
    NotesStore store(path, std::nullopt, clock);
    QDir().mkpath(QFileInfo(path).path());
    QFile::setPermissions(QFileInfo(path).path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QSignalSpy issues(&store, &NotesStore::issuesChanged);
    {
        test::ObeyFilePermissions obey;
        store.createNote("x");
        store.flush();
    }
    ASSERT_TRUE(store.lastSaveError());
    EXPECT_TRUE(store.lastSaveError()->startsWith("Notas: não foi possível salvar ("));
    EXPECT_EQ(issues.count(), 1);
    EXPECT_EQ(store.notes().size(), 1);

    QFile::setPermissions(QFileInfo(path).path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
    store.flush();
    EXPECT_FALSE(store.lastSaveError());
    EXPECT_EQ(issues.count(), 2);
}
