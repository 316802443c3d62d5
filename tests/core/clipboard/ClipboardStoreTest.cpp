// The clipboard history: merging repeated content, the count and age limits, queries, pins,
// favourites and collections, the delayed save, the sealed file and images, and the history
// file that cannot be read or written.

#include "core/clipboard/ClipboardStore.h"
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

struct History {
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 5, 10), QTime(12, 0), Qt::UTC)};
    QString folder() const { return dir.file("Clipboard"); }
    QString file() const { return dir.file("Clipboard/clipboard.json"); }
    QString image(const QString& name) const { return dir.file("Clipboard/images/" + name); }
    std::unique_ptr<ClipboardStore> open(std::optional<DataCipher> key = std::nullopt) {
        return std::make_unique<ClipboardStore>(folder(), std::move(key), clock);
    }
    ClipItem text(const QString& text, std::optional<QString> app = std::nullopt) const {
        return ClipItem::make(ClipKind::text, text, std::nullopt, std::nullopt, std::nullopt, app, std::nullopt,
                              "t:" + text, clock.now());
    }
    QStringList imageFiles() const { return QDir(dir.file("Clipboard/images")).entryList(QDir::Files); }
};

ClipItem imageItem(const QString& file, const QString& signature, const QDateTime& date) {
    return ClipItem::make(ClipKind::image, std::nullopt, file, std::pair{4, 3}, std::nullopt, std::nullopt,
                          std::nullopt, signature, date);
}

QStringList texts(const QList<ClipItem>& items) {
    QStringList out;
    for (const ClipItem& i : items) out << i.text.value_or("·");
    return out;
}

}  // namespace

TEST(ClipboardStore, RepeatedContentMovesItsEntryToTheFront) {
    History h;
    auto store = h.open();
    ClipItem old = h.text("primeiro", QStringLiteral("Editor"));
    old.signature = "same";
    store->add(old);
    const QString picture = *store->storeImage("png-do-original");
    store->add(imageItem(picture, "i:1", h.clock.now()));
    store->add(h.text("segundo"));
    const QUuid id = store->items().back().id;
    store->togglePin(id);
    store->toggleFavorite(id);
    store->toggle(id, QUuid::createUuid());

    h.clock.advance(60);
    // The same content again, from an application without a name, with its own picture file.
    const QString newPicture = *store->storeImage("png-novo");
    ClipItem again = imageItem(newPicture, "same", h.clock.now());
    again.sourceBundleID = "org.gnome.TextEditor";
    store->add(again);

    ASSERT_EQ(store->items().size(), 3);
    const ClipItem& front = store->items().front();
    EXPECT_EQ(front.id, id);
    EXPECT_EQ(front.kind, ClipKind::text);
    EXPECT_EQ(front.text, "primeiro");
    EXPECT_EQ(front.date, h.clock.now());
    EXPECT_EQ(front.sourceAppName, "Editor");
    EXPECT_EQ(front.sourceBundleID, "org.gnome.TextEditor");
    EXPECT_TRUE(front.isPinned && front.isFavorite);
    EXPECT_EQ(front.collectionIDs.size(), 1);
    EXPECT_FALSE(front.imageFile);
    // The new entry's picture went; the other entry's stays.
    EXPECT_EQ(h.imageFiles(), QStringList{picture});
    EXPECT_EQ(texts(store->items()), (QStringList{"primeiro", "segundo", "·"}));
}

TEST(ClipboardStore, CountLimitSparesKeptEntriesAndDeletesImages) {
    History h;
    auto store = h.open();
    const QString first = *store->storeImage("png");
    store->add(imageItem(first, "i:first", h.clock.now()));
    store->add(h.text("fixado"));
    store->togglePin(store->items().front().id);
    store->add(h.text("favorito"));
    store->toggleFavorite(store->items().front().id);
    store->add(h.text("na coleção"));
    store->toggle(store->items().front().id, QUuid::createUuid());
    for (int i = 1; i < 200; ++i) store->add(h.text(QString::number(i)));
    EXPECT_EQ(store->items().size(), 203);
    EXPECT_EQ(h.imageFiles().size(), 1);

    // The 201st ordinary entry pushes out the oldest ordinary one, with its picture.
    store->add(h.text("200"));
    EXPECT_EQ(store->items().size(), 203);
    EXPECT_FALSE(texts(store->items()).contains("·"));
    EXPECT_TRUE(h.imageFiles().isEmpty());
    for (const char* kept : {"fixado", "favorito", "na coleção"}) EXPECT_TRUE(texts(store->items()).contains(kept));

    // Below 1 counts as 1.
    store->setMaxItems(0);
    store->enforceLimits(h.clock.now());
    EXPECT_EQ(texts(store->items()), (QStringList{"200", "na coleção", "favorito", "fixado"}));
}

