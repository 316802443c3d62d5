#include "core/context/WebMeeting.h"

#include <QRegularExpression>

#include <initializer_list>

namespace velto {

namespace {

// Zoom's web host: a title that shows a link to it is a link, not a meeting.
constexpr auto kZoomWebHost = "zoom.us/";

bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text.contains(QString::fromUtf8(word))) return true;
    return false;
}

// White space other than line breaks.
bool isBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// The text without each suffix in turn (case counts), then without blanks at both ends.
QString strip(QString text, std::initializer_list<const char*> suffixes) {
    for (const char* suffix : suffixes) {
        const QString s = QString::fromUtf8(suffix);
        if (text.endsWith(s)) text.chop(s.size());
    }
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

}  // namespace

QString WebMeeting::title(Service service) {
    switch (service) {
    case Service::meet: return QStringLiteral("Google Meet");
    case Service::teams: return QStringLiteral("Microsoft Teams");
    case Service::zoom: return QStringLiteral("Zoom");
    }
    return {};
}

std::optional<WebMeeting> WebMeeting::detect(const QString& windowTitle) {
    const QString trimmed = windowTitle.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QString lower = trimmed.toLower();

    // Word boundaries by Unicode letters, so an accented letter before the code counts as a word.
    static const QRegularExpression meetCode(QStringLiteral("\\b[a-z]{3}-[a-z]{4}-[a-z]{3}\\b"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    if (const auto code = meetCode.match(lower); code.hasMatch()) {
        if (lower.startsWith(QStringLiteral("meet")) || lower.contains(QStringLiteral("google meet")))
            return WebMeeting{Service::meet, code.captured()};
    }

    const bool meetingWord = containsAny(lower, {"meeting", "reunião", "call", "chamada", "llamada", "reunión"});
    if (meetingWord && lower.contains(QStringLiteral("microsoft teams")))
        return WebMeeting{Service::teams, strip(trimmed, {"| Microsoft Teams", "- Microsoft Teams"})};
    if (meetingWord && lower.contains(QStringLiteral("zoom"))) {
        if (lower.contains(QLatin1String(kZoomWebHost))) return std::nullopt;
        return WebMeeting{Service::zoom, strip(trimmed, {"- Zoom", "| Zoom"})};
    }
    return std::nullopt;
}

namespace WebMeetingTracker {

Decision decide(const Signal& signal, const std::optional<Session>& session,
                const std::optional<WebMeeting>& dismissed, const QDateTime& now) {
    std::optional<WebMeeting> live;
    if (signal.capturing) live = signal.visible ? signal.visible : signal.stillOpen;
    if (live && dismissed && *live == *dismissed) live.reset();

    const auto sinceActive = [&](const Session& s) { return double(s.lastActive.msecsTo(now)) / 1000.0; };
    if (live) {
        if (session && session->meeting == *live) {
            Session next = *session;
            if (!next.ended) {
                next.lastActive = now;
                return {Decision::Kind::keep, next};
            }
            if (sinceActive(next) < kResumeWithin) {
                next.lastActive = now;
                next.ended = false;
                return {Decision::Kind::start, next};
            }
        }
        return {Decision::Kind::start, Session{*live, now, now, false}};
    }
    if (session && !session->ended && sinceActive(*session) > kFinishAfter) {
        Session next = *session;
        next.ended = true;
        return {Decision::Kind::finish, next};
    }
    return Decision::none();
}

}  // namespace WebMeetingTracker

}  // namespace velto
