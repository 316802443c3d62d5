#include "ui/kit/FeedbackToast.h"
#include "ui/modules/activity/ActivityListing.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

const QDateTime kNow(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

LiveActivity live(const char* id, std::int64_t priority = 4) {
    LiveActivity a;
    a.id = QString::fromUtf8(id);
    a.title = QStringLiteral("Trabalho ") + a.id;
    a.priority = priority;
    return a;
}

ActivityEvent event(const char* title, FeedbackStyle style = FeedbackStyle::success,
                    std::optional<QString> detail = std::nullopt, QList<QUrl> files = {}) {
    return ActivityEvent(QUuid::createUuid(), kNow.addSecs(-300), QStringLiteral("checkmark.circle.fill"),
                         QString::fromUtf8(title), std::move(detail), style, QStringLiteral("smartdrop"),
                         std::move(files));
}

using Line = ActivityListLine;
using Kind = ActivityListLine::Kind;

}  // namespace

TEST(ActivityListing, SectionsAppearOnlyForWhatThereIs) {
    const ActivityEvent first = event("PDF criado");
    const ActivityEvent second = event("Copiado");
    struct Case {
        const char* name;
        QList<LiveActivity> live;
        QList<ActivityEvent> history;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases{
        {"nothing: the empty state", {}, {}, {}},
        {"history only: no running title",
         {},
         {first, second},
         {{Kind::recentHeader, {}, -1}, {Kind::result, {}, 0}, {Kind::result, {}, 1}}},
        {"running only: no header and no Limpar",
         {live("job.B", 10), live("job.A")},
         {},
         {{Kind::runningTitle, {}, -1}, {Kind::running, "job.B", -1}, {Kind::running, "job.A", -1}}},
        {"both: running first, in the center's order",
         {live("recording", 10)},
         {first},
         {{Kind::runningTitle, {}, -1}, {Kind::running, "recording", -1}, {Kind::recentHeader, {}, -1},
          {Kind::result, {}, 0}}},
        {"an event posted twice is listed twice",
         {},
         {first, first},
         {{Kind::recentHeader, {}, -1}, {Kind::result, {}, 0}, {Kind::result, {}, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(activityListing(c.live, c.history), c.lines) << c.name;
}

TEST(ActivityListing, EachLineHasItsOwnKeyAndAnEventListedTwiceTwo) {
    const ActivityEvent first = event("PDF criado");
    const ActivityEvent second = event("Copiado");
    const QList<ActivityEvent> history{first, second, first};
    const auto lines = activityListing({live("job.A")}, history);
    const QString a = first.id.toString(QUuid::WithoutBraces), b = second.id.toString(QUuid::WithoutBraces);
    EXPECT_EQ(activityListKeys(lines, history),
              (std::vector<QString>{activity_keys::runningTitle, "live.job.A", activity_keys::recentHeader,
                                    "result." + a, "result." + b, "result." + a + "#2"}));
}

TEST(ActivityRowContent, WhatARowShows) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf"))};

    // The tint follows the style alone: an error shows red whatever its symbol.
    const ActivityEvent failed = event("Falhou", FeedbackStyle::error);
    EXPECT_EQ(failed.symbol, "checkmark.circle.fill");
    EXPECT_EQ(activityRowContent(failed, false, kNow, br).tint, kit::srgb(1.0, 0.42, 0.40));
    EXPECT_EQ(activityRowContent(event("Ok", FeedbackStyle::success), false, kNow, br).tint, kit::srgb(0.36, 0.84, 0.52));
    EXPECT_EQ(activityRowContent(event("Info", FeedbackStyle::info), false, kNow, br).tint, kit::srgb(0.45, 0.68, 1.0));

    const ActivityRowContent full = activityRowContent(event("PDF criado", FeedbackStyle::success,
                                                             QStringLiteral("relatorio.pdf"), files),
                                                       false, kNow, br);
    EXPECT_EQ(full.detail, "relatorio.pdf");
    EXPECT_TRUE(full.showsReveal);
    EXPECT_EQ(full.time, "há 5 min.");
    EXPECT_EQ(full.accessibleName, "PDF criado, relatorio.pdf, há 5 min.");

    const ActivityRowContent compact = activityRowContent(event("PDF criado", FeedbackStyle::success,
                                                                QStringLiteral("relatorio.pdf"), files),
                                                          true, kNow, br);
    EXPECT_FALSE(compact.detail.has_value());
    EXPECT_FALSE(compact.showsReveal);

    const ActivityRowContent bare = activityRowContent(event("Copiado"), false, kNow, br);
    EXPECT_FALSE(bare.detail.has_value());
    EXPECT_FALSE(bare.showsReveal);
    EXPECT_EQ(bare.accessibleName, "Copiado, há 5 min.");

    // A stored empty list of files reads back as a list, still with nothing to reveal.
    ActivityEvent stored = event("Copiado");
    stored.fileURLs = QList<QUrl>{};
    EXPECT_FALSE(activityRowContent(stored, false, kNow, br).showsReveal);
}

TEST(ActivityRowContent, RevealTargetsAreTheFilesStillThere) {
    test::ScratchDir dir;
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) test::writeAll(dir.file(QString::fromUtf8(name)), "x");
    const QList<QUrl> files{QUrl::fromLocalFile(dir.file("a.pdf")), QUrl::fromLocalFile(dir.file("b.pdf")),
                            QUrl::fromLocalFile(dir.file("c.pdf"))};
    const ActivityEvent made = event("PDFs divididos", FeedbackStyle::success, std::nullopt, files);
    ASSERT_TRUE(QFile::remove(dir.file("b.pdf")));
    EXPECT_EQ(revealTargets(made), (QList<QUrl>{files[0], files[2]}));
    ASSERT_TRUE(QFile::remove(dir.file("a.pdf")));
    ASSERT_TRUE(QFile::remove(dir.file("c.pdf")));
    EXPECT_TRUE(revealTargets(made).isEmpty());
}