TEST(ClipboardStore, AgeLimitCutsAtTheSecond) {
    History h;
    auto store = h.open();
    const QDateTime now = h.clock.now();
    struct Case {
        int retentionDays;
        qint64 age;  // seconds
        bool stays;
    };
    for (const Case c : std::vector<Case>{{30, 30 * 86400, true}, {30, 30 * 86400 + 1, false}, {0, 86400, true},
                                          {0, 86401, false}, {-5, 86400, true}}) {
        store->clear(true);
        ClipItem item = h.text("velho");
        item.date = now.addSecs(-c.age);
        store->add(item);  // added at its own date: add() applies the limits with the clock's now
        store->setRetentionDays(c.retentionDays);
        store->enforceLimits(now);
        EXPECT_EQ(store->items().size(), c.stays ? 1 : 0) << c.retentionDays << " days, " << c.age << " s";
        store->setRetentionDays(30);
    }
}

TEST(ClipboardStore, ReleasingAKeptEntryWaitsForTheNextLimitPass) {
    History h;
    auto store = h.open();
    store->setMaxItems(1);
    store->add(h.text("a"));
    store->togglePin(store->items().front().id);
    store->add(h.text("b"));
    EXPECT_EQ(store->items().size(), 2);
    store->togglePin(store->items().back().id);
    EXPECT_EQ(store->items().size(), 2);
    store->enforceLimits(h.clock.now());
    EXPECT_EQ(texts(store->items()), QStringList{"b"});
}

TEST(ClipboardStore, UnknownIdsChangeAndSaveNothing) {
    History h;
    auto store = h.open();
    store->add(h.text("a"));
    store->flush();
    const QByteArray before = test::readAll(h.file());
    QSignalSpy changed(store.get(), &ClipboardStore::itemsChanged);
    const QUuid unknown = QUuid::createUuid();
    store->touch(unknown);
    store->togglePin(unknown);
    store->toggleFavorite(unknown);
    store->toggle(unknown, QUuid::createUuid());
    store->remove(unknown);
    EXPECT_FALSE(store->isSavePending());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(test::readAll(h.file()), before);
}

TEST(ClipboardStore, QueriesFilterAndPutPinnedFirst) {
    History h;
    auto store = h.open();
    store->add(ClipItem::make(ClipKind::files, std::nullopt, std::nullopt, std::nullopt,
                              QList<QUrl>{QUrl::fromLocalFile("/d/Relatório.PDF")}, QStringLiteral("Arquivos"),
                              std::nullopt, "f:/d/Relatório.PDF", h.clock.now()));
    store->add(ClipItem::make(ClipKind::link, QStringLiteral("https://exemplo.com"), std::nullopt, std::nullopt,
                              std::nullopt, QStringLiteral("Firefox"), std::nullopt, "t:l", h.clock.now()));
    store->add(h.text("nota de relatório", QStringLiteral("Editor")));
    store->add(h.text("outra coisa"));
    const QUuid pinned = store->items().back().id;  // the files entry
    store->togglePin(pinned);
    const QUuid collection = store->createCollection(" Projeto ")->id;
    store->toggle(store->items()[1].id, collection);  // "nota de relatório"
    store->toggleFavorite(store->items()[1].id);

    const auto ids = [](const QList<ClipItem>& items) {
        QList<QUuid> out;
        for (const auto& i : items) out << i.id;
        return out;
    };
    EXPECT_EQ(store->items("relatório", std::nullopt, std::nullopt, false).front().id, pinned);
    EXPECT_EQ(store->items("RELATÓRIO", std::nullopt, std::nullopt, false).size(), 2);
    EXPECT_EQ(store->items("firefox", std::nullopt, std::nullopt, false).size(), 1);
    EXPECT_EQ(store->items("  \t ", std::nullopt, std::nullopt, false).size(), 4);
    EXPECT_EQ(store->items("", ClipKind::link, std::nullopt, false).size(), 1);
    EXPECT_EQ(ids(store->items("", std::nullopt, collection, true)), QList<QUuid>{store->items()[1].id});
    EXPECT_TRUE(store->items("", ClipKind::text, collection, true).size() == 1);
    EXPECT_TRUE(store->items("", std::nullopt, QUuid::createUuid(), false).isEmpty());
    // The list itself keeps its order.
    EXPECT_EQ(store->items().back().id, pinned);
}

