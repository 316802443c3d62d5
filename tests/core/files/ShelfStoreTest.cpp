#include "core/files/ShelfStore.h"
#include "core/persistence/DataCipher.h"
#include "core/support/Clock.h"
#include "support/GivenFileLooks.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velto;

namespace {

DataCipher cipher(char fill) { return *DataCipher::create(QByteArray(DataCipher::keyLength, fill)); }

const char* kEntry =
    R"({"added":"2026-01-01T10:00:00Z","content":{"text":{"_0":"olá"}},"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","isPinned":false,"name":"olá"})";

QByteArray entryWith(const std::string& replace, const std::string& with) {
    std::string e = kEntry;
    e.replace(e.find(replace), replace.size(), with);
    return QByteArray::fromStdString(e);
}

QByteArray itemsFile(const QList<QByteArray>& entries) { return "{\"items\":[" + entries.join(',') + "]}"; }

ino_t inodeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

// A shelf folder of its own, a home for the notch folder, and a clock.
struct Shelf {
    test::ScratchDir dir;
    ManualClock clock;
    QString folder() const { return dir.file("Shelf"); }
    QString file() const { return dir.file("Shelf/shelf.json"); }
    std::unique_ptr<ShelfStore> open(std::optional<DataCipher> key = std::nullopt,
                                     std::optional<QString> notch = std::nullopt) {
        return std::make_unique<ShelfStore>(folder(), std::move(key), std::move(notch), clock);
    }
    void write(const QByteArray& bytes) { test::writeAll(file(), bytes); }
    QStringList setAside() const {
        return QDir(folder()).entryList({"shelf.corrupt-*"}, QDir::Files | QDir::Hidden);
    }
};

}  // namespace

// ---- the file ------------------------------------------------------------------------------

