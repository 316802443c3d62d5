#include "ui/modules/activity/ActivityListing.h"

#include "ui/kit/FeedbackToast.h"
#include "ui/kit/RelativeTime.h"

#include <map>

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

std::vector<QString> activityListKeys(const std::vector<ActivityListLine>& lines, const QList<ActivityEvent>& history) {
    std::vector<QString> keys;
    std::map<QUuid, int> seen;
    for (const ActivityListLine& line : lines) {
        switch (line.kind) {
        case ActivityListLine::Kind::runningTitle: keys.push_back(activity_keys::runningTitle); break;
        case ActivityListLine::Kind::recentHeader: keys.push_back(activity_keys::recentHeader); break;
        case ActivityListLine::Kind::running: keys.push_back(QStringLiteral("live.") + line.liveID); break;
        case ActivityListLine::Kind::result: {
            const QUuid id = history.at(line.index).id;
            const int n = ++seen[id];
            QString key = QStringLiteral("result.") + id.toString(QUuid::WithoutBraces);
            if (n > 1) key += QStringLiteral("#") + QString::number(n);
            keys.push_back(key);
            break;
        }
        }
    }
    return keys;
}

ActivityRowContent activityRowContent(const ActivityEvent& event, bool compact, const QDateTime& now,
                                      const QLocale& locale) {
    ActivityRowContent content;
    content.symbol = event.symbol;
    content.tint = kit::FeedbackToast::styleColor(event.style);
    content.title = event.title;
    if (!compact) content.detail = event.detail;
    content.showsReveal = !compact && event.hasFiles();
    content.time = kit::relativeTimeText(event.date, now, locale);
    QStringList spoken{content.title};
    if (content.detail) spoken << *content.detail;
    spoken << content.time;
    content.accessibleName = spoken.join(QStringLiteral(", "));
    return content;
}

QList<QUrl> revealTargets(const ActivityEvent& event) { return kit::existingFiles(event).value_or(QList<QUrl>{}); }

}  // namespace velto
