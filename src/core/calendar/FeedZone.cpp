#include "core/calendar/FeedZone.h"

#include "core/calendar/ICSContext.h"
#include "core/calendar/ICSParser.h"
#include "core/calendar/ZoneRules.h"

#include <algorithm>
#include <limits>

namespace velto {

namespace {

constexpr int kMaxOffset = 86400 - 1;

}  // namespace

FeedZone::~FeedZone() = default;

std::optional<int> FeedZone::readOffset(QStringView text) {
    text = trimmedBlanks(text);
    if (text.size() < 5 || (text.front() != QLatin1Char('+') && text.front() != QLatin1Char('-'))) return std::nullopt;
    const bool negative = text.front() == QLatin1Char('-');
    QString digits = text.sliced(1).toString();
    digits.remove(QLatin1Char(':'));
    if (digits.size() != 4 && digits.size() != 6) return std::nullopt;
    int fields[3] = {0, 0, 0};
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const ushort u = digits[i].unicode();
        if (u < '0' || u > '9') return std::nullopt;
        fields[i / 2] = fields[i / 2] * 10 + (u - '0');
    }
    if (fields[1] > 59 || fields[2] > 59) return std::nullopt;
    const int seconds = fields[0] * 3600 + fields[1] * 60 + fields[2];
    if (seconds > kMaxOffset) return std::nullopt;
    return negative ? -seconds : seconds;
}

std::unique_ptr<FeedZone> FeedZone::read(const ICSParser::TimeZoneBlock& block, ICSContext& context) {
    std::unique_ptr<FeedZone> zone(new FeedZone);
    for (const QList<ICSParser::Property>& properties : block.observances) {
        if (static_cast<int>(zone->m_observances.size()) >= maxObservances) break;
        const ICSParser::Property* dtstart = nullptr;
        const ICSParser::Property* from = nullptr;
        const ICSParser::Property* to = nullptr;
        const ICSParser::Property* rrule = nullptr;
        for (const ICSParser::Property& p : properties) {
            if (p.name == QLatin1String("DTSTART") && !dtstart) dtstart = &p;
            else if (p.name == QLatin1String("TZOFFSETFROM") && !from) from = &p;
            else if (p.name == QLatin1String("TZOFFSETTO") && !to) to = &p;
            else if (p.name == QLatin1String("RRULE") && !rrule) rrule = &p;
        }
        if (!dtstart || !to) continue;
        const auto offsetTo = readOffset(to->value);
        if (!offsetTo) continue;
        // Without TZOFFSETFROM the observance is taken to change nothing at its onsets.
        const auto offsetFrom = from ? readOffset(from->value) : offsetTo;
        if (!offsetFrom) continue;

        Observance o;
        o.offsetFrom = *offsetFrom;
        o.offsetTo = *offsetTo;
        o.frame = std::make_unique<ZoneRules>(*offsetFrom);
        // Onsets are wall times of the offset in force before them.
        const auto start = context.date(*dtstart, *o.frame);
        if (!start || start->allDay) continue;
        o.start = start->instant;
        if (rrule) o.rule = RecurrenceRule::read(rrule->value, context, *o.frame);
        for (const ICSParser::Property& p : properties) {
            if (p.name != QLatin1String("RDATE")) continue;
            for (QStringView piece : QStringView(p.value).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (const qsizetype slash = piece.indexOf(QLatin1Char('/')); slash >= 0) piece = piece.first(slash);
                if (const auto onset = context.date(piece, p, *o.frame); onset && !onset->allDay)
                    o.extra.push_back(onset->instant);
            }
        }
        std::sort(o.extra.begin(), o.extra.end());
        zone->m_observances.push_back(std::move(o));
    }
    if (zone->m_observances.empty()) return nullptr;
    return zone;
}

std::optional<qint64> FeedZone::lastOnset(const Observance& o, qint64 utc) const {
    if (o.start > utc) return std::nullopt;
    qint64 last = o.start;
    if (auto it = std::upper_bound(o.extra.begin(), o.extra.end(), utc); it != o.extra.begin())
        last = std::max(last, *std::prev(it));
    if (o.rule && m_budget > 0) {
        // A rule that ended before `utc` is asked about its end instead.
        const qint64 at = std::min(utc, o.rule->until().value_or(utc));
        const std::vector<qint64> onsets =
            o.rule->expand(o.start, *o.frame, at, at + 1, RecurrenceRule::maxInstances, &m_budget);
        for (auto it = onsets.rbegin(); it != onsets.rend(); ++it)
            if (*it <= utc) {
                last = std::max(last, *it);
                break;
            }
    }
    return last;
}

int FeedZone::offsetAt(qint64 utc) const {
    std::optional<qint64> latest;
    int offset = 0;
    for (const Observance& o : m_observances) {
        const auto onset = lastOnset(o, utc);
        if (onset && (!latest || *onset > *latest)) {
            latest = onset;
            offset = o.offsetTo;
        }
    }
    if (latest) return offset;
    // Before every onset: the offset the earliest one changes from.
    const auto first = std::min_element(m_observances.begin(), m_observances.end(),
                                        [](const Observance& a, const Observance& b) { return a.start < b.start; });
    return first->offsetFrom;
}

std::vector<FeedZone::Change> FeedZone::changes(qint64 from, qint64 to) const {
    std::vector<Change> found;
    for (const Observance& o : m_observances) {
        int kept = 0;
        const auto add = [&](qint64 at) {
            if (at <= from || at >= to || kept >= maxChangesPerYear) return;
            found.push_back({at, o.offsetTo});
            ++kept;
        };
        add(o.start);
        for (auto it = std::upper_bound(o.extra.begin(), o.extra.end(), from); it != o.extra.end() && *it < to; ++it)
            add(*it);
        if (o.rule && o.start < to && m_budget > 0)
            for (const qint64 onset : o.rule->expand(o.start, *o.frame, from, to, RecurrenceRule::maxInstances, &m_budget))
                add(onset);
    }
    // Two observances changing at the same instant: the first in the block counts.
    std::stable_sort(found.begin(), found.end(), [](const Change& a, const Change& b) { return a.at < b.at; });
    found.erase(std::unique(found.begin(), found.end(), [](const Change& a, const Change& b) { return a.at == b.at; }),
                found.end());
    if (found.size() > static_cast<std::size_t>(maxChangesPerYear)) found.resize(maxChangesPerYear);
    return found;
}

}  // namespace velto
