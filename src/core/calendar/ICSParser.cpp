#include "core/calendar/ICSParser.h"

#include "core/calendar/CivilDate.h"
#include "core/calendar/ICSContext.h"
#include "core/calendar/RecurrenceRule.h"
#include "core/calendar/ZoneRules.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <limits>
#include <map>

namespace velto::ICSParser {

namespace {

constexpr qint64 kDay = CivilDate::secondsPerDay;
// Durations are kept where an instant plus the duration still fits QDateTime's milliseconds.
constexpr qint64 kMaxDuration = 9'000'000'000'000'000LL / 1000;

// "name=value" split at the first "=" that follows some text.
std::optional<std::pair<QStringView, QStringView>> splitParameter(QStringView piece) {
    while (!piece.isEmpty() && piece.front() == QLatin1Char('=')) piece = piece.sliced(1);
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    if (eq <= 0 || eq + 1 >= piece.size()) return std::nullopt;
    return std::pair{piece.first(eq), piece.sliced(eq + 1)};
}

QStringView stripQuotes(QStringView s) {
    while (!s.isEmpty() && s.front() == QLatin1Char('"')) s = s.sliced(1);
    while (!s.isEmpty() && s.back() == QLatin1Char('"')) s.chop(1);
    return s;
}

// Upper case without a copy for the names feeds write again and again.
QString upperName(QStringView name) {
    static const QString common[] = {
        QStringLiteral("BEGIN"),       QStringLiteral("END"),     QStringLiteral("UID"),
        QStringLiteral("DTSTART"),     QStringLiteral("DTEND"),   QStringLiteral("DTSTAMP"),
        QStringLiteral("SUMMARY"),     QStringLiteral("RRULE"),   QStringLiteral("EXDATE"),
        QStringLiteral("DESCRIPTION"), QStringLiteral("LOCATION"), QStringLiteral("STATUS"),
        QStringLiteral("RECURRENCE-ID"), QStringLiteral("DURATION"), QStringLiteral("URL"),
        QStringLiteral("TZID"),        QStringLiteral("VALUE"),   QStringLiteral("SEQUENCE"),
        QStringLiteral("CREATED"),     QStringLiteral("LAST-MODIFIED"), QStringLiteral("TRANSP"),
        QStringLiteral("CLASS"),       QStringLiteral("ORGANIZER"), QStringLiteral("ATTENDEE"),
        QStringLiteral("CN"),          QStringLiteral("X-WR-CALNAME"), QStringLiteral("X-WR-TIMEZONE"),
    };
    for (const QString& known : common)
        if (name.size() == known.size() && name.compare(known, Qt::CaseInsensitive) == 0 &&
            name.toString().toUpper() == known)
            return known;
    return name.toString().toUpper();
}

bool isBlock(const Property& p, QLatin1String name) {
    return p.name == name;
}

bool isVEvent(const Property& p) {
    return p.value.size() == 6 && p.value.toUpper() == QLatin1String("VEVENT");
}

bool isValue(const Property& p, QLatin1String value) { return p.value.compare(value, Qt::CaseInsensitive) == 0; }

// More observances than these in one VTIMEZONE are not kept.
constexpr qsizetype kMaxObservances = 1000;

// A UID for an event that has none (RFC 2445 allowed that, and some exporters still write it):
// made from the event's whole text but DTSTAMP, which many servers set to the time of the
// download, so that it stays the same from one download to the next.
QString derivedUid(const RawEvent& event) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const Property& p : event.properties) {
        if (p.name == QLatin1String("DTSTAMP")) continue;
        hash.addData(p.name.toUtf8());
        for (const auto& [key, value] : p.params) {
            hash.addData(QByteArrayView("\x1f", 1));
            hash.addData((key + QLatin1Char('=') + value).toUtf8());
        }
        hash.addData(QByteArrayView("\x1d", 1));
        hash.addData(p.value.toUtf8());
        hash.addData(QByteArrayView("\x1e", 1));
    }
    return QStringLiteral("sem-uid-") + QString::fromLatin1(hash.result().toHex().left(32));
}

// Wall-clock seconds written as iCalendar writes a DATE ("20260105") or a DATE-TIME without zone
// ("20260105T093000").
QString dateText(qint64 local, bool withTime) {
    const qint64 day = CivilDate::floorDiv(local, kDay);
    const CivilDate date = CivilDate::fromDays(day);
    QString out = QString::asprintf("%04d%02d%02d", date.year, date.month, date.day);
    if (!withTime) return out;
    const qint64 second = local - day * kDay;
    return out + QString::asprintf("T%02d%02d%02d", int(second / 3600), int(second / 60 % 60), int(second % 60));
}

