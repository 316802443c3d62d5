// The continuity list: merging by modification time with tombstones, the byte budget, and the
// JSON form.

#include "core/continuity/ContinuityLedger.h"
#include "core/continuity/ContinuityStatus.h"

#include <gtest/gtest.h>

#include <limits>

using namespace velto;

namespace {

const QDateTime t0(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC);
QDateTime at(int seconds) { return t0.addSecs(seconds); }

QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

ContinuityItem text(int id, const QString& text, int created, std::optional<int> modified = std::nullopt,
                    bool pinned = false, bool deleted = false) {
    return ContinuityItem(uuid(id), ContinuityItem::Text{text}, QStringLiteral("mac"), at(created),
                          modified ? std::optional<QDateTime>(at(*modified)) : std::nullopt, pinned, deleted);
}

ContinuityItem file(int id, std::int64_t bytes, int created, bool pinned = false) {
    return ContinuityItem(uuid(id), ContinuityItem::File{QStringLiteral("a.bin"), bytes, QStringLiteral("public.data")},
                          QStringLiteral("mac"), at(created), std::nullopt, pinned, false);
}

QStringList liveTexts(const ContinuityLedger& ledger) {
    QStringList out;
    for (const auto& item : ledger.visible())
        if (const auto* t = std::get_if<ContinuityItem::Text>(&item.kind)) out << t->text;
    return out;
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

}  // namespace

TEST(ContinuityLedger, MergeKeepsTheLastChangeWithTombstones) {
    struct Case {
        const char* name;
        ContinuityItem stored;
        ContinuityItem incoming;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"later live replaces", text(1, "a", 0, 10), text(1, "b", 0, 20), true},
        {"older loses", text(1, "a", 0, 20), text(1, "b", 0, 10), false},
        {"same time, both live: stored stays", text(1, "a", 0, 10), text(1, "b", 0, 10), false},
        {"same time, incoming tombstone wins", text(1, "a", 0, 10), text(1, "a", 0, 10, false, true), true},
        {"same time, stored tombstone stays", text(1, "a", 0, 10, false, true), text(1, "a", 0, 10), false},
        {"later live revives a tombstone", text(1, "a", 0, 10, false, true), text(1, "a", 0, 11), true},
        {"later tombstone deletes", text(1, "a", 0, 10), text(1, "a", 0, 11, false, true), true},
        {"pin takes no part", text(1, "a", 0, 10, true), text(1, "b", 0, 10, false), false},
    };
    for (const auto& c : cases) {
        ContinuityLedger ledger(kMax);
        ledger.add(c.stored);
        ledger.merge({c.incoming});
        ASSERT_EQ(ledger.items().size(), 1) << c.name;
        EXPECT_EQ(ledger.items().front(), c.replaced ? c.incoming : c.stored) << c.name;
    }

    // A new id is appended; visible orders by creation, newest first, ties in list order.
    ContinuityLedger ledger(kMax);
    ledger.merge({text(1, "um", 5), text(2, "dois", 1), text(3, "três", 5), text(2, "dois bis", 1, 3)});
    EXPECT_EQ(ledger.items().size(), 3);
    EXPECT_EQ(liveTexts(ledger), (QStringList{"um", "três", "dois bis"}));
    EXPECT_EQ(ledger.items()[1].modified, at(3));
}

TEST(ContinuityLedger, RemoveMarksWhateverTheDate) {
    ContinuityLedger ledger(kMax);
    ledger.add(text(1, "a", 0, 50));
    ledger.remove(uuid(9), at(60));
    ledger.remove(uuid(1), at(40));
    EXPECT_TRUE(ledger.items().front().isDeleted);
    EXPECT_EQ(ledger.items().front().modified, at(40));
    EXPECT_TRUE(ledger.visible().isEmpty());
    // Its live version, changed after the removal's date, brings it back.
    ledger.merge({text(1, "a", 0, 50)});
    EXPECT_EQ(liveTexts(ledger), QStringList{"a"});
}

