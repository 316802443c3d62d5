#include "core/calendar/ICSContext.h"

#include "core/calendar/CivilDate.h"
#include "core/calendar/FeedZone.h"
#include "core/calendar/ICSParser.h"
#include "core/calendar/WindowsZones.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace velto {

namespace {

constexpr qint64 kDay = CivilDate::secondsPerDay;

struct KnownZones {
    QSet<QByteArray> set;
    // The first identifier, in the system's order, that ends with "/" and each tail:
    // "Kolkata" and "Argentina/Buenos_Aires" alike.
    QHash<QByteArray, QByteArray> byTail;
};

const KnownZones& knownZones() {
    static const KnownZones known = [] {
        KnownZones k;
        const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
        k.set = QSet<QByteArray>(ids.cbegin(), ids.cend());
        for (const QByteArray& id : ids)
            for (qsizetype slash = id.indexOf('/'); slash >= 0; slash = id.indexOf('/', slash + 1))
                if (!k.byTail.contains(id.mid(slash + 1))) k.byTail.insert(id.mid(slash + 1), id);
        return k;
    }();
    return known;
}

// A path of tz database names: no dots, so never a way out of the zone folder.
bool looksLikeZonePath(QStringView id) {
    if (id.isEmpty() || id.size() > 128 || id.startsWith(QLatin1Char('/')) || id.endsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : id) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
                        u == '-' || u == '+' || u == '/';
        if (!ok) return false;
    }
    return !id.contains(QLatin1String("//"));
}

bool isZoneFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(4) == "TZif";
}

// A zone of the system's tz database with exactly this identifier. QTimeZone alone would also
// take POSIX rules ("PST" as UTC, "XYZ5" as five hours behind), so the identifier must be a known
// one or name a compiled zone file.
std::optional<QTimeZone> systemZone(QStringView id) {
    if (id.isEmpty()) return std::nullopt;
    const QByteArray bytes = id.toUtf8();
    bool known = knownZones().set.contains(bytes);
    if (!known && looksLikeZonePath(id)) {
        const QString name = id.toString();
        const QString tzdir = qEnvironmentVariable("TZDIR");
        known = (!tzdir.isEmpty() && isZoneFile(QDir(tzdir).filePath(name))) ||
                isZoneFile(QStringLiteral("/usr/share/zoneinfo/") + name);
    }
    if (!known) return std::nullopt;
    QTimeZone zone(bytes);
    if (!zone.isValid()) return std::nullopt;
    return zone;
}

QStringView trimQuotesAndBlanks(QStringView s) {
    const auto strip = [](QChar c) { return c == QLatin1Char('"') || isHorizontalBlank(c); };
    while (!s.isEmpty() && strip(s.front())) s = s.sliced(1);
    while (!s.isEmpty() && strip(s.back())) s.chop(1);
    return s;
}

std::optional<int> twoOrFourDigits(QStringView s, int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const ushort u = s[i].unicode();
        if (u < '0' || u > '9') return std::nullopt;
        v = v * 10 + (u - '0');
    }
    return v;
}

}  // namespace

QStringView trimmedBlanks(QStringView text) {
    while (!text.isEmpty() && isHorizontalBlank(text.front())) text = text.sliced(1);
    while (!text.isEmpty() && isHorizontalBlank(text.back())) text.chop(1);
    return text;
}

std::optional<qint64> readInteger(QStringView text) {
    if (text.isEmpty()) return std::nullopt;
    bool negative = false;
    if (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')) {
        negative = text.front() == QLatin1Char('-');
        text = text.sliced(1);
        if (text.isEmpty()) return std::nullopt;
    }
    qint64 value = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < '0' || u > '9') return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, u - '0', &value))
            return std::nullopt;
    }
    return negative ? -value : value;
}

ICSContext::ICSContext() {
    m_system = &rules(QTimeZone::systemTimeZone());
    m_utc = &rules(QTimeZone::utc());
}

ZoneRules& ICSContext::rules(const QTimeZone& zone) {
    auto& slot = m_zones[zone.id()];
    if (!slot) slot = std::make_shared<ZoneRules>(zone);
    return *slot;
}

ZoneRules* ICSContext::named(QStringView name) {
    const QString key = name.toString();
    if (auto it = m_names.constFind(key); it != m_names.cend()) return *it;
    // Marked before the feed's block is read, so that a block naming itself ends here.
    m_names.insert(key, nullptr);
    ZoneRules* found = nullptr;
    if (const auto zone = knownZone(name)) found = &rules(*zone);
    if (!found && m_blocks) {
        // The feed's own definition wins over a guess from the name; the first block of a TZID
        // counts.
        if (!m_blockIndex) {
            m_blockIndex.emplace();
            for (qsizetype i = 0; i < m_blocks->size(); ++i) {
                const QString tzid = trimQuotesAndBlanks((*m_blocks)[i].tzid).toString();
                if (!tzid.isEmpty() && !m_blockIndex->contains(tzid)) m_blockIndex->insert(tzid, i);
            }
        }
        const auto block = m_blockIndex->constFind(trimQuotesAndBlanks(name).toString());
        if (block != m_blockIndex->cend())
            if (auto zone = FeedZone::read((*m_blocks)[*block], *this)) {
                m_feedZones.push_back(std::make_unique<ZoneRules>(std::shared_ptr<const FeedZone>(std::move(zone))));
                found = m_feedZones.back().get();
            }
    }
    if (!found)
        if (const auto zone = guessedZone(name)) found = &rules(*zone);
    m_names.insert(key, found);
    return found;
}

std::optional<QTimeZone> ICSContext::resolveZone(QStringView name) {
    if (auto zone = knownZone(name)) return zone;
    return guessedZone(name);
}