struct Length {
    bool allDay = false;
    qint64 seconds = 0;  // timed
    qint64 days = 0;     // all-day: ends at local midnight this many days on
};

}  // namespace

const QString* Property::param(QStringView key) const {
    for (const auto& [k, v] : params)
        if (k == key) return &v;
    return nullptr;
}

const Property* RawEvent::first(QStringView name) const {
    for (const Property& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

QList<const Property*> RawEvent::all(QStringView name) const {
    QList<const Property*> found;
    for (const Property& p : properties)
        if (p.name == name) found.append(&p);
    return found;
}

std::optional<Property> property(QStringView line) {
    if (line.isEmpty()) return std::nullopt;
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('"')) quoted = !quoted;
        else if (c == QLatin1Char(':') && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0) return std::nullopt;
    Property p;
    bool named = false;
    // Where each key stands, once a line has more than a few: a later value replaces an earlier
    // one without a scan per parameter.
    QHash<QString, qsizetype> positions;
    for (QStringView piece : line.first(colon).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!named) {
            p.name = upperName(piece);
            named = true;
            continue;
        }
        const auto parameter = splitParameter(piece);
        if (!parameter) continue;
        QString key = upperName(parameter->first);
        QString value = stripQuotes(parameter->second).toString();
        if (p.params.size() == 8)
            for (qsizetype i = 0; i < p.params.size(); ++i) positions.insert(p.params[i].first, i);
        qsizetype at = -1;
        if (p.params.size() < 8) {
            for (qsizetype i = 0; i < p.params.size(); ++i)
                if (p.params[i].first == key) at = i;
        } else {
            at = positions.value(key, -1);
        }
        if (at >= 0) {
            p.params[at].second = std::move(value);
        } else {
            if (p.params.size() >= 8) positions.insert(key, p.params.size());
            p.params.append({std::move(key), std::move(value)});
        }
    }
    if (!named) return std::nullopt;
    p.value = line.sliced(colon + 1).toString();
    return p;
}