TEST(ShelfFile, OneBadEntrySetsTheWholeFileAside) {
    const QByteArray good = kEntry;
    struct Case {
        const char* name;
        QByteArray file;
    };
    const std::vector<Case> unreadable = {
        {"no items key", "{}"},
        {"entry without isPinned", itemsFile({good, entryWith(",\"isPinned\":false", "")})},
        {"content with file and link",
         itemsFile({entryWith(R"({"text":{"_0":"olá"}})",
                              R"({"file":{"path":"/a","storage":"copy"},"link":{"_0":"https://a.b"}})")})},
        {"content with no known case", itemsFile({entryWith(R"({"text":{"_0":"olá"}})", R"({"other":{}})")})},
        {"unknown storage", itemsFile({entryWith(R"({"text":{"_0":"olá"}})",
                                                  R"({"file":{"path":"/a","storage":"borrowed"}})")})},
        {"fraction of a second", itemsFile({entryWith("10:00:00Z", "10:00:00.250Z")})},
        {"invalid link", itemsFile({entryWith(R"({"text":{"_0":"olá"}})", R"({"link":{"_0":"http://a b:x"}})")})},
        {"bookmark not Base64",
         itemsFile({entryWith(R"({"text":{"_0":"olá"}})", R"({"file":{"bookmark":"@@","path":"/a","storage":"copy"}})")})},
        {"lower-case id of 35 characters", itemsFile({entryWith("6F9619FF-8B86-D011-B42D-00C04FC964FF", "6f9619ff-8b86")})},
        {"not JSON", "{\"items\":["},
    };
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.name);
        Shelf shelf;
        shelf.write(c.file);
        auto store = shelf.open();
        EXPECT_TRUE(store->items().isEmpty());
        ASSERT_EQ(shelf.setAside().size(), 1);
        ASSERT_TRUE(store->loadIssue());
        EXPECT_EQ(*store->loadIssue(), "Mesa: os dados salvos estavam ilegíveis e foram isolados em " +
                                           shelf.setAside().front() + ". A lista recomeçou vazia.");
    }

    // The sound forms, each read without a load issue.
    const std::vector<Case> readable = {
        {"empty list", "{\"items\":[]}"},
        {"group null", itemsFile({entryWith(",\"name\"", ",\"group\":null,\"name\"")})},
        {"file without bookmark",
         itemsFile({entryWith(R"({"text":{"_0":"olá"}})", R"({"file":{"path":"/a","storage":"moved"}})")})},
        {"offset date", itemsFile({entryWith("10:00:00Z", "07:00:00-03:00")})},
        {"unknown key beside the case", itemsFile({entryWith(R"({"text":{"_0":"olá"}})", R"({"text":{"_0":"olá"},"x":1})")})},
    };
    for (const auto& c : readable) {
        SCOPED_TRACE(c.name);
        Shelf shelf;
        shelf.write(c.file);
        auto store = shelf.open();
        EXPECT_FALSE(store->loadIssue());
        EXPECT_TRUE(shelf.setAside().isEmpty());
        for (const ShelfItem& item : store->items()) {
            EXPECT_FALSE(item.group);
            EXPECT_EQ(item.added, QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC));
        }
    }
}

TEST(ShelfFile, WrittenEntriesReadBackInOrderAndOmitAbsentKeys) {
    Shelf shelf;
    shelf.clock.setNow(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC));
    {
        auto store = shelf.open();
        store->addText(QStringLiteral("linha 1\nlinha 2\n\n"));
        store->addLink(QUrl(QStringLiteral("https://exemplo.com.br/a?b=c")));
        store->addReferences({QStringLiteral("/tmp/x.pdf")}, QStringLiteral("Trabalho"));
    }
    const QByteArray bytes = test::readAll(shelf.file());
    EXPECT_FALSE(bytes.contains('\n'));  // compact
    EXPECT_FALSE(bytes.contains("\": "));
    EXPECT_FALSE(bytes.contains("bookmark"));
    EXPECT_FALSE(bytes.contains("originalFolder"));
    EXPECT_EQ(bytes.count("\"group\""), 1);
    EXPECT_TRUE(bytes.contains(R"("link":{"_0":"https:\/\/exemplo.com.br\/a?b=c"})"));
    EXPECT_TRUE(bytes.contains(R"("text":{"_0":"linha 1\nlinha 2\n\n"})"));
    EXPECT_TRUE(bytes.contains("\"added\":\"2026-03-04T05:06:07Z\""));

    auto again = shelf.open();
    ASSERT_EQ(again->items().size(), 3);
    EXPECT_EQ(again->items()[0].file()->path, "/tmp/x.pdf");
    EXPECT_EQ(again->items()[0].group, "Trabalho");
    EXPECT_EQ(again->items()[1].link()->url, QUrl("https://exemplo.com.br/a?b=c"));
    EXPECT_EQ(again->items()[2].text()->text, "linha 1\nlinha 2\n\n");
    EXPECT_EQ(again->items()[2].added, QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
}

TEST(ShelfFile, ABookmarkReadFromTheFileIsKeptOnEveryWrite) {
    Shelf shelf;
    shelf.write(itemsFile({entryWith(R"({"text":{"_0":"olá"}})",
                                     R"({"file":{"bookmark":"AAEC","path":"/gone.txt","storage":"reference"}})")}));
    auto store = shelf.open();
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items()[0].file()->bookmark, QByteArray("\x00\x01\x02", 3));
    // Nothing at the path: a bookmark cannot be followed here.
    EXPECT_FALSE(store->resolve(store->items()[0]));
    store->addText(QStringLiteral("x"));
    EXPECT_TRUE(test::readAll(shelf.file()).contains(R"("bookmark":"AAEC")"));
}

TEST(ShelfFile, ASealedFileTheKeyCannotOpenIsNeitherSetAsideNorOverwritten) {
    for (std::optional<DataCipher> other : {std::optional<DataCipher>(), std::optional<DataCipher>(cipher('b'))}) {
        Shelf shelf;
        shelf.open(cipher('a'))->addText(QStringLiteral("segredo"));
        const QByteArray sealed = test::readAll(shelf.file());
        ASSERT_TRUE(DataCipher::isSealed(sealed));

        auto store = shelf.open(other);
        EXPECT_TRUE(store->items().isEmpty());
        EXPECT_EQ(store->loadIssue(), "Mesa: os dados estão criptografados e a chave não está disponível. "
                                      "Nada foi alterado nem será gravado.");
        store->addText(QStringLiteral("nova"));
        store->remove({store->items().front().id});
        EXPECT_EQ(test::readAll(shelf.file()), sealed);
        EXPECT_FALSE(store->lastSaveError());  // the load issue already says it
        EXPECT_TRUE(shelf.setAside().isEmpty());
    }
}

TEST(ShelfFile, APlainFileIsSealedWhenAKeyExistsAndAFailedWriteIsReported) {
    Shelf shelf;
    shelf.open()->addText(QStringLiteral("a"));
    EXPECT_FALSE(DataCipher::isSealed(test::readAll(shelf.file())));
    auto store = shelf.open(cipher('k'));
    EXPECT_TRUE(DataCipher::isSealed(test::readAll(shelf.file())));
    ASSERT_EQ(store->items().size(), 1);

    // A folder where the file should go: the write fails, the list stays, the text says why.
    QFile::remove(shelf.file());
    QDir().mkpath(shelf.file() + "/x");
    QSignalSpy failed(store.get(), &ShelfStore::lastSaveErrorChanged);
    store->addText(QStringLiteral("b"));
    EXPECT_EQ(store->items().size(), 2);
    ASSERT_TRUE(store->lastSaveError());
    EXPECT_TRUE(store->lastSaveError()->startsWith("Mesa: não foi possível salvar (")) << store->lastSaveError()->toStdString();
    store->addText(QStringLiteral("c"));
    EXPECT_EQ(failed.count(), 1);  // the same failure again is no change
    store->dismissIssues();
    EXPECT_FALSE(store->lastSaveError());
}

// ---- the list ------------------------------------------------------------------------------

TEST(ShelfStore, AddingReferencesSkipsKnownPathsAndAlwaysWrites) {
    Shelf shelf;
    auto store = shelf.open();
    store->addReferences({});
    EXPECT_TRUE(QFile::exists(shelf.file()));
    store->addReferences({"/d/a.txt", "/d/b.txt", "/d/./a.txt", "/d/c.txt", "/d/x/../b.txt"});
    ASSERT_EQ(store->items().size(), 3);
    EXPECT_EQ(store->items()[0].name, "c.txt");
    EXPECT_EQ(store->items()[1].name, "b.txt");
    EXPECT_EQ(store->items()[2].name, "a.txt");
    // A copy of the same file does not count as a reference.
    store->addCopy("/d/e.txt", "e.txt");
    store->addReferences({"/d/e.txt"});
    EXPECT_EQ(store->items().size(), 5);
}

TEST(ShelfStore, TextAndLinkNames) {
    Shelf shelf;
    auto store = shelf.open();
    const QString long200 = QString(200, QLatin1Char('x'));
    // A family emoji is one character to the user and eleven UTF-16 units.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    const QString emojis = QString(79, QLatin1Char('a')) + family + family;
    const std::vector<std::pair<QString, QString>> texts = {
        {"\n\npalavra\nresto", "palavra"},
        {long200, long200.left(80)},
        {"\n\r\n\u2028", "\n\r\n\u2028"},
        {"", ""},
        {"  espaços  \r\nx", "  espaços  "},
        {"\u0085linha", "linha"},
        {emojis, QString(79, QLatin1Char('a')) + family},
    };
    for (const auto& [text, name] : texts) {
        store->addText(text);
        EXPECT_EQ(store->items().front().name, name);
        EXPECT_EQ(store->items().front().text()->text, text);
    }
    store->addLink(QUrl("mailto:ana@exemplo.com"));
    EXPECT_EQ(store->items().front().name, "mailto:ana@exemplo.com");
    store->addLink(QUrl("https://www.exemplo.com/x"));
    EXPECT_EQ(store->items().front().name, "www.exemplo.com");
}

TEST(ShelfStore, FilteringGroupingAndPins) {
    Shelf shelf;
    auto store = shelf.open();
    store->addText("Relatório anual");
    store->addText("Lista", QStringLiteral("Casa"));
    store->addText("relatório mensal", QStringLiteral("Trabalho"));
    store->addText("Outro");
    const QUuid annual = store->items()[3].id;
    store->togglePin(annual);
    auto names = [](const QList<ShelfItem>& items) {
        QStringList out;
        for (const auto& i : items) out << i.name;
        return out;
    };
    EXPECT_EQ(names(store->items(" \t ")), (QStringList{"Relatório anual", "Outro", "relatório mensal", "Lista"}));
    EXPECT_EQ(names(store->items("RELATÓRIO")), (QStringList{"Relatório anual", "relatório mensal"}));
    EXPECT_EQ(names(store->items("trab")), QStringList{"relatório mensal"});
    EXPECT_EQ(names(store->items(" ", QStringLiteral("Casa"))), QStringList{"Lista"});
    EXPECT_EQ(names(store->items("Relatório", QStringLiteral("Casa"))), QStringList{});
    EXPECT_EQ(store->groups(), (QStringList{"Casa", "Trabalho"}));

    store->setGroup(QStringLiteral("  "), {store->items()[1].id});
    EXPECT_FALSE(store->items()[1].group);
    store->setGroup(QStringLiteral(" apartamento "), {store->items()[0].id});
    EXPECT_EQ(store->groups(), (QStringList{"Casa", "apartamento"}));  // capitals first

    QSignalSpy changed(store.get(), &ShelfStore::itemsChanged);
    store->togglePin(QUuid::createUuid());  // no such entry: nothing
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(store->removeDuplicateFiles(), 0);
    EXPECT_EQ(changed.count(), 0);
}

TEST(ShelfStore, OneEntryPerPathPreferringTheOneThatOwnsTheFile) {
    auto file = [](const char* path, const char* storage, const char* id) {
        return QByteArray(R"({"added":"2026-01-01T10:00:00Z","content":{"file":{"path":")") + path +
               R"(","storage":")" + storage + R"("}},"id":")" + id + R"(","isPinned":false,"name":"x"})";
    };
    const char* ids[] = {"00000000-0000-0000-0000-000000000001", "00000000-0000-0000-0000-000000000002",
                         "00000000-0000-0000-0000-000000000003", "00000000-0000-0000-0000-000000000004",
                         "00000000-0000-0000-0000-000000000005"};
    Shelf shelf;
    // The newer reference comes first, the moved entry of the same file after it.
    shelf.write(itemsFile({file("/h/No Notch/a.png", "reference", ids[0]), R"({"added":"2026-01-01T10:00:00Z","content":{"link":{"_0":"https://a.b"}},"id":"00000000-0000-0000-0000-0000000000AA","isPinned":false,"name":"a.b"})",
                           file("/h/No Notch/./a.png", "moved", ids[1]), file("/h/b.png", "reference", ids[2]),
                           file("/h/x/../b.png", "copy", ids[3]), file("/h/b.png", "copy", ids[4])}));
    auto store = shelf.open();
    ASSERT_EQ(store->items().size(), 3);
    EXPECT_EQ(store->items()[0].link()->url, QUrl("https://a.b"));
    EXPECT_EQ(store->items()[1].id, QUuid(QString(ids[1])));
    EXPECT_EQ(store->items()[2].id, QUuid(QString(ids[3])));
    EXPECT_EQ(shelf.open()->items().size(), 3);  // written

    // A file without duplicates is read and left as it is.
    const ino_t before = inodeOf(shelf.file());
    shelf.open();
    EXPECT_EQ(inodeOf(shelf.file()), before);
}

