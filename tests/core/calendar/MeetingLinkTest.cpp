#include "core/calendar/MeetingLink.h"

#include <gtest/gtest.h>

using namespace velto;
using Provider = MeetingLink::Provider;

namespace {

std::optional<MeetingLink> link(Provider provider, const char* url) { return MeetingLink{provider, QUrl(url)}; }

}  // namespace

TEST(MeetingLinks, Recognition) {
    struct Case {
        QString text;
        std::optional<MeetingLink> expected;
    };
    const std::vector<Case> cases{
        {"https://meet.google.com/abc-defg-hij", link(Provider::googleMeet, "https://meet.google.com/abc-defg-hij")},
        {"Entre: https://meet.google.com/abc-defg-hij?authuser=0 hoje",
         link(Provider::googleMeet, "https://meet.google.com/abc-defg-hij?authuser=0")},
        {"https://meet.google.com/abc-def-ghi", std::nullopt},
        {"https://meet.google.com/abcd-efgh-ijkl", std::nullopt},
        {"http://meet.google.com/abc-defg-hij", std::nullopt},
        {"https://zoom.us/j/", std::nullopt},
        {"https://zoom.us/j/123456789?pwd=x", link(Provider::zoom, "https://zoom.us/j/123456789?pwd=x")},
        {"https://us02web.zoom.us/my/sala", link(Provider::zoom, "https://us02web.zoom.us/my/sala")},
        {"https://zoom.us/s/123456789", std::nullopt},
        {"https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0",
         link(Provider::teams, "https://teams.microsoft.com/l/meetup-join/19%3ameeting_x%40thread.v2/0")},
        {"https://teams.live.com/meet/9876", link(Provider::teams, "https://teams.live.com/meet/9876")},
        {"https://webex.com/meet/ana", std::nullopt},
        {"https://empresa.webex.com/x", link(Provider::webex, "https://empresa.webex.com/x")},
        {"https://facetime.apple.com/join", std::nullopt},
        {"https://facetime.apple.com/join#v=1&p=abc", link(Provider::facetime, "https://facetime.apple.com/join#v=1&p=abc")},
        {"HTTPS://MEET.GOOGLE.COM/ABC-DEFG-HIJ", link(Provider::googleMeet, "HTTPS://MEET.GOOGLE.COM/ABC-DEFG-HIJ")},
        // Prose around the address.
        {"Link: https://zoom.us/j/42.", link(Provider::zoom, "https://zoom.us/j/42")},
        {"(veja https://zoom.us/j/42).", link(Provider::zoom, "https://zoom.us/j/42")},
        {"<https://zoom.us/j/42>", link(Provider::zoom, "https://zoom.us/j/42")},
        {R"(<a href="https://zoom.us/j/42">entrar</a>)", link(Provider::zoom, "https://zoom.us/j/42")},
        // Within one text the provider's order wins over the position.
        {"https://zoom.us/j/1 ou https://meet.google.com/abc-defg-hij",
         link(Provider::googleMeet, "https://meet.google.com/abc-defg-hij")},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MeetingLinks::first({c.text}), c.expected) << c.text.toStdString();
}

TEST(MeetingLinks, TextsInOrder) {
    EXPECT_EQ(MeetingLinks::first({}), std::nullopt);
    EXPECT_EQ(MeetingLinks::first({std::nullopt, std::nullopt}), std::nullopt);
    EXPECT_EQ(MeetingLinks::first({QString(), QString("")}), std::nullopt);
    // The first text that holds any link wins.
    EXPECT_EQ(MeetingLinks::first({std::nullopt, QString("https://facetime.apple.com/join#x"),
                                   QString("https://meet.google.com/abc-defg-hij")}),
              link(Provider::facetime, "https://facetime.apple.com/join#x"));
}

TEST(MeetingLinks, ProviderNames) {
    for (const Provider p : {Provider::googleMeet, Provider::zoom, Provider::teams, Provider::webex, Provider::facetime})
        EXPECT_EQ(MeetingLink::providerFromRaw(MeetingLink::rawValue(p)), p);
    EXPECT_EQ(MeetingLink::rawValue(Provider::teams), "Microsoft Teams");
    EXPECT_EQ(MeetingLink::providerFromRaw("zoom"), std::nullopt);
    EXPECT_EQ(MeetingLink::providerFromRaw("Zoom "), std::nullopt);
}