TEST(ContinuityLedger, BudgetEvictsTheOldestUnpinned) {
    struct Case {
        const char* name;
        std::int64_t limit;
        QList<ContinuityItem> items;
        QList<int> deleted;  // ids
    };
    const std::vector<Case> cases = {
        {"exactly at the budget", 30, {file(1, 10, 1), file(2, 10, 2), file(3, 10, 3)}, {}},
        {"one byte less", 29, {file(1, 10, 1), file(2, 10, 2), file(3, 10, 3)}, {1}},
        {"more until it fits", 15, {file(1, 10, 1), file(2, 10, 2), file(3, 10, 3)}, {1, 2}},
        {"empty entries free nothing", 5, {file(1, 0, 1), file(2, 10, 2)}, {1, 2}},
        {"pinned alone above the budget", 5, {file(1, 10, 1, true), file(2, 10, 2, true)}, {}},
        {"pinned skipped", 15, {file(1, 10, 1, true), file(2, 10, 2), file(3, 10, 3)}, {2, 3}},
        {"oldest created goes first, whatever the arrival", 15, {file(1, 10, 5), file(2, 10, 1)}, {2}},
        {"a negative size counts 0", 10, {file(1, -1000, 1), file(2, 10, 2)}, {}},
        {"sums saturate instead of wrapping", kMax - 1, {file(1, kMax, 1), file(2, kMax, 2), file(3, 5, 3)}, {1, 2}},
    };
    for (const auto& c : cases) {
        ContinuityLedger ledger(c.limit);
        ledger.merge(c.items, at(1000));
        QList<int> deleted;
        for (const auto& item : ledger.items())
            if (item.isDeleted) {
                deleted << item.id.toString(QUuid::WithoutBraces).right(12).toInt();
                EXPECT_EQ(item.modified, at(1000)) << c.name;
            }
        EXPECT_EQ(deleted, c.deleted) << c.name;
    }
    ContinuityLedger big(0);
    big.merge({file(1, kMax, 1, true), file(2, kMax, 2, true)});
    EXPECT_EQ(big.usedBytes(), kMax);
    EXPECT_EQ(ContinuityLedger(5).usedBytes(), 0);
}

TEST(ContinuityLedger, LoweringTheLimitWaitsForTheNextChange) {
    ContinuityLedger ledger(100);
    ledger.add(text(1, "ação", 1));  // 6 bytes in UTF-8 for 4 characters
    EXPECT_EQ(ledger.usedBytes(), 6);
    ledger.setStorageLimit(1);
    EXPECT_FALSE(ledger.items().front().isDeleted);
    ledger.enforceLimit(at(10));
    EXPECT_TRUE(ledger.items().front().isDeleted);
    EXPECT_EQ(ledger.usedBytes(), 0);
    ContinuityItem link(uuid(2), ContinuityItem::Link{QUrl("https://exemplo.com/página")}, "ios", at(0), std::nullopt,
                        false, false);
    EXPECT_EQ(link.byteCount(), QByteArray("https://exemplo.com/p%C3%A1gina").size());
}

TEST(ContinuityLedger, JsonRoundTripAndKindKeys) {
    ContinuityLedger ledger(1 << 20);
    ledger.merge({text(1, "olá", 1, 2),
                  ContinuityItem(uuid(2), ContinuityItem::Link{QUrl("https://a.b/c")}, "mac", at(3), std::nullopt, true,
                                 false),
                  file(3, 42, 4)});
    ledger.remove(uuid(1), at(9));
    const Json j = json::encode(ledger);
    EXPECT_EQ(j.at("items").at(1).at("kind"), Json::parse(R"({"link":{"_0":"https://a.b/c"}})"));
    EXPECT_EQ(j.at("items").at(2).at("kind"), Json::parse(R"({"file":{"byteCount":42,"name":"a.bin","uti":"public.data"}})"));
    EXPECT_EQ(json::decode<ContinuityLedger>(j), ledger);

    const auto kindError = [&](const char* kind) {
        Json changed = j;
        changed["items"][0]["kind"] = Json::parse(kind);
        try {
            json::decode<ContinuityLedger>(changed);
        } catch (const json::CodingError& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    EXPECT_NE(kindError(R"({"text":{"_0":"a"},"link":{"_0":"https://a.b"}})").find(json::kInvalidKeyCount), std::string::npos);
    EXPECT_NE(kindError(R"({"audio":{}})").find(json::kInvalidKeyCount), std::string::npos);
    EXPECT_EQ(kindError(R"({"text":{"_0":"a"},"extra":1})"), "read");
    for (const char* key : {"id", "kind", "origin", "created", "modified", "isPinned", "isDeleted"}) {
        Json without = j;
        without["items"][0].erase(key);
        EXPECT_THROW(json::decode<ContinuityLedger>(without), json::CodingError) << key;
    }
    Json noLimit = j;
    noLimit.erase("storageLimit");
    EXPECT_THROW(json::decode<ContinuityLedger>(noLimit), json::CodingError);
}

TEST(ContinuityStatus, EqualByCaseAndPayload) {
    EXPECT_EQ(ContinuityStatus{ContinuityStatus::UpToDate{t0}}, ContinuityStatus{ContinuityStatus::UpToDate{t0}});
    EXPECT_NE(ContinuityStatus{ContinuityStatus::Failed{"a"}}, ContinuityStatus{ContinuityStatus::Failed{"b"}});
    EXPECT_NE(ContinuityStatus{ContinuityStatus::Off{}}, ContinuityStatus{ContinuityStatus::Syncing{}});
}
