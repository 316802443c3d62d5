#pragma once

#include "core/radial/RadialOptions.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace velto {

// The activity feed's source for whatever the menu runs.
inline QString radialFeedSource() { return QStringLiteral("radial"); }

// One action in a sector of a ring, or in the satellite fan beside a sector. Built fresh each time
// a ring is built and never changed afterwards; `perform` captures what it acts on at build time.
// Item ids carry their source's prefix ("p:", "app:", "m.", "c.", "f.", "pdf.", "img.", "vid.", or a
// catalogue id) so that ids of different sources never collide.
struct RadialItem {
    QString id;
    QString title;  // empty for placeholders
    std::optional<QString> symbol;
    std::optional<QImage> image;  // drawn instead of the symbol (application icons)
    std::optional<QString> badge;  // short bold text in place of an icon when there is no image
    // The tooltip's longer text: with a key combination, the name, two spaces and the keys.
    std::optional<QString> hint;
    bool isEnabled = true;
    // An empty slot that keeps the other items' positions.
    bool isPlaceholder = false;
    // Firing leaves the menu open.
    bool keepsOpen = false;
    std::optional<QString> disabledReason;
    std::vector<RadialItem> children;
    // Main thread; returns at once. Empty for placeholders and for items that only carry children.
    std::function<void()> perform;

    // An empty sector: disabled, untitled, without action.
    static RadialItem placeholder(const QString& id) {
        RadialItem item;
        item.id = id;
        item.isEnabled = false;
        item.isPlaceholder = true;
        return item;
    }
    // Runs the action when the item is enabled and has one; whether it ran.
    bool fire() const {
        if (!isEnabled || isPlaceholder || !perform) return false;
        perform();
        return true;
    }
    // What the tooltip shows: the reason while disabled, the hint otherwise.
    std::optional<QString> tooltip() const {
        if (!isEnabled && disabledReason) return disabledReason;
        return hint;
    }
};

// The now-playing snapshot the music ring carries for its face.
struct MediaInfo {
    QString title;
    QString artist;
    std::optional<QImage> artwork;
    std::optional<double> position;  // seconds into the track at `readAt`
    std::optional<double> duration;
    QDateTime readAt;
    bool isPlaying = false;
    float volume = 0;
    bool hasPlayer = false;

    // Seconds into the track at `at`: moving on while playing, never past the end; none without a position.
    std::optional<double> positionAt(const QDateTime& at) const {
        if (!position) return std::nullopt;
        double p = *position;
        if (isPlaying) p += double(readAt.msecsTo(at)) / 1000.0;
        if (duration) p = std::min(p, *duration);
        return p;
    }
    // The share of the track played at `at`, 0 without a position or a length.
    double progressAt(const QDateTime& at) const {
        const std::optional<double> p = positionAt(at);
        if (!p || !duration || *duration <= 0) return 0;
        return *p / *duration;
    }
};

// One ring of the menu: up to eight items, item i in sector i (sector 0 straight up, the others
// clockwise), and what the centre disc shows.
struct RadialRing {
    enum class Style { standard, music };

    RadialRingKind kind = RadialRingKind::general;
    QString title;
    std::optional<QImage> centerImage;
    QString centerSymbol;
    QString centerLabel;
    std::optional<QString> centerDetail;
    Style style = Style::standard;
    std::vector<RadialItem> items;
    std::optional<MediaInfo> media;  // exactly on the music ring
    // The centre shows only its picture (the meeting ring).
    bool logoOnly = false;

    // The kind's stored name: two rings of one kind share it.
    QString id() const { return json::toRawQString(kind); }
};

}  // namespace velto
