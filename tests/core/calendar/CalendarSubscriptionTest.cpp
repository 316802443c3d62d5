#include "core/calendar/CalendarSubscription.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(CalendarSubscription, NormalizedURL) {
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {" \twebcal://calendar.google.com/calendar/ical/x%40y/private-abc/basic.ics?a=1\n",
         "https://calendar.google.com/calendar/ical/x%40y/private-abc/basic.ics?a=1"},
        {"WEBCAL://Exemplo.com/Feed.ics", "https://exemplo.com/Feed.ics"},
        {"http://exemplo.com/a.ics", "http://exemplo.com/a.ics"},
        {"https://exemplo.com", "https://exemplo.com"},
        {"webcals://exemplo.com/a.ics", std::nullopt},
        {"ftp://exemplo.com/a.ics", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"exemplo.com/a.ics", std::nullopt},
        {"https://", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"https://exemplo.com/a b.ics", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto url = CalendarSubscription::normalizedURL(text);
        EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt, expected) << text.toStdString();
    }
}

TEST(CalendarSubscription, RecordsAndJson) {
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUrl url("https://exemplo.com/a.ics");
    EXPECT_NE(CalendarSubscription(a, "Agenda", url), CalendarSubscription(b, "Agenda", url));
    EXPECT_EQ(CalendarSubscription(a, "Agenda", url), CalendarSubscription(a, "Agenda", url));

    const std::vector<CalendarSubscription> list{{a, "Trabalho", url}, {b, "Casa", QUrl("http://b.example/c?d=1")}};
    const Json j = json::encode(list);
    EXPECT_EQ(j[0]["id"], a.toString(QUuid::WithoutBraces).toUpper().toStdString());
    EXPECT_EQ(j[0].size(), 3u);
    EXPECT_EQ(json::decode<std::vector<CalendarSubscription>>(j), list);

    // One record without its address fails the whole list.
    Json broken = j;
    broken[1].erase("url");
    EXPECT_THROW(json::decode<std::vector<CalendarSubscription>>(broken), json::CodingError);
    Json badId = j;
    badId[0]["id"] = "not-a-uuid";
    EXPECT_THROW(json::decode<std::vector<CalendarSubscription>>(badId), json::CodingError);
    Json extra = j;
    extra[0]["color"] = "red";
    EXPECT_EQ(json::decode<std::vector<CalendarSubscription>>(extra), list);
}
