#include "core/calendar/MeetingLink.h"

#include <QRegularExpression>

#include <array>

namespace velto {

namespace {

constexpr std::array<std::pair<MeetingLink::Provider, const char*>, 5> kRawValues{{
    {MeetingLink::Provider::googleMeet, "Google Meet"},
    {MeetingLink::Provider::zoom, "Zoom"},
    {MeetingLink::Provider::teams, "Microsoft Teams"},
    {MeetingLink::Provider::webex, "Webex"},
    {MeetingLink::Provider::facetime, "FaceTime"},
}};

struct Pattern {
    MeetingLink::Provider provider;
    QRegularExpression expression;
};

// Compiled once; the order is the providers' precedence within one text.
const std::array<Pattern, 5>& patterns() {
    static const std::array<Pattern, 5> compiled = [] {
        const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
        // The tail: anything up to white space, an angle bracket or a double quote.
        const QString tail = QStringLiteral(R"([^\s<>"])");
        const auto make = [&](MeetingLink::Provider provider, const QString& source) {
            Pattern p{provider, QRegularExpression(source, options)};
            p.expression.optimize();
            return p;
        };
        return std::array<Pattern, 5>{
            make(MeetingLink::Provider::googleMeet,
                 QStringLiteral(R"(https://meet\.google\.com/[a-z]{3}-[a-z]{4}-[a-z]{3})") + tail + u'*'),
            make(MeetingLink::Provider::zoom, QStringLiteral(R"(https://(?:[\w-]+\.)?zoom\.us/(?:j|my|w)/)") + tail + u'+'),
            make(MeetingLink::Provider::teams,
                 QStringLiteral(R"(https://(?:teams\.microsoft\.com|teams\.live\.com)/(?:l/meetup-join|meet)/)") + tail +
                     u'+'),
            make(MeetingLink::Provider::webex, QStringLiteral(R"(https://[\w-]+\.webex\.com/)") + tail + u'+'),
            make(MeetingLink::Provider::facetime, QStringLiteral(R"(https://facetime\.apple\.com/join)") + tail + u'+'),
        };
    }();
    return compiled;
}

bool isTrimmed(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char(')') ||
           c == QLatin1Char('>');
}

}  // namespace

QString MeetingLink::rawValue(Provider provider) {
    for (const auto& [p, raw] : kRawValues)
        if (p == provider) return QString::fromLatin1(raw);
    return {};
}

std::optional<MeetingLink::Provider> MeetingLink::providerFromRaw(const QString& rawValue) {
    for (const auto& [p, raw] : kRawValues)
        if (rawValue == QLatin1String(raw)) return p;
    return std::nullopt;
}

namespace MeetingLinks {

std::optional<MeetingLink> first(const QList<std::optional<QString>>& texts) {
    for (const std::optional<QString>& text : texts) {
        if (!text || text->isEmpty()) continue;
        for (const Pattern& pattern : patterns()) {
            const QRegularExpressionMatch match = pattern.expression.match(*text);
            if (!match.hasMatch()) continue;
            QStringView found = match.capturedView(0);
            while (!found.isEmpty() && isTrimmed(found.front())) found = found.sliced(1);
            while (!found.isEmpty() && isTrimmed(found.back())) found.chop(1);
            const QUrl url(found.toString(), QUrl::StrictMode);
            if (!url.isValid() || found.isEmpty()) continue;
            return MeetingLink{pattern.provider, url};
        }
    }
    return std::nullopt;
}

}  // namespace MeetingLinks

}  // namespace velto