TEST(ShelfStore, AutoCleanSparesPinsMovedFilesAndTheExactCutOff) {
    Shelf shelf;
    auto store = shelf.open();
    const QDateTime now = shelf.clock.now();
    auto addAt = [&](const QDateTime& when, auto add) {
        shelf.clock.setNow(when);
        add();
        shelf.clock.setNow(now);
        return store->items().front().id;
    };
    const QUuid old = addAt(now.addDays(-8), [&] { store->addLink(QUrl("https://velho.com")); });
    const QUuid pinned = addAt(now.addDays(-8), [&] { store->addLink(QUrl("https://fixo.com")); });
    store->togglePin(pinned);
    const QUuid exact = addAt(now.addSecs(-7 * 86400), [&] { store->addText("no limite"); });
    const QUuid justOver = addAt(now.addSecs(-7 * 86400 - 1), [&] { store->addText("um segundo além"); });
    test::writeAll(shelf.dir.file("moved.txt"), "m");
    store.reset();
    // A moved file a year old.
    shelf.clock.setNow(now.addYears(-1));
    QDir().mkpath(shelf.dir.file("notch"));
    auto withNotch = shelf.open(std::nullopt, shelf.dir.file("notch"));
    ASSERT_TRUE(withNotch->moveIn(shelf.dir.file("moved.txt")));
    shelf.clock.setNow(now);

    EXPECT_EQ(withNotch->autoClean(0, now), 0);
    EXPECT_EQ(withNotch->autoClean(7, now), 2);
    QSet<QUuid> left;
    for (const auto& item : withNotch->items()) left.insert(item.id);
    EXPECT_FALSE(left.contains(old));
    EXPECT_FALSE(left.contains(justOver));
    EXPECT_TRUE(left.contains(pinned));
    EXPECT_TRUE(left.contains(exact));
    EXPECT_EQ(left.size(), 3);
    EXPECT_TRUE(QFile::exists(shelf.dir.file("notch/moved.txt")));
}

