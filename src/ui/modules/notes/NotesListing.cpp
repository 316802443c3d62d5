#include "ui/modules/notes/NotesListing.h"

#include "core/notes/NoteParsing.h"
#include "core/support/DateText.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/RelativeTime.h"

namespace velto {

QString tasksTabTitle(int openTaskCount) {
    if (openTaskCount < 1) return notes_texts::tasksTab;
    return notes_texts::tasksTab + QStringLiteral(" · ") + QString::number(openTaskCount);
}

QString emptyListText(const QString& query, const std::optional<QString>& tag) {
    return query.isEmpty() && !tag ? notes_texts::noNotes : notes_texts::nothingFound;
}

QString noteRowTitle(const Note& note) {
    const QString title = note.title();
    return title.isEmpty() ? notes_texts::untitled : title;
}

QString noteRowTime(const QDateTime& updated, const QDateTime& now, const QLocale& locale) {
    return kit::relativeTimeText(updated, now, locale, kit::RelativeStyle::named);
}

std::vector<NoteLinkButton> noteLinkButtons(const QString& text) {
    std::vector<NoteLinkButton> out;
    for (const QUrl& url : NoteParsing::links(text)) {
        const QString scheme = url.scheme();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
            continue;
        const QString host = url.host();
        out.push_back({url, host.isEmpty() ? url.toString() : host});
        if (out.size() == kLinkButtonLimit) break;
    }
    return out;
}

QString taskDueText(const QDateTime& due, const QDateTime& now, const QLocale& locale, const QTimeZone& zone) {
    using DateText::Style;
    const bool today = due.toTimeZone(zone).date() == now.toTimeZone(zone).date();
    return DateText::styled(due, today ? Style::none : Style::medium, Style::shortStyle, locale, zone);
}

QColor completedGreen() { return kit::srgb(0.36, 0.84, 0.52); }
QColor overdueRed() { return kit::srgb(1.0, 0.42, 0.40); }

}  // namespace velto