TEST(ClipboardStore, CollectionsAndClearing) {
    History h;
    auto store = h.open();
    EXPECT_FALSE(store->createCollection(" \t "));
    const ClipCollection a = *store->createCollection("  Trabalho  ");
    const ClipCollection b = *store->createCollection("Trabalho");
    EXPECT_EQ(a.name, "Trabalho");
    EXPECT_NE(a.id, b.id);

    const QString picture = *store->storeImage("png");
    store->add(imageItem(picture, "i:p", h.clock.now()));
    store->toggle(store->items().front().id, a.id);
    store->add(h.text("solto"));
    store->add(h.text("em nenhuma coleção conhecida"));
    store->toggle(store->items().front().id, QUuid::createUuid());
    EXPECT_TRUE(store->items().front().isKept());

    store->deleteCollection(a.id);
    EXPECT_EQ(store->collections().size(), 1);
    EXPECT_TRUE(store->items().back().collectionIDs.isEmpty());
    EXPECT_EQ(store->items().size(), 3);
    store->toggle(store->items().back().id, b.id);

    store->clear(false);
    EXPECT_EQ(texts(store->items()), (QStringList{"em nenhuma coleção conhecida", "·"}));
    EXPECT_EQ(h.imageFiles(), QStringList{picture});
    store->clear(true);
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_TRUE(h.imageFiles().isEmpty());
    EXPECT_EQ(store->collections().size(), 1);
}

TEST(ClipboardStore, OneSavePerBurstAndTheRoundTrip) {
    History h;
    auto store = h.open();
    store->add(h.text("a"));
    h.clock.advance(0.4);
    store->add(h.text("b"));
    h.clock.advance(0.4);
    EXPECT_FALSE(QFile::exists(h.file()));
    h.clock.advance(0.11);
    ASSERT_TRUE(QFile::exists(h.file()));
    EXPECT_EQ(QFileInfo(h.file()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    store->add(h.text("c"));
    store->createCollection("Coleção");
    store->toggle(store->items().front().id, store->collections().front().id);
    store->flush();
    EXPECT_FALSE(store->isSavePending());
    auto again = h.open();
    // The file keeps whole seconds.
    QList<ClipItem> items = store->items();
    for (ClipItem& i : items) i.date = i.date.addMSecs(-i.date.time().msec());
    QList<ClipCollection> collections = store->collections();
    for (ClipCollection& c : collections) c.created = c.created.addMSecs(-c.created.time().msec());
    EXPECT_EQ(again->items(), items);
    EXPECT_EQ(again->collections(), collections);
    EXPECT_FALSE(again->loadIssue());
}

TEST(ClipboardStore, LoadingKeepsTheFileOrder) {
    History h;
    test::writeAll(h.file(), R"({"collections":[],"items":[
      {"collectionIDs":[],"date":"2026-01-01T00:00:00Z","id":"6F9619FF-8B86-D011-B42D-00C04FC964F1","isFavorite":false,"isPinned":false,"kind":"text","signature":"t:1","text":"mais antigo"},
      {"collectionIDs":[],"date":"2026-05-01T00:00:00Z","id":"6F9619FF-8B86-D011-B42D-00C04FC964F2","isFavorite":false,"isPinned":false,"kind":"text","signature":"t:2","text":"novo"}]})");
    auto store = h.open();
    EXPECT_EQ(texts(store->items()), (QStringList{"mais antigo", "novo"}));
}

TEST(ClipboardStore, SealedHistoryAndImages) {
    History h;
    const QString plainName = "6F9619FF-8B86-D011-B42D-00C04FC964FF.png";
    {
        auto store = h.open();
        store->add(imageItem(*store->storeImage("antes da chave"), "i:a", h.clock.now()));
        test::writeAll(h.image(plainName), "também simples");
        store->add(imageItem(plainName, "i:b", h.clock.now()));
        store->flush();
    }
    // With a key: the history file is sealed at load, the images by the start-up pass.
    auto store = h.open(cipher('k'));
    EXPECT_TRUE(DataCipher::isSealedFile(h.file()));
    ASSERT_EQ(store->items().size(), 2);
    EXPECT_FALSE(DataCipher::isSealedFile(h.image(plainName)));
    store->encryptLegacyImages();
    for (const QString& name : h.imageFiles()) EXPECT_TRUE(DataCipher::isSealedFile(h.image(name))) << name.toStdString();
    EXPECT_EQ(store->imageData(store->items().front()), "também simples");
    EXPECT_EQ(store->imageData(store->items().back()), "antes da chave");

    // A new picture is written sealed; reading a plain one seals it in place.
    const QString fresh = *store->storeImage("novo");
    EXPECT_TRUE(DataCipher::isSealedFile(h.image(fresh)));
    test::writeAll(h.image(plainName), "simples outra vez");
    EXPECT_EQ(store->imageData(store->items().front()), "simples outra vez");
    EXPECT_TRUE(DataCipher::isSealedFile(h.image(plainName)));

    // Without the key nothing opens; a name that leaves the folder is never read or deleted.
    auto locked = std::make_unique<ClipboardStore>(std::nullopt, std::nullopt, h.clock);
    EXPECT_FALSE(locked->imageData(store->items().front()));
    test::writeAll(h.dir.file("Clipboard/fora.png"), "fora");
    ClipItem escaping = imageItem("../fora.png", "i:x", h.clock.now());
    EXPECT_FALSE(store->imageURL(escaping));
    store->add(escaping);
    store->remove(store->items().front().id);
    EXPECT_TRUE(QFile::exists(h.dir.file("Clipboard/fora.png")));
}

