#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace velto {

// A video-meeting address found in an event's text.
struct MeetingLink {
    enum class Provider { googleMeet, zoom, teams, webex, facetime };

    Provider provider = Provider::googleMeet;
    QUrl url;

    bool operator==(const MeetingLink&) const = default;

    // The display name, also the stored raw value ("Google Meet", "Microsoft Teams", ...).
    static QString rawValue(Provider provider);
    static std::optional<Provider> providerFromRaw(const QString& rawValue);
};

namespace MeetingLinks {

// The first meeting address in the texts, tried in order (absent and empty ones skipped); within
// one text the providers' order decides, not the position. Punctuation of running prose around
// the address (".,;)>") is left out.
std::optional<MeetingLink> first(const QList<std::optional<QString>>& texts);

}  // namespace MeetingLinks

}  // namespace velto
