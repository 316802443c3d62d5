#include "ui/modules/activity/ActivityListing.h"

#include "ui/kit/FeedbackToast.h"
#include "ui/kit/RelativeTime.h"

namespace velto {

std::vector<ActivityListLine> activityListing(const QList<LiveActivity>& live, const QList<ActivityEvent>& history) {
    std::vector<ActivityListLine> lines;
    if (!live.isEmpty()) {
        lines.push_back({ActivityListLine::Kind::runningTitle, {}, -1});
        for (const LiveActivity& activity : live) lines.push_back({ActivityListLine::Kind::running, activity.id, -1});
    }
    if (!history.isEmpty()) {
        lines.push_back({ActivityListLine::Kind::recentHeader, {}, -1});
        for (qsizetype i = 0; i < history.size(); ++i) lines.push_back({ActivityListLine::Kind::result, {}, i});
    }
    return lines;
}

ActivityRowContent activityRowContent(const ActivityEvent& event, bool compact, const QDateTime& now,
                                      const QLocale& locale) {
    ActivityRowContent content;
    content.symbol = event.symbol;
    content.tint = FeedbackToast::styleColor(event.style);
    content.title = event.title;
    if (!compact) content.detail = event.detail;
    content.showsReveal = !compact && event.hasFiles();
    content.time = relativeTimeText(event.date, now, locale);
    QStringList spoken{content.title};
    if (content.detail) spoken << *content.detail;
    spoken << content.time;
    content.accessibleName = spoken.join(QStringLiteral(", "));
    return content;
}

QList<QUrl> revealTargets(const ActivityEvent& event) { return existingFiles(event).value_or(QList<QUrl>{}); }

}  // namespace velto