std::optional<QTimeZone> ICSContext::knownZone(QStringView raw) {
    const QStringView name = trimQuotesAndBlanks(raw);
    if (name.isEmpty()) return std::nullopt;
    if (auto zone = systemZone(name)) return zone;
    if (const auto windows = WindowsZones::zoneFor(name))
        if (auto zone = systemZone(*windows)) return zone;
    return std::nullopt;
}

std::optional<QTimeZone> ICSContext::guessedZone(QStringView raw) {
    const QStringView name = trimQuotesAndBlanks(raw);
    if (name.isEmpty()) return std::nullopt;

    // Vendor paths ("/mozilla.org/20050126_1/America/New_York"): the last three, two, one parts.
    const QList<QStringView> parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() >= 2) {
        for (qsizetype take = std::min<qsizetype>(3, parts.size()); take >= 1; --take) {
            QString id;
            for (qsizetype i = parts.size() - take; i < parts.size(); ++i) {
                if (!id.isEmpty()) id += QLatin1Char('/');
                id += parts[i];
            }
            if (auto zone = systemZone(id)) return zone;
        }
    }

    // Display names: "(UTC+05:30) Chennai, Kolkata, Mumbai, New Delhi".
    if (const qsizetype paren = name.indexOf(QLatin1Char(')')); paren >= 0) {
        for (QStringView city : name.sliced(paren + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QString suffix = trimmedBlanks(city).toString();
            if (suffix.isEmpty()) continue;
            suffix.replace(QLatin1Char(' '), QLatin1Char('_'));
            const auto id = knownZones().byTail.constFind(suffix.toUtf8());
            if (id == knownZones().byTail.cend()) continue;
            QTimeZone zone(*id);
            if (zone.isValid()) return zone;
        }
    }

    // Offsets: "GMT+5", "UTC -03:30", "(UTC+0530)".
    static const QRegularExpression offsetPattern(QStringLiteral("(UTC|GMT)\\s?[+-]\\d{1,2}(:?\\d{2})?"));
    const QString nameText = name.toString();
    const QRegularExpressionMatch match = offsetPattern.match(nameText);
    if (!match.hasMatch()) return std::nullopt;
    QStringView rest = trimmedBlanks(match.capturedView(0).sliced(3));
    const bool negative = rest.startsWith(QLatin1Char('-'));
    QString digits = rest.sliced(1).toString();
    digits.remove(QLatin1Char(':'));
    int hours = 0;
    int minutes = 0;
    if (digits.size() > 2) {
        hours = digits.left(digits.size() - 2).toInt();
        minutes = digits.right(2).toInt();
    } else {
        hours = digits.toInt();
    }
    if (minutes > 59) return std::nullopt;
    const int seconds = (negative ? -1 : 1) * (hours * 3600 + minutes * 60);
    QTimeZone zone(seconds);
    if (!zone.isValid()) return std::nullopt;
    return zone;
}

std::optional<ICSContext::DateValue> ICSContext::date(const ICSParser::Property& property, ZoneRules& defaultZone) {
    return date(property.value, property, defaultZone);
}

std::optional<ICSContext::DateValue> ICSContext::date(QStringView raw, const ICSParser::Property& params,
                                                      ZoneRules& defaultZone) {
    QStringView value = trimmedBlanks(raw);
    const QString* valueParam = params.param(u"VALUE");
    const bool allDay = (valueParam && valueParam->toUpper() == QLatin1String("DATE")) ||
                        (value.size() == 8 && !value.contains(QLatin1Char('T')));
    ZoneRules* zone = &defaultZone;
    ZoneRules* tzidZone = nullptr;
    if (const QString* tzid = params.param(u"TZID")) {
        tzidZone = named(*tzid);
        if (tzidZone) zone = tzidZone;
    }
    const bool utcValue = value.endsWith(QLatin1Char('Z'));
    if (utcValue) {
        zone = m_utc;
        value.chop(1);
    }
    // Split at "T", empty parts left out.
    QStringView first;
    QStringView second;
    int partCount = 0;
    for (QStringView part : value.split(QLatin1Char('T'), Qt::SkipEmptyParts)) {
        if (partCount == 0) first = part;
        else if (partCount == 1) second = part;
        ++partCount;
    }
    if (partCount == 0 || first.size() != 8) return std::nullopt;
    const auto year = twoOrFourDigits(first, 0, 4);
    const auto month = twoOrFourDigits(first, 4, 2);
    const auto day = twoOrFourDigits(first, 6, 2);
    if (!year || !month || !day) return std::nullopt;
    const auto days = CivilDate::days(*year, *month, *day);
    if (!days) return std::nullopt;

    if (allDay) {
        const auto instant = m_system->toUtc(*days * kDay);
        if (!instant) return std::nullopt;
        return DateValue{*instant, true, m_system};
    }
    if (partCount != 2 || second.size() < 6) return std::nullopt;
    const auto hour = twoOrFourDigits(second, 0, 2);
    const auto minute = twoOrFourDigits(second, 2, 2);
    const auto secondOfMinute = twoOrFourDigits(second, 4, 2);
    if (!hour || !minute || !secondOfMinute || *hour > 23 || *minute > 59 || *secondOfMinute > 59)
        return std::nullopt;
    const auto instant = zone->toUtc(*days * kDay + *hour * 3600 + *minute * 60 + *secondOfMinute);
    if (!instant) return std::nullopt;
    // A UTC value keeps UTC as its zone, so its series keeps its UTC time of day.
    return DateValue{*instant, false, utcValue ? m_utc : (tzidZone ? tzidZone : &defaultZone)};
}

}  // namespace velto