TEST(ShelfStore, ForgettingMissingFilesKeepsReferences) {
    Shelf shelf;
    auto store = shelf.open();
    test::writeAll(shelf.dir.file("ref.txt"), "r");
    test::writeAll(shelf.dir.file("copia.txt"), "c");
    store->addReferences({shelf.dir.file("ref.txt")});
    store->addCopy(shelf.dir.file("copia.txt"), "copia.txt");
    store->addText("t");
    QFile::remove(shelf.dir.file("ref.txt"));
    QFile::remove(shelf.dir.file("copia.txt"));
    store->forgetMissingFiles();
    ASSERT_EQ(store->items().size(), 2);
    EXPECT_TRUE(store->items()[0].text());
    EXPECT_TRUE(store->items()[1].isFile(ShelfItem::Storage::reference));
    EXPECT_FALSE(store->resolve(store->items()[1]));
    EXPECT_EQ(shelf.open()->items().size(), 2);
}

// The views ask an entry's file of the file looks, which never wait for it: a file on a share
// whose server went away keeps its entry, marked as not answering, instead of freezing whoever
// asked; only a file found gone leaves the views. A look that changes what they say is told.
TEST(ShelfStore, AnEntrysFileIsJudgedByTheFileLooksWithoutWaitingForIt) {
    using Kind = FileLook::Kind;
    test::GivenFileLooks looks;
    Shelf shelf;
    auto store = shelf.open();
    const QString onShare = "/rede/relatório.pdf", gone = "/rede/antigo.pdf", here = "/casa/foto.png";
    store->addReferences({onShare, gone, here});
    const auto entry = [&](const QString& path) {
        for (const ShelfItem& item : store->items())
            if (item.file() && item.file()->path == path) return item;
        return ShelfItem();
    };
    QSignalSpy changed(store.get(), &ShelfStore::itemsChanged);

    // Nothing answered yet: every entry keeps its file.
    for (const QString& path : {onShare, gone, here}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(store->resolve(entry(path)), path);
        EXPECT_FALSE(store->isUnanswered(entry(path)));
        EXPECT_GT(looks.asked(path), 0);
    }

    looks.set(onShare, Kind::unanswered);
    looks.set(gone, Kind::missing);
    looks.set(here, Kind::file, 2048);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(store->resolve(entry(onShare)), onShare);
    EXPECT_TRUE(store->isUnanswered(entry(onShare)));
    EXPECT_FALSE(store->resolve(entry(gone)));
    EXPECT_EQ(store->resolve(entry(here)), here);
    EXPECT_FALSE(store->isUnanswered(entry(here)));

    // An answer about another file changes nothing here, and says nothing.
    changed.clear();
    looks.set("/outro/lugar.txt", Kind::file, 1);
    EXPECT_EQ(changed.count(), 0);
    looks.set(onShare, Kind::file, 10);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(store->isUnanswered(entry(onShare)));
}

// Where a moved file goes back, as the menu names it: its folder unless the file looks found
// something else there; a folder not answered yet, or not answering, is still its folder.
TEST(ShelfStore, TheReturnFolderIsJudgedByTheFileLooks) {
    using Kind = FileLook::Kind;
    test::GivenFileLooks looks;
    Shelf shelf;
    auto store = shelf.open();
    ShelfItem moved(ShelfItem::File{"/casa/No Notch/a.txt", std::nullopt, ShelfItem::Storage::moved}, "a.txt",
                    std::nullopt, shelf.clock.now());
    moved.originalFolder = "/rede/Projetos";
    struct Case {
        const char* name;
        std::optional<Kind> kind;
        bool intoItsFolder;
    };
    const Case cases[] = {
        {"not answered yet", std::nullopt, true}, {"a folder", Kind::folder, true},
        {"not answering", Kind::unanswered, true}, {"gone", Kind::missing, false},
        {"a file where it was", Kind::file, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind) looks.set(*moved.originalFolder, *c.kind);
        EXPECT_EQ(store->returnFolder(moved), c.intoItsFolder ? *moved.originalFolder : ShelfStore::downloadsFolder());
    }
}