TEST(ClipboardStore, UnreadableFileIsSetAsideWithItsIssue) {
    History h;
    test::writeAll(h.file(), R"({"collections":[],"items":[{"date":"2026-01-01T00:00:00Z","id":"6F9619FF-8B86-D011-B42D-00C04FC964F1","isFavorite":false,"isPinned":false,"kind":"text","signature":"t:1"}]})");
    auto store = h.open();
    EXPECT_TRUE(store->items().isEmpty());
    ASSERT_TRUE(store->loadIssue());
    const QStringList aside = QDir(h.folder()).entryList({"clipboard.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(*store->loadIssue(), "Clipboard: os dados salvos estavam ilegíveis e foram isolados em " + aside.front() +
                                       ". A lista recomeçou vazia.");
    EXPECT_FALSE(store->holdsImagesInMemory());
    store->add(h.text("recomeço"));
    store->flush();
    EXPECT_EQ(h.open()->items().size(), 1);
}

TEST(ClipboardStore, LockedHistoryIsLeftUntouchedAndWritesNoImage) {
    History h;
    {
        auto sealed = h.open(cipher('a'));
        sealed->add(h.text("segredo"));
        sealed->flush();
    }
    const QByteArray before = test::readAll(h.file());
    for (const std::optional<DataCipher>& key : {std::optional<DataCipher>(), std::optional<DataCipher>(cipher('b'))}) {
        test::LogCapture log;
        auto store = h.open(key);
        EXPECT_TRUE(store->items().isEmpty());
        EXPECT_EQ(store->loadIssue(), "Clipboard: os dados estão criptografados e a chave não está disponível. Nada "
                                      "foi alterado nem será gravado.");
        EXPECT_TRUE(store->holdsImagesInMemory());

        // This session's picture lives in memory only, with its entry.
        const QString name = *store->imageWriter().store("png desta sessão");
        store->add(imageItem(name, "i:s", h.clock.now()));
        EXPECT_FALSE(QFile::exists(h.image(name)));
        EXPECT_EQ(store->imageData(store->items().front()), "png desta sessão");
        store->flush();
        EXPECT_EQ(test::readAll(h.file()), before);
        EXPECT_FALSE(store->lastSaveError());
        EXPECT_TRUE(log.contains("Falha ao salvar o clipboard"));
        EXPECT_FALSE(log.contains("png desta sessão"));

        // After the warning is dismissed, the next failed save is reported.
        store->dismissIssues();
        store->add(h.text("mais"));
        store->flush();
        ASSERT_TRUE(store->lastSaveError());
        EXPECT_TRUE(store->lastSaveError()->startsWith("Clipboard: não foi possível salvar (Os dados estão criptografados"));
        store->remove(store->items().back().id);
        EXPECT_FALSE(store->imageData(imageItem(name, "i:s", h.clock.now())));
        EXPECT_TRUE(h.imageFiles().isEmpty());
    }
    EXPECT_EQ(test::readAll(h.file()), before);
    EXPECT_EQ(texts(h.open(cipher('a'))->items()), QStringList{"segredo"});
}

TEST(ClipboardStore, MemoryOnlyWritesNothing) {
    ManualClock clock;
    ClipboardStore store(std::nullopt, std::nullopt, clock);
    store.add(ClipItem::make(ClipKind::text, QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, "t:a", clock.now()));
    EXPECT_FALSE(store.isSavePending());
    EXPECT_FALSE(store.storeImage("png"));
    EXPECT_FALSE(store.imageURL(store.items().front()));
    store.flush();
    EXPECT_FALSE(store.lastSaveError());
}
