#include "core/activity/ActivityEvent.h"
#include "core/activity/LiveActivity.h"
#include "core/support/Clock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;

namespace {
const QDateTime kWhen = QDateTime(QDate(2025, 3, 5), QTime(14, 30, 7), Qt::UTC);
const QUuid kId = QUuid(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));

ActivityEvent sample() {
    return ActivityEvent(kId, kWhen, "doc.on.doc", "PDFs combinados", QStringLiteral("Relatório (combinado).pdf"),
                         FeedbackStyle::success, "smartdrop",
                         QList<QUrl>{QUrl::fromLocalFile("/home/u/Mesa/Relatório (combinado).pdf")});
}
}  // namespace

TEST(ActivityEvent, EncodesWithItsStoredKeysAndReadsBackEqual) {
    const ActivityEvent event = sample();
    const Json j = toJson(event);
    EXPECT_EQ(json::dumpCompact(j),
              R"({"date":"2025-03-05T14:30:07Z","detail":"Relatório (combinado).pdf",)"
              R"("fileURLs":["file:\/\/\/home\/u\/Mesa\/Relat%C3%B3rio%20(combinado).pdf"],)"
              R"("id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","source":"smartdrop","style":"success",)"
              R"("symbol":"doc.on.doc","title":"PDFs combinados"})");
    EXPECT_EQ(json::decode<ActivityEvent>(j), event);
}

TEST(ActivityEvent, AnEmptyListGivenToTheConstructorIsStoredAsNone) {
    const ActivityEvent made(kId, kWhen, "x", "Copiado", std::nullopt, FeedbackStyle::info, "clipboard", QList<QUrl>{});
    EXPECT_FALSE(made.fileURLs.has_value());
    EXPECT_FALSE(toJson(made).contains("fileURLs"));
    EXPECT_FALSE(toJson(made).contains("detail"));

    // Reading keeps a stored empty list: absent and empty stay different.
    Json stored = toJson(made);
    stored["fileURLs"] = Json::array();
    const auto read = json::decode<ActivityEvent>(stored);
    ASSERT_TRUE(read.fileURLs.has_value());
    EXPECT_TRUE(read.fileURLs->isEmpty());
    EXPECT_NE(read, made);
}

TEST(ActivityEvent, ReadingIsStrictAboutRequiredKeysStylesAndDates) {
    const Json good = toJson(sample());
    {
        Json j = good;
        j.erase("detail");
        j["fileURLs"] = nullptr;
        j["unknown"] = 3;  // ignored
        const auto read = json::decode<ActivityEvent>(j);
        EXPECT_FALSE(read.detail);
        EXPECT_FALSE(read.fileURLs);
    }
    struct Case {
        const char* name;
        std::function<void(Json&)> damage;
    };
    const std::vector<Case> cases{
        {"no source", [](Json& j) { j.erase("source"); }},
        {"no id", [](Json& j) { j.erase("id"); }},
        {"no date", [](Json& j) { j.erase("date"); }},
        {"unknown style", [](Json& j) { j["style"] = "warning"; }},
        {"date with a fraction", [](Json& j) { j["date"] = "2025-03-05T14:30:07.250Z"; }},
        {"number as title", [](Json& j) { j["title"] = 4; }},
        {"bad id", [](Json& j) { j["id"] = "not-a-uuid"; }},
    };
    for (const auto& c : cases) {
        Json j = good;
        c.damage(j);
        EXPECT_THROW(json::decode<ActivityEvent>(j), json::CodingError) << c.name;
    }
}

TEST(ActivityEvent, MakeStampsTheClockAndAFreshId) {
    ManualClock clock(kWhen);
    const auto a = ActivityEvent::make(clock, "s", "A", FeedbackStyle::error, "pdf", QStringLiteral("falha"));
    const auto b = ActivityEvent::make(clock, "s", "A", FeedbackStyle::error, "pdf", QStringLiteral("falha"));
    EXPECT_EQ(a.date, kWhen);
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);
    EXPECT_EQ(feedbackStyle("error"), FeedbackStyle::error);
    EXPECT_EQ(feedbackStyle("Error"), std::nullopt);
}

TEST(LiveActivity, ProgressAndRemainingTime) {
    const QDateTime start = kWhen;
    LiveActivity plain;
    EXPECT_EQ(plain.progressAt(start), std::nullopt);
    EXPECT_EQ(plain.remainingAt(start), std::nullopt);
    plain.progress = 0.3;
    EXPECT_EQ(plain.progressAt(start), 0.3);

    LiveActivity timer = plain;  // a countdown overrides the stored progress
    timer.countdown = DateRange{start, start.addSecs(100)};
    struct Case {
        qint64 at;
        double progress, remaining;
    };
    for (const Case c : {Case{-10, 0, 110}, Case{0, 0, 100}, Case{25, 0.25, 75}, Case{100, 1, 0}, Case{130, 1, 0}}) {
        EXPECT_DOUBLE_EQ(*timer.progressAt(start.addSecs(c.at)), c.progress) << c.at;
        EXPECT_DOUBLE_EQ(*timer.remainingAt(start.addSecs(c.at)), c.remaining) << c.at;
    }

    LiveActivity instant;
    instant.countdown = DateRange{start, start};
    EXPECT_EQ(instant.progressAt(start.addSecs(-5)), 1.0);
    EXPECT_EQ(instant.remainingAt(start.addSecs(-5)), 5.0);
    EXPECT_EQ(instant.remainingAt(start.addSecs(5)), 0.0);
}