QString unescape(QStringView text) {
    if (!text.contains(QLatin1Char('\\'))) return text.toString();
    QString out;
    out.reserve(text.size());
    bool marked = false;
    for (const QChar c : text) {
        if (marked) {
            out += (c == QLatin1Char('n') || c == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : c;
            marked = false;
        } else if (c == QLatin1Char('\\')) {
            marked = true;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<QString> text(const RawEvent& event, QStringView name) {
    const Property* p = event.first(name);
    if (!p || p->value.isEmpty()) return std::nullopt;
    return unescape(p->value);
}

Feed parse(const QString& text) {
    Feed feed;
    feed.zone = QTimeZone::systemTimeZone();
    std::optional<RawEvent> current;
    int nesting = 0;
    QHash<QString, std::optional<QTimeZone>> zones;
    // The VTIMEZONE being read, the observance open in it and the other blocks nested there.
    std::optional<TimeZoneBlock> zoneBlock;
    std::optional<QList<Property>> observance;
    int zoneNesting = 0;
    forEachUnfoldedLine(text, [&](QStringView line) {
        if (line.isEmpty()) return;
        auto parsed = property(line);
        if (!parsed) return;
        Property& p = *parsed;
        const bool begin = isBlock(p, QLatin1String("BEGIN"));
        const bool end = !begin && isBlock(p, QLatin1String("END"));
        if ((begin || end) && isVEvent(p)) {
            // An event boundary also closes whatever the previous event left open, so a broken
            // alarm block cannot hide the events after it.
            nesting = 0;
            zoneBlock.reset();
            observance.reset();
            if (begin) {
                current.emplace();
            } else if (current) {
                feed.events.append(std::move(*current));
                current.reset();
            }
            return;
        }
        if (current) {
            if (begin) {
                ++nesting;
            } else if (end) {
                nesting = std::max(0, nesting - 1);
            } else if (nesting == 0) {
                current->properties.append(std::move(p));
            }
            return;
        }
        if (begin && isValue(p, QLatin1String("VTIMEZONE"))) {
            zoneBlock.emplace();
            observance.reset();
            zoneNesting = 0;
            return;
        }
        if (zoneBlock) {
            if (end && zoneNesting == 0 && isValue(p, QLatin1String("VTIMEZONE"))) {
                // An observance left open ends with its block.
                if (observance && zoneBlock->observances.size() < kMaxObservances)
                    zoneBlock->observances.append(std::move(*observance));
                observance.reset();
                feed.timeZones.append(std::move(*zoneBlock));
                zoneBlock.reset();
            } else if (begin) {
                if (zoneNesting == 0 && !observance &&
                    (isValue(p, QLatin1String("STANDARD")) || isValue(p, QLatin1String("DAYLIGHT"))))
                    observance.emplace();
                else
                    ++zoneNesting;
            } else if (end) {
                if (zoneNesting > 0) {
                    --zoneNesting;
                } else if (observance) {
                    if (zoneBlock->observances.size() < kMaxObservances)
                        zoneBlock->observances.append(std::move(*observance));
                    observance.reset();
                }
            } else if (zoneNesting == 0) {
                if (observance) observance->append(std::move(p));
                else if (p.name == QLatin1String("TZID")) zoneBlock->tzid = p.value;
            }
            return;
        }
        if (p.name == QLatin1String("X-WR-CALNAME")) {
            feed.calendarName = unescape(p.value);
        } else if (p.name == QLatin1String("X-WR-TIMEZONE")) {
            auto it = zones.constFind(p.value);
            if (it == zones.cend()) it = zones.insert(p.value, ICSContext::resolveZone(p.value));
            if (*it) feed.zone = **it;
        }
    });
    return feed;
}

std::optional<QString> calendarName(const QString& text) { return parse(text).calendarName; }

std::optional<ParsedDate> date(const Property& property, const QTimeZone& zone) {
    ICSContext context;
    const auto value = context.date(property, context.rules(zone));
    if (!value) return std::nullopt;
    return ParsedDate{QDateTime::fromSecsSinceEpoch(value->instant, Qt::UTC), value->allDay, value->zone->zone()};
}

std::optional<QTimeZone> timeZone(QStringView name) { return ICSContext::resolveZone(name); }

std::optional<qint64> parseDuration(QStringView text) {
    bool negative = false;
    qint64 total = 0;
    qint64 buffer = 0;
    bool haveDigits = false;
    for (const QChar raw : text) {
        const QChar c = raw.toUpper();
        const ushort u = c.unicode();
        if (u == '-') {
            negative = true;
        } else if (u == '+' || u == 'P' || u == 'T') {
        } else if (u >= '0' && u <= '9') {
            if (__builtin_mul_overflow(buffer, 10, &buffer) || __builtin_add_overflow(buffer, u - '0', &buffer))
                return std::nullopt;
            haveDigits = true;
        } else {
            qint64 unit = 0;
            switch (u) {
            case 'W': unit = 604800; break;
            case 'D': unit = 86400; break;
            case 'H': unit = 3600; break;
            case 'M': unit = 60; break;
            case 'S': unit = 1; break;
            default: return std::nullopt;
            }
            if (!haveDigits) return std::nullopt;
            qint64 seconds = 0;
            if (__builtin_mul_overflow(buffer, unit, &seconds) || __builtin_add_overflow(total, seconds, &total) ||
                total > kMaxDuration)
                return std::nullopt;
            buffer = 0;
            haveDigits = false;
        }
    }
    return negative ? -total : total;
}

std::span<const WindowsZone> windowsZones() { return WindowsZones::table(); }

QList<QDateTime> expand(QStringView rule, const QDateTime& start, const QTimeZone& zone, const QDateTime& from,
                        const QDateTime& until) {
    ICSContext context;
    ZoneRules& rules = context.rules(zone);
    const RecurrenceRule parsed = RecurrenceRule::read(rule, context, rules);
    QList<QDateTime> out;
    for (const qint64 instant :
         parsed.expand(start.toSecsSinceEpoch(), rules, from.toSecsSinceEpoch(), until.toSecsSinceEpoch()))
        out.append(QDateTime::fromSecsSinceEpoch(instant, Qt::UTC));
    return out;
}

QList<ICSOccurrence> occurrences(const QString& text, const QDateTime& from, const QDateTime& to) {
    return occurrences(parse(text), from, to);
}

QList<ICSOccurrence> occurrences(const Feed& feed, const QDateTime& from, const QDateTime& to) {
    QList<ICSOccurrence> out;
    const QList<Instance> listed = instances(feed, from, to, Listing{});
    out.reserve(listed.size());
    for (const Instance& instance : listed) out.append(instance.occurrence);
    return out;
}

QList<Instance> instances(const Feed& feed, const QDateTime& fromDate, const QDateTime& toDate, const Listing& listing) {
    const qint64 from = fromDate.toSecsSinceEpoch();
    const qint64 to = toDate.toSecsSinceEpoch();
    ICSContext context;
    context.useFeedZones(feed.timeZones);
    ZoneRules& feedZone = context.rules(feed.zone);
    ZoneRules& system = context.system();

    // Masters in feed order; overrides by UID and the instant they replace; moved instances
    // without UID, which no series can claim.
    struct Master {
        const RawEvent* event;
        QString uid;
    };
    std::vector<Master> masters;
    std::vector<Master> unclaimed;
    std::map<QString, std::map<qint64, const RawEvent*>> overrides;
    for (const RawEvent& event : feed.events) {
        const Property* uid = event.first(u"UID");
        if (const Property* rid = event.first(u"RECURRENCE-ID")) {
            if (const auto instance = context.date(*rid, feedZone)) {
                if (uid) overrides[uid->value][instance->instant] = &event;
                else unclaimed.push_back({&event, derivedUid(event)});
                continue;
            }
        }
        masters.push_back({&event, uid ? uid->value : derivedUid(event)});
    }

    const auto cancelled = [&](const RawEvent& event) {
        if (listing.keepCancelled) return false;
        const Property* status = event.first(u"STATUS");
        return status && status->value.toUpper() == QLatin1String("CANCELLED");
    };
    const auto lengthOf = [&](const RawEvent& event, const ICSContext::DateValue& start) {
        Length length;
        length.allDay = start.allDay;
        std::optional<qint64> seconds;
        if (const Property* dtend = event.first(u"DTEND")) {
            if (const auto end = context.date(*dtend, feedZone); end && end->instant > start.instant) {
                if (start.allDay) {
                    // Whole days: a day that the end reaches into counts.
                    const qint64 endLocal = system.toLocal(end->instant);
                    length.days = CivilDate::floorDiv(endLocal, kDay) -
                                  CivilDate::floorDiv(system.toLocal(start.instant), kDay) +
                                  (CivilDate::floorMod(endLocal, kDay) != 0 ? 1 : 0);
                    return length;
                }
                length.seconds = end->instant - start.instant;
                return length;
            }
        }
        if (const Property* duration = event.first(u"DURATION")) seconds = parseDuration(duration->value);
        if (start.allDay) {
            if (!seconds) length.days = 1;
            else if (*seconds > 0) length.days = (*seconds + kDay - 1) / kDay;
            else length.days = *seconds / kDay;
        } else {
            length.seconds = seconds.value_or(0);
        }
        return length;
    };
    const auto endOf = [&](qint64 start, const Length& length) -> std::optional<qint64> {
        if (!length.allDay) return start + length.seconds;
        const qint64 day = CivilDate::floorDiv(system.toLocal(start), kDay) + length.days;
        if (const auto midnight = system.toUtc(day * kDay)) return midnight;
        // Past the calendar's last year: plain days.
        return start + length.days * kDay;
    };
    // What an occurrence copies from its event, read once per event.
    struct Texts {
        QString title;
        bool titled = false;
        std::optional<QString> location;
        std::optional<QString> notes;
        std::optional<QString> url;
    };
    const auto textsOf = [](const RawEvent& event) {
        Texts t;
        const auto summary = text(event, u"SUMMARY");
        t.titled = summary.has_value();
        t.title = summary.value_or(QStringLiteral("Sem título"));
        t.location = text(event, u"LOCATION");
        t.notes = text(event, u"DESCRIPTION");
        if (const Property* url = event.first(u"URL")) t.url = url->value;
        return t;
    };

    // An instance of a series as a store names it: its start in the form of the series' DTSTART.
    const auto seriesID = [&](const Property& dtstart, const ICSContext::DateValue& first, qint64 instant) {
        if (first.allDay) return dateText(system.toLocal(instant), false);
        const bool utc = trimmedBlanks(dtstart.value).endsWith(QLatin1Char('Z'));
        return utc ? dateText(instant, true) + QLatin1Char('Z') : dateText(first.zone->toLocal(instant), true);
    };

    QList<Instance> result;
    const auto include = [&](const QString& uid, const Texts& texts, qint64 start, bool allDay,
                             const Length& length, QString recurrenceID) {
        const auto end = endOf(start, length);
        if (!end || start >= to) return;
        if (!(*end > from || (listing.momentsAtStart && *end == start && start >= from))) return;
        Instance instance;
        instance.recurrenceID = std::move(recurrenceID);
        instance.titled = texts.titled;
        ICSOccurrence& o = instance.occurrence;
        o.uid = uid;
        o.title = texts.title;
        o.start = QDateTime::fromSecsSinceEpoch(start, Qt::UTC);
        o.end = QDateTime::fromSecsSinceEpoch(*end, Qt::UTC);
        o.isAllDay = allDay;
        o.location = texts.location;
        o.notes = texts.notes;
        o.url = texts.url;
        o.calendarName = feed.calendarName;
        result.append(std::move(instance));
    };
    // A stand-alone or replacing instance built from an override.
    const auto includeOverride = [&](const QString& uid, const RawEvent& event) {
        if (cancelled(event)) return;
        const Property* dtstart = event.first(u"DTSTART");
        if (!dtstart) return;
        const auto start = context.date(*dtstart, feedZone);
        if (!start) return;
        const Property* rid = event.first(u"RECURRENCE-ID");
        include(uid, textsOf(event), start->instant, start->allDay, lengthOf(event, *start),
                rid ? trimmedBlanks(rid->value).toString() : QString());
    };

    for (const Master& master : masters) {
        const RawEvent& event = *master.event;
        if (cancelled(event)) continue;
        const Property* dtstart = event.first(u"DTSTART");
        if (!dtstart) continue;
        const auto start = context.date(*dtstart, feedZone);
        if (!start) continue;
        const Length length = lengthOf(event, *start);

        std::vector<qint64> excluded;
        for (const Property& p : event.properties) {
            if (p.name != QLatin1String("EXDATE")) continue;
            for (QStringView piece : QStringView(p.value).split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (const auto instant = context.date(piece, p, feedZone)) excluded.push_back(instant->instant);
        }
        std::sort(excluded.begin(), excluded.end());

        std::vector<qint64> candidates;
        if (const Property* rrule = event.first(u"RRULE")) {
            const qint64 reach = length.allDay ? length.days * kDay + 3600 : length.seconds;
            const qint64 lower = reach > 0 ? from - reach : from;
            candidates = RecurrenceRule::read(rrule->value, context, *start->zone, start->allDay)
                             .expand(start->instant, *start->zone, lower, to);
        } else {
            candidates.push_back(start->instant);
        }
        // RDATE adds instances to the rule's (a PERIOD by its start); one that the rule also
        // gives is one instance.
        const std::size_t ruled = candidates.size();
        for (const Property& p : event.properties) {
            if (p.name != QLatin1String("RDATE")) continue;
            for (QStringView piece : QStringView(p.value).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (const qsizetype slash = piece.indexOf(QLatin1Char('/')); slash >= 0) piece = piece.first(slash);
                if (const auto instant = context.date(piece, p, feedZone)) candidates.push_back(instant->instant);
            }
        }
        if (candidates.size() > ruled) {
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        }

        const Texts texts = textsOf(event);
        const bool series = event.first(u"RRULE") || event.first(u"RDATE");
        auto replaced = overrides.find(master.uid);
        for (const qint64 candidate : candidates) {
            if (std::binary_search(excluded.begin(), excluded.end(), candidate)) continue;
            if (replaced != overrides.end()) {
                if (auto it = replaced->second.find(candidate); it != replaced->second.end()) {
                    const RawEvent* replacement = it->second;
                    replaced->second.erase(it);
                    includeOverride(master.uid, *replacement);
                    continue;
                }
            }
            include(master.uid, texts, candidate, start->allDay, length,
                    series ? seriesID(*dtstart, *start, candidate) : QString());
        }
    }
    for (const auto& [uid, instances] : overrides)
        for (const auto& entry : instances) includeOverride(uid, *entry.second);
    for (const Master& alone : unclaimed) includeOverride(alone.uid, *alone.event);

    std::stable_sort(result.begin(), result.end(),
                     [](const Instance& a, const Instance& b) { return a.occurrence.start < b.occurrence.start; });
    return result;
}

}  // namespace velto::ICSParser
