// Our reader against references on the same input: generated rules in three zones across both
// daylight-saving changes against python3-dateutil, rules of every frequency and part against
// libical, and the calendars python3-icalendar ships against libical. Where the reader departs
// from RFC 5545 on purpose, or a reference does, the case is adjusted or compared as far as the
// two can agree, and counted under the departure's name.

#include "core/calendar/CivilDate.h"
#include "core/calendar/ICSParser.h"

#include "../calendar/CalendarTestSupport.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cstring>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <set>

using namespace velto;
using namespace velto::test;
namespace ics = velto::ICSParser;

namespace {

using Instants = std::vector<qint64>;

qint64 toUnix(icaltimetype t) {
    return static_cast<qint64>(icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone()));
}

void collect(icalcomponent*, icaltime_span* span, void* data) {
    static_cast<Instants*>(data)->push_back(static_cast<qint64>(span->start));
}

// libical's listing: every event's recurrence set (EXDATE applied by libical), with an instance
// that a RECURRENCE-ID event replaces swapped for that event's start.
Instants libicalStarts(const QString& text, qint64 from, qint64 to) {
    // libical reads one calendar per call; a file may hold several.
    std::vector<icalcomponent*> calendars;
    for (const QString& part : text.split(QStringLiteral("BEGIN:VCALENDAR"), Qt::SkipEmptyParts))
        if (icalcomponent* c = icalparser_parse_string(("BEGIN:VCALENDAR" + part).toUtf8().constData()))
            calendars.push_back(c);
    std::set<std::pair<std::string, qint64>> replaced;
    Instants overrides;
    std::vector<icalcomponent*> masters;
    for (icalcomponent* calendar : calendars)
    for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        // An event without UID is listed too; a moved instance without one replaces nothing.
        const char* uid = icalcomponent_get_uid(e);
        if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) {
            if (uid) replaced.insert({uid, toUnix(icalcomponent_get_recurrenceid(e))});
            if (icalcomponent_get_status(e) != ICAL_STATUS_CANCELLED)
                overrides.push_back(toUnix(icalcomponent_get_dtstart(e)));
            continue;
        }
        if (icalcomponent_get_status(e) != ICAL_STATUS_CANCELLED) masters.push_back(e);
    }
    Instants out;
    const icaltimezone* utcZone = icaltimezone_get_utc_timezone();
    for (icalcomponent* e : masters) {
        Instants starts;
        icalcomponent_foreach_recurrence(e, icaltime_from_timet_with_zone(from - 86400 * 400, 0, utcZone),
                                         icaltime_from_timet_with_zone(to + 86400, 0, utcZone), collect, &starts);
        const char* uid = icalcomponent_get_uid(e);
        for (const qint64 s : starts)
            if (!uid || !replaced.count({uid, s})) out.push_back(s);
    }
    out.insert(out.end(), overrides.begin(), overrides.end());
    for (icalcomponent* calendar : calendars) icalcomponent_free(calendar);
    Instants inWindow;
    for (const qint64 s : out)
        if (s >= from && s < to) inWindow.push_back(s);
    std::sort(inWindow.begin(), inWindow.end());
    return inWindow;
}

Instants ourStarts(const QString& text, qint64 from, qint64 to) {
    Instants out;
    // A wide window, then the same start filter as the reference's.
    for (const auto& o : ics::occurrences(text, QDateTime::fromSecsSinceEpoch(from - 86400 * 400, Qt::UTC),
                                          QDateTime::fromSecsSinceEpoch(to, Qt::UTC))) {
        const qint64 s = o.start.toSecsSinceEpoch();
        if (s >= from && s < to) out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string render(const Instants& list) {
    std::string s;
    for (const qint64 t : list) s += QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString(Qt::ISODate).toStdString() + " ";
    return s;
}

QString vevent(const QString& uid, const QStringList& lines) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\n" + lines.join("\r\n") + "\r\nEND:VEVENT\r\n";
}

// The departures from RFC 5545 that the reader makes on purpose.
enum class Departure { untilAsDate };
const char* name(Departure d) {
    switch (d) {
    case Departure::untilAsDate: return "UNTIL as a date";
    }
    return "";
}

// One generated rule, written for our reader and for the reference.
struct Generated {
    QString ours;
    QString reference;
    std::set<Departure> departures;
};

// Seeded random choices for the rule generators.
class RandomChoices {
public:
    explicit RandomChoices(unsigned seed) : m_random(seed) {}

    int pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    double uniform() { return m_uniform(m_random); }
    bool chance(double p) { return uniform() < p; }

protected:
    // `count` distinct values of [0, range), ascending.
    std::vector<int> distinct(int count, int range) {
        std::vector<int> all(range);
        std::iota(all.begin(), all.end(), 0);
        std::shuffle(all.begin(), all.end(), m_random);
        all.resize(std::min(count, range));
        std::sort(all.begin(), all.end());
        return all;
    }

private:
    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
};

class RuleGenerator : public RandomChoices {
public:
    using RandomChoices::RandomChoices;

    Generated next() {
        Generated g;
        static const char* frequencies[] = {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
        static const char* days[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
        const QString freq = frequencies[pick(4)];
        QStringList ours{"FREQ=" + freq};
        QStringList reference{"FREQ=" + freq};
        const auto both = [&](const QString& part) {
            ours << part;
            reference << part;
        };
        const int interval = chance(0.4) ? 1 + pick(3) : 1;
        if (interval > 1 || chance(0.1)) both(QStringLiteral("INTERVAL=%1").arg(interval));

        const bool byMonth = chance(freq == "YEARLY" ? 0.6 : 0.15);
        QStringList months;
        if (byMonth) {
            for (int m : distinct(1 + pick(3), 12)) months << QString::number(m + 1);
            both("BYMONTH=" + months.join(','));
        }
        bool byDay = false;
        bool ordinal = false;
        if (freq == "DAILY" && chance(0.15)) {
            both("BYDAY=MO,WE,FR");
        } else if (freq == "WEEKLY" && chance(0.6)) {
            QStringList list;
            for (int d : distinct(1 + pick(4), 7)) list << days[d];
            both("BYDAY=" + list.join(','));
            byDay = true;
            if (interval > 1 && list.size() > 1 && chance(0.4)) both("WKST=SU");
        } else if ((freq == "MONTHLY" || freq == "YEARLY") && chance(0.55)) {
            QStringList list;
            ordinal = chance(0.5);
            for (int d : distinct(1 + pick(ordinal ? 2 : 5), 7)) {
                QString entry = days[d];
                if (ordinal) {
                    const int limit = (freq == "YEARLY" && !byMonth) ? 20 : 4;
                    const int n = 1 + pick(limit);
                    entry.prepend(QString::number(chance(0.3) ? -n : n));
                }
                list << entry;
            }
            both("BYDAY=" + list.join(','));
            byDay = true;
        }
        // BYMONTHDAY: monthly, or yearly with BYMONTH (the reader reads it only there). It and
        // BYSETPOS stand only beside plain weekdays: with ordinals most such rules select nothing,
        // and the reference then searches up to the year 9999.
        if (freq == "MONTHLY" || (freq == "YEARLY" && byMonth)) {
            if (!ordinal && chance(byDay ? 0.25 : 0.5)) {
                QStringList list;
                for (int v : distinct(1 + pick(3), 31)) list << QString::number(chance(0.2) ? -(v + 1) : v + 1);
                both("BYMONTHDAY=" + list.join(','));
            }
        }
        if ((freq == "MONTHLY" || freq == "YEARLY") && byDay && !ordinal && chance(0.35)) {
            const int p = chance(0.5) ? -1 : 1 + pick(3);
            // A position named twice selects one instance.
            both(chance(0.25) ? QStringLiteral("BYSETPOS=%1,%1").arg(p) : QStringLiteral("BYSETPOS=%1").arg(p));
        }
        const double end = uniform();
        m_untilDays = -1;
        if (end < 0.35) {
            both(QStringLiteral("COUNT=%1").arg(1 + pick(40)));
        } else if (end < 0.6) {
            m_untilDays = 30 + pick(500);
            m_untilAsDate = chance(0.3);
        }
        g.ours = ours.join(';');
        g.reference = reference.join(';');
        return g;
    }

    int untilDays() const { return m_untilDays; }
    bool untilAsDate() const { return m_untilAsDate; }

private:
    int m_untilDays = -1;
    bool m_untilAsDate = false;
};

QString wallText(const QDateTime& utcTime, const QTimeZone& zone) {
    return utcTime.toTimeZone(zone).toString("yyyyMMdd'T'HHmmss");
}

// dateutil's answers for the cases (see rrule_reference.py), one list of instants per case, in
// one run of the script.
std::vector<Instants> dateutilStarts(const std::vector<QJsonObject>& cases) {
    QProcess reference;
    reference.start("python3", {sourceDir() + "/tests/core/calendar_reference/rrule_reference.py"});
    if (!reference.waitForStarted()) return {};
    QByteArray input;
    for (const QJsonObject& c : cases) input += QJsonDocument(c).toJson(QJsonDocument::Compact) + "\n";
    reference.write(input);
    reference.closeWriteChannel();
    if (!reference.waitForFinished(300000) || reference.exitCode() != 0) {
        ADD_FAILURE() << reference.readAllStandardError().toStdString();
        return {};
    }
    const QList<QByteArray> answers = reference.readAllStandardOutput().split('\n');
    std::vector<Instants> out;
    for (std::size_t i = 0; i < cases.size() && i < static_cast<std::size_t>(answers.size()); ++i) {
        Instants list;
        for (const QJsonValue v : QJsonDocument::fromJson(answers[static_cast<qsizetype>(i)]).array())
            list.push_back(static_cast<qint64>(v.toDouble()));
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        out.push_back(std::move(list));
    }
    return out;
}

}  // namespace

TEST(ReferenceDifferential, GeneratedRulesAcrossDaylightSaving) {
    SystemZone system("UTC");
    struct Case {
        std::string label;
        QString ours;  // the feed our reader gets
        QJsonObject reference;
    };
    std::vector<Case> cases;
    std::map<Departure, int> departures;
    for (const char* zoneId : {"America/New_York", "Europe/Berlin", "Australia/Sydney"}) {
        const QTimeZone zone(zoneId);
        RuleGenerator generator(20240310u + static_cast<unsigned>(qHash(QByteArray(zoneId))));
        for (int i = 0; i < 300; ++i) {
            Generated rule = generator.next();
            // Times around the changes: 02:30 is skipped in spring, 01:30 or 02:30 repeats in autumn.
            static const QTime times[] = {QTime(9, 0), QTime(2, 30), QTime(1, 30), QTime(23, 15), QTime(0, 0)};
            const QTime time = times[generator.pick(5)];
            const QDate startDate = QDate(2023, 1, 1).addDays(generator.pick(700));
            const QString dtstart = startDate.toString("yyyyMMdd") + "T" + time.toString("HHmmss");
            QString oursRule = rule.ours;
            QString referenceRule = rule.reference;
            if (generator.untilDays() >= 0) {
                const QDate untilDate = startDate.addDays(generator.untilDays());
                if (generator.untilAsDate()) {
                    // A date UNTIL ends the series at that day's start in the system's zone (UTC here).
                    oursRule += ";UNTIL=" + untilDate.toString("yyyyMMdd");
                    referenceRule += ";UNTIL=" + untilDate.toString("yyyyMMdd") + "T000000Z";
                    rule.departures.insert(Departure::untilAsDate);
                } else {
                    const QString until = QDateTime(untilDate, time, zone).toUTC().toString("yyyyMMdd'T'HHmmss'Z'");
                    oursRule += ";UNTIL=" + until;
                    referenceRule += ";UNTIL=" + until;
                }
            }
            QStringList lines{QStringLiteral("DTSTART;TZID=%1:%2").arg(zoneId, dtstart),
                              QStringLiteral("DTEND;TZID=%1:%2T%3")
                                  .arg(zoneId, startDate.toString("yyyyMMdd"), time.addSecs(1800).toString("HHmmss")),
                              "RRULE:" + oursRule};
            // Two exceptions in UTC, so that no wall time is ambiguous; one may miss the series.
            QJsonArray exdates;
            for (const int days : {7 * (1 + generator.pick(8)), 30 * (1 + generator.pick(12))}) {
                const QDateTime excluded = QDateTime(startDate.addDays(days), time, zone).toUTC();
                lines << "EXDATE:" + excluded.toString("yyyyMMdd'T'HHmmss'Z'");
                exdates.append(excluded.toSecsSinceEpoch());
            }
            QJsonArray rdates;
            if (generator.chance(0.1)) {
                const QDateTime extra(startDate.addDays(3), QTime(12, 0), zone);
                lines << "RDATE;TZID=" + QString(zoneId) + ":" + wallText(extra.toUTC(), zone);
                rdates.append(extra.toSecsSinceEpoch());
            }
            // Windows of a year and a half, so that both changes fall inside.
            const qint64 first = QDateTime(startDate, time, zone).toSecsSinceEpoch();
            const qint64 from = first + 86400LL * (generator.pick(120) - 60);
            const qint64 to = first + 86400LL * 550;
            for (const Departure d : rule.departures) ++departures[d];
            cases.push_back({std::string(zoneId) + " DTSTART:" + dtstart.toStdString() + " RRULE:" + oursRule.toStdString(),
                             feed(vevent("e", lines)),
                             QJsonObject{{"zone", zoneId}, {"dtstart", dtstart}, {"rule", referenceRule},
                                         {"exdates", exdates}, {"rdates", rdates}, {"from", from}, {"to", to}}});
        }
    }

    std::vector<QJsonObject> questions;
    for (const Case& c : cases) questions.push_back(c.reference);
    const std::vector<Instants> answers = dateutilStarts(questions);
    ASSERT_EQ(answers.size(), cases.size());

    int instances = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Instants& expected = answers[i];
        const qint64 from = c.reference["from"].toInteger();
        const qint64 to = c.reference["to"].toInteger();
        const Instants ours = ourStarts(c.ours, from, to);
        instances += static_cast<int>(expected.size());
        EXPECT_EQ(render(ours), render(expected)) << c.label;
    }
    EXPECT_GT(instances, 10000);
    for (const Departure d : {Departure::untilAsDate}) {
        EXPECT_GT(departures[d], 0) << name(d);
        std::printf("%s: %d cases\n", name(d), departures[d]);
    }
    std::printf("%zu rules compared with dateutil, %d instances\n", cases.size(), instances);
}

namespace {

// The instants libical lists for the feed's first event (its rule, RDATE and EXDATE) in [from, to).
Instants libicalEvent(const QString& text, qint64 from, qint64 to) {
    Instants out;
    icalcomponent* calendar = icalparser_parse_string(text.toUtf8().constData());
    if (!calendar) return out;
    if (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT)) {
        const icaltimezone* utcZone = icaltimezone_get_utc_timezone();
        icalcomponent_foreach_recurrence(e, icaltime_from_timet_with_zone(from, 0, utcZone),
                                         icaltime_from_timet_with_zone(to, 0, utcZone), collect, &out);
    }
    icalcomponent_free(calendar);
    Instants inWindow;
    for (const qint64 s : out)
        if (s >= from && s < to) inWindow.push_back(s);
    std::sort(inWindow.begin(), inWindow.end());
    inWindow.erase(std::unique(inWindow.begin(), inWindow.end()), inWindow.end());
    return inWindow;
}

// The first instance libical's iterator gives for a rule from a start, as the start's own wall
// time: a start the rule selects, so that COUNT counts the same instances on both sides.
std::optional<QDateTime> libicalFirst(const QString& rule, const QDateTime& start, const QTimeZone& zone,
                                      const char* libicalZone) {
    icaltimezone* z = std::strcmp(libicalZone, "UTC") == 0 ? icaltimezone_get_utc_timezone()
                                                             : icaltimezone_get_builtin_timezone(libicalZone);
    icaltimetype dtstart = icaltime_from_string(wallText(start, zone).toUtf8().constData());
    dtstart = icaltime_set_timezone(&dtstart, z);
    icalrecur_iterator* it = icalrecur_iterator_new(icalrecurrencetype_from_string(rule.toUtf8().constData()), dtstart);
    if (!it) return std::nullopt;
    const icaltimetype first = icalrecur_iterator_next(it);
    icalrecur_iterator_free(it);
    if (icaltime_is_null_time(first)) return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(first, z), Qt::UTC);
}

// Rules of every frequency with every BY part the RFC allows for it, as libical accepts them.
class FullRuleGenerator : public RandomChoices {
public:
    using RandomChoices::RandomChoices;

    struct Rule {
        QString frequency;
        QString text;  // without COUNT and UNTIL
    };

    // A rule for an event starting at `start` (a wall time). The HOURLY, MINUTELY and SECONDLY
    // rules select the start and limit to days near it, so that libical, which steps through
    // every hour, minute or second, soon finds its next instance.
    Rule next(const QDateTime& start) {
        static const char* frequencies[] = {"SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
        static const char* days[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
        const QString freq = frequencies[pick(7)];
        const bool yearly = freq == "YEARLY";
        const bool monthly = freq == "MONTHLY";
        const bool subDaily = freq == "SECONDLY" || freq == "MINUTELY" || freq == "HOURLY";
        const QDate date = start.date();
        const QDate next = date.addDays(1);
        const QTime time = start.time();
        // Values for a part: random ones, and for the short frequencies the start's own (and
        // the next day's, as a window may reach into it).
        const auto values = [&](int count, int range, int first, int own, bool fromEnd, int nextOwn = 0) {
            std::vector<int> picked;
            for (int v : distinct(count, range)) picked.push_back(v + first);
            if (subDaily) picked[0] = own;
            if (subDaily && nextOwn && picked.size() > 1) picked[1] = nextOwn;
            // In order: libical counts BYHOUR, BYMINUTE and BYSECOND values in the order written.
            std::sort(picked.begin(), picked.end());
            QStringList text;
            for (int v : picked) text << QString::number(fromEnd && chance(0.3) ? v - range - first : v);
            text.removeDuplicates();
            return text.join(',');
        };
        QStringList parts{"FREQ=" + freq};
        static const int intervals[] = {1, 1, 1, 2, 3, 4, 7, 15, 90};
        if (const int interval = intervals[pick(subDaily ? 9 : 6)]; interval > 1 || chance(0.1))
            parts << QStringLiteral("INTERVAL=%1").arg(interval);
        if (chance(0.3)) parts << QStringLiteral("WKST=%1").arg(days[pick(7)]);

        bool dayPart = false;
        bool fewDays = false;  // BYYEARDAY or BYMONTHDAY: a period may hold a single day
        const bool byMonth = chance(yearly ? 0.5 : 0.2);
        if (byMonth)
            parts << "BYMONTH=" + values(1 + pick(4) + (subDaily ? 3 : 0), 12, 1, date.month(), false, next.month());
        const bool byWeekNo = yearly && !byMonth && chance(0.3);
        if (byWeekNo) {
            QStringList weeks;
            for (int w : distinct(1 + pick(3), 53)) weeks << QString::number(chance(0.25) ? -(w + 1) : w + 1);
            parts << "BYWEEKNO=" + weeks.join(',');
        }
        // A day of the year recurs once a year: not for rules libical steps through by the minute.
        if ((yearly && !byMonth && !byWeekNo && chance(0.3)) || (freq == "HOURLY" && chance(0.3))) {
            parts << "BYYEARDAY=" + values(2 + pick(4), 366, 1, date.dayOfYear(), true, next.dayOfYear());
            dayPart = fewDays = true;
        }
        if (freq != "WEEKLY" && !byWeekNo && chance(monthly ? 0.5 : 0.3)) {
            // Only the days every month has (counted from the end now and then, seldom where
            // libical cannot limit by them).
            QStringList monthDays;
            for (int d : distinct(1 + pick(4) + (subDaily ? 8 : 0), 28))
                monthDays << QString::number(chance(subDaily || freq == "DAILY" ? 0.03 : 0.3) ? -(d + 1) : d + 1);
            if (subDaily) {
                monthDays[0] = QString::number(date.day());
                monthDays[1] = QString::number(next.day());
            }
            monthDays.removeDuplicates();
            parts << "BYMONTHDAY=" + monthDays.join(',');
            dayPart = fewDays = true;
        }
        const bool ordinals = (monthly || (yearly && !byWeekNo)) && !dayPart && chance(0.4);
        int plainDays = 0;
        if (byWeekNo || chance(freq == "WEEKLY" ? 0.7 : 0.45)) {
            QStringList entries;
            for (int d : distinct(1 + pick(ordinals ? 2 : 4) + (subDaily ? 2 : 0), 7)) {
                QString entry = days[d];
                if (ordinals) {
                    const int n = 1 + pick(yearly && !byMonth ? 30 : 4);
                    entry.prepend(QString::number(chance(0.3) ? -n : n));
                }
                entries << entry;
            }
            if (subDaily) {
                entries[0] = days[date.dayOfWeek() % 7];
                entries[1] = days[next.dayOfWeek() % 7];
            }
            entries.removeDuplicates();
            if (!ordinals) plainDays = static_cast<int>(entries.size());
            parts << "BYDAY=" + entries.join(',');
            dayPart = true;
        }
        // Times: any for the short frequencies; for the long ones one part, so that a window of
        // years stays a few thousand instances.
        const bool oneTimePart = !subDaily && freq != "DAILY";
        bool timePart = false;
        const auto timeChance = [&](double p) { return (!oneTimePart || !timePart) && chance(p) && (timePart = true); };
        if (timeChance(subDaily ? 0.2 : 0.3))
            parts << "BYHOUR=" + values(freq == "HOURLY" ? 1 + pick(8) : 1 + pick(3), 24, 0, time.hour(), false);
        if (freq != "SECONDLY" && timeChance(0.3)) parts << "BYMINUTE=" + values(1 + pick(3), 60, 0, time.minute(), false);
        if (timeChance(freq == "SECONDLY" ? 0.3 : 0.25))
            parts << "BYSECOND=" + values(1 + pick(3), 60, 0, time.second(), false);
        // A position the period's set may lack would leave libical searching for ever: past the
        // first and the last only where a period holds at least two weekdays.
        if (parts.size() > 2 && chance(monthly || yearly ? 0.2 : 0.08)) {
            const int p = plainDays >= 2 && !fewDays && (monthly || yearly) ? 1 + pick(2) : 1;
            parts << QStringLiteral("BYSETPOS=%1").arg(chance(0.5) ? -p : p);
        }
        return {freq, parts.join(';')};
    }
};

// How far a window reaches for each frequency, so that no case lists more than a few thousand.
qint64 reachOf(const QString& frequency) {
    if (frequency == "SECONDLY") return 3600;
    if (frequency == "MINUTELY") return 86400;
    if (frequency == "HOURLY") return 20 * 86400;
    if (frequency == "DAILY") return 300 * 86400LL;
    if (frequency == "WEEKLY") return 500 * 86400LL;
    if (frequency == "MONTHLY") return 800 * 86400LL;
    return 2400 * 86400LL;
}

// A yearly rule with BYMONTHDAY but no BYMONTH, BYWEEKNO or BYYEARDAY stays in the start's month
// for our reader, as for libical; dateutil takes every month. Said outright for dateutil.
QString inStartMonth(const QString& rule, const QDateTime& start) {
    if (!rule.contains("FREQ=YEARLY") || !rule.contains("BYMONTHDAY") ||
        rule.contains(QRegularExpression("BY(MONTH|WEEKNO|YEARDAY)=")))
        return rule;
    return rule + QStringLiteral(";BYMONTH=%1").arg(start.date().month());
}

// The first daylight-saving change in [from, to) whose skipped or repeated wall times hold a time
// of day the rule gives (any, for HOURLY and shorter rules): from there on RFC 5545 §3.3.5 and the
// references part ways.
std::optional<qint64> firstChangeMet(const QTimeZone& zone, const QString& frequency, const QString& rule,
                                     const QDateTime& start, qint64 from, qint64 to) {
    const bool subDaily = frequency == "SECONDLY" || frequency == "MINUTELY" || frequency == "HOURLY";
    const auto listOf = [&](const char* part, int own) {
        const auto match = QRegularExpression(QStringLiteral("%1=([0-9,]+)").arg(part)).match(rule);
        QList<int> values;
        if (!match.hasMatch()) return QList<int>{own};
        for (const QString& v : match.captured(1).split(',')) values << v.toInt();
        return values;
    };
    QList<int> times;
    for (const int h : listOf("BYHOUR", start.time().hour()))
        for (const int m : listOf("BYMINUTE", start.time().minute()))
            for (const int s : listOf("BYSECOND", start.time().second())) times << h * 3600 + m * 60 + s;
    for (const QTimeZone::OffsetData& t :
         zone.transitions(QDateTime::fromSecsSinceEpoch(from, Qt::UTC), QDateTime::fromSecsSinceEpoch(to, Qt::UTC))) {
        const qint64 at = t.atUtc.toSecsSinceEpoch();
        const int after = t.offsetFromUtc;
        const int before = zone.offsetFromUtc(t.atUtc.addSecs(-1));
        if (after == before) continue;
        // From the first instant a skipped or repeated wall time can take.
        const qint64 width = std::abs(after - before);
        if (subDaily) return at - width;
        // Those wall times, as seconds into the day.
        const qint64 lo = CivilDate::floorMod(at + std::min(before, after), 86400);
        for (const int time : times)
            if (CivilDate::floorMod(time - lo, 86400) < width) return at - width;
    }
    return std::nullopt;
}

}  // namespace

TEST(ReferenceDifferential, RulesOfEveryFrequencyAndPartAgainstLibical) {
    SystemZone system("UTC");
    struct Zone {
        const char* tzid;       // as the feed writes it
        const char* reference;  // libical's and QTimeZone's name for it
        bool ownBlock;          // the feed defines it itself
    };
    const Zone zones[] = {{"UTC", "UTC", false},
                          {"America/Sao_Paulo", "America/Sao_Paulo", false},
                          {"America/New_York", "America/New_York", false},
                          {"Australia/Sydney", "Australia/Sydney", false},
                          {"Hora de Berlim", "Europe/Berlin", true}};
    // The feed's own copy of Berlin's zone, as libical writes it (its whole history, by rules
    // and by dates).
    QString berlinBlock = QString::fromUtf8(
        icalcomponent_as_ical_string(icaltimezone_get_component(icaltimezone_get_builtin_timezone("Europe/Berlin"))));
    berlinBlock.replace(QRegularExpression("TZID:[^\r\n]*"), "TZID:Hora de Berlim");
    if (!berlinBlock.endsWith('\n')) berlinBlock += "\r\n";

    // Where libical 3.0 departs from RFC 5545 §3.3.10, the case goes to dateutil instead.
    enum class Departure { negativeMonthDayLimit, setPosition, timeLimits, weeksOfAnotherStart };
    const auto departuresOf = [](const QString& frequency, const QString& rule) {
        std::set<Departure> found;
        const bool subDaily = frequency == "SECONDLY" || frequency == "MINUTELY" || frequency == "HOURLY";
        // BYMONTHDAY=-n or BYYEARDAY=-n as a limit selects no day at all.
        if ((subDaily || frequency == "DAILY") && rule.contains(QRegularExpression("BY(MONTH|YEAR)DAY=[^;]*-")))
            found.insert(Departure::negativeMonthDayLimit);
        // BYSETPOS is ignored outside MONTHLY and YEARLY, and there it picks among days, not
        // among the period's times.
        if (rule.contains("BYSETPOS") &&
            (subDaily || frequency == "DAILY" || frequency == "WEEKLY" ||
             rule.contains(QRegularExpression("BY(HOUR|MINUTE|SECOND)="))))
            found.insert(Departure::setPosition);
        // A time part that limits an HOURLY, MINUTELY or SECONDLY rule makes it ignore INTERVAL,
        // list DTSTART twice or step off the start's second.
        static const std::map<QString, QString> limits{
            {"HOURLY", "BYHOUR="}, {"MINUTELY", "BY(HOUR|MINUTE)="}, {"SECONDLY", "BY(HOUR|MINUTE|SECOND)="}};
        if (subDaily && rule.contains(QRegularExpression(limits.at(frequency)))) found.insert(Departure::timeLimits);
        // It counts a year's weeks from Monday whatever WKST says.
        if (rule.contains("BYWEEKNO") && rule.contains("WKST") && !rule.contains("WKST=MO"))
            found.insert(Departure::weeksOfAnotherStart);
        return found;
    };
    const auto departureName = [](Departure d) {
        switch (d) {
        case Departure::negativeMonthDayLimit: return "a negative BYMONTHDAY or BYYEARDAY limiting DAILY or shorter rules";
        case Departure::setPosition: return "BYSETPOS outside MONTHLY and YEARLY, or beside times";
        case Departure::timeLimits: return "BYHOUR, BYMINUTE or BYSECOND limiting HOURLY or shorter rules";
        case Departure::weeksOfAnotherStart: return "BYWEEKNO with a WKST other than Monday";
        }
        return "";
    };

    struct Case {
        std::string label;
        QString feed;
        QTimeZone zone;
        QString frequency;
        QString rule;
        QDateTime start;
        qint64 from;
        qint64 to;
        Instants libical;
        std::optional<QJsonObject> dateutil;  // asked instead of libical
    };
    std::vector<Case> cases;
    FullRuleGenerator generator(20240705u);
    std::map<QString, int> perFrequency;
    std::set<QString> partsSeen;
    std::map<Departure, int> departures;
    int withRdate = 0;
    for (int i = 0; i < 1400; ++i) {
        const Zone& zone = zones[i % 5];
        const QTimeZone qzone(zone.reference);
        // Any start, then the first one the rule selects.
        static const QTime times[] = {QTime(9, 0), QTime(2, 30), QTime(1, 30), QTime(23, 15), QTime(0, 0),
                                      QTime(13, 47, 12)};
        const QDateTime provisional(QDate(2023, 1, 1).addDays(generator.pick(700)), times[generator.pick(6)], qzone);
        const FullRuleGenerator::Rule rule = generator.next(provisional);
        QDateTime start;
        if (rule.frequency == "WEEKLY" && rule.text.contains("BYSETPOS")) {
            // libical ignores BYSETPOS here, and dateutil's first week would begin at the start:
            // a start on the week's first day is a whole week for dateutil (and an instance or
            // not, alike for all).
            static const QStringList codes{"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
            const auto wkst = QRegularExpression("WKST=(..)").match(rule.text);
            const int weekStart = wkst.hasMatch() ? static_cast<int>(codes.indexOf(wkst.captured(1))) + 1 : 1;
            start = QDateTime(provisional.date().addDays(-((provisional.date().dayOfWeek() - weekStart + 7) % 7)),
                              provisional.time(), qzone);
        } else {
            const auto first = libicalFirst(rule.text, provisional, qzone, zone.reference);
            if (!first) continue;
            start = first->toTimeZone(qzone);
        }
        const qint64 from = start.toSecsSinceEpoch() - 3600;
        const qint64 to = start.toSecsSinceEpoch() + reachOf(rule.frequency);

        QString ruleText = rule.text;
        const int end = generator.pick(5);
        if (end < 2) ruleText += QStringLiteral(";COUNT=%1").arg(1 + generator.pick(60));
        if (end == 2 || end == 3)
            ruleText += ";UNTIL=" + QDateTime::fromSecsSinceEpoch(from + (to - from) * (1 + generator.pick(9)) / 10, Qt::UTC)
                                        .toString("yyyyMMdd'T'HHmmss'Z'");
        const QString tzid = zone.tzid == QLatin1String("UTC") ? QString() : QString(";TZID=") + zone.tzid;
        const auto stamp = [&](const QDateTime& t) {
            return tzid.isEmpty() ? t.toUTC().toString("yyyyMMdd'T'HHmmss'Z'") : wallText(t.toUTC(), qzone);
        };
        QStringList lines{"DTSTART" + tzid + ":" + stamp(start), "RRULE:" + ruleText};
        // In UTC: libical 3.0 reads the wall time of an RDATE with TZID as UTC (the table tests
        // and the dateutil comparison read zoned ones).
        QJsonArray rdates;
        if (generator.chance(0.2)) {
            QStringList extra;
            for (const qint64 at : {start.toSecsSinceEpoch() + (to - from) / 3, start.toSecsSinceEpoch() + (to - from) / 5}) {
                extra << QDateTime::fromSecsSinceEpoch(at, Qt::UTC).toString("yyyyMMdd'T'HHmmss'Z'");
                rdates.append(at);
            }
            lines << "RDATE:" + extra.join(',');
            ++withRdate;
        }
        const QString header = zone.ownBlock ? berlinBlock : QString();
        // An exception on an instance in the middle (found by our reader: the comparison judges it).
        QJsonArray exdates;
        if (generator.chance(0.3))
            if (const Instants plain = ourStarts(feed(vevent("g", lines), header), from, to); !plain.empty()) {
                const QDateTime excluded = QDateTime::fromSecsSinceEpoch(plain[plain.size() / 2], Qt::UTC);
                lines << "EXDATE" + tzid + ":" + stamp(excluded.toTimeZone(qzone));
                exdates.append(excluded.toSecsSinceEpoch());
            }
        Case c{std::string(zone.tzid) + " DTSTART:" + stamp(start).toStdString() + " " + ruleText.toStdString(),
               feed(vevent("g", lines), header), qzone, rule.frequency, ruleText, start, from, to, {}, std::nullopt};
        const std::set<Departure> found = departuresOf(rule.frequency, ruleText);
        for (const Departure d : found) ++departures[d];
        if (found.empty())
            c.libical = libicalEvent(c.feed, from, to);
        else
            c.dateutil = QJsonObject{{"zone", zone.reference},
                                     {"dtstart", start.toString("yyyyMMdd'T'HHmmss")},
                                     {"rule", inStartMonth(ruleText, start)},
                                     {"exdates", exdates},
                                     {"rdates", rdates},
                                     {"from", from},
                                     {"to", to}};
        cases.push_back(std::move(c));
        ++perFrequency[rule.frequency];
        for (const QString& part : ruleText.split(';')) partsSeen.insert(part.section('=', 0, 0));
    }

    std::vector<QJsonObject> questions;
    for (const Case& c : cases)
        if (c.dateutil) questions.push_back(*c.dateutil);
    const std::vector<Instants> answers = dateutilStarts(questions);
    ASSERT_EQ(answers.size(), questions.size());

    int instances = 0;
    int atChanges = 0;
    int againstLibical = 0;
    std::size_t answer = 0;
    for (const Case& c : cases) {
        const Instants& expected = c.dateutil ? answers[answer++] : c.libical;
        if (!c.dateutil) ++againstLibical;
        instances += static_cast<int>(expected.size());
        const Instants ours = ourStarts(c.feed, c.from, c.to);
        if (ours == expected) continue;
        // Where a wall time falls in a gap or an overlap, libical departs from RFC 5545 §3.3.5 (it
        // takes the later of a repeated time, and a rule that met a gap, even on a day it did not
        // select, stays an hour late), and dateutil counts a skipped time and the one it moves
        // onto twice: the lists must agree up to the first such change.
        const auto cut = firstChangeMet(c.zone, c.frequency, c.rule, c.start, c.from, c.to);
        const auto before = [&cut](const Instants& list) {
            Instants kept;
            for (const qint64 t : list)
                if (t < *cut) kept.push_back(t);
            return kept;
        };
        if (cut && before(ours) == before(expected)) {
            ++atChanges;
            continue;
        }
        EXPECT_EQ(render(ours), render(expected)) << c.label << (c.dateutil ? " (against dateutil)" : "");
    }
    for (const char* frequency : {"SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"})
        EXPECT_GT(perFrequency[frequency], 100) << frequency;
    for (const char* part : {"INTERVAL", "COUNT", "UNTIL", "WKST", "BYMONTH", "BYWEEKNO", "BYYEARDAY", "BYMONTHDAY",
                             "BYDAY", "BYHOUR", "BYMINUTE", "BYSECOND", "BYSETPOS"})
        EXPECT_TRUE(partsSeen.count(part)) << part;
    EXPECT_GT(againstLibical, static_cast<int>(cases.size()) * 2 / 3);
    for (const auto& [d, n] : departures) EXPECT_GT(n, 2) << departureName(d);
    EXPECT_GT(instances, 50000);
    EXPECT_GT(withRdate, 100);
    std::printf("%zu rules compared, %d with libical, %d instances; %d agree up to a daylight-saving gap or overlap\n",
                cases.size(), againstLibical, instances, atChanges);
    for (const auto& [d, n] : departures) std::printf("against dateutil, %s: %d rules\n", departureName(d), n);
}

TEST(ReferenceDifferential, TheCalendarsPythonIcalendarShipsAgainstLibical) {
    const QDir folder(QStringLiteral("/usr/lib/python3/dist-packages/icalendar/tests"));
    const QStringList files = folder.entryList({"*.ics"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 10) << "python3-icalendar's sample calendars are missing";
    int events = 0;
    int rules = 0;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // In UTC, as libical reads floating times; zones the file names only through its own
        // VTIMEZONE ("custom_America/New_York") come from that block, whatever the system's zone.
        SystemZone system("UTC");
        const qint64 from = utc(1990, 1, 1).toSecsSinceEpoch();
        const qint64 to = utc(2030, 1, 1).toSecsSinceEpoch();
        const Instants ours = ourStarts(text, from, to);
        EXPECT_EQ(render(ours), render(libicalStarts(text, from, to))) << name.toStdString();
        events += static_cast<int>(ours.size());

        // The daylight-saving rules of the file's VTIMEZONE blocks, as floating series of their own.
        static const QRegularExpression block("BEGIN:(?:STANDARD|DAYLIGHT)\\r?\\n(.*?)END:(?:STANDARD|DAYLIGHT)",
                                              QRegularExpression::DotMatchesEverythingOption);
        auto it = block.globalMatch(text);
        int n = 0;
        while (it.hasNext()) {
            const QString body = it.next().captured(1);
            QString start;
            QString rule;
            for (const QString& line : body.split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts)) {
                if (line.startsWith("DTSTART:")) start = line;
                if (line.startsWith("RRULE:")) rule = line;
            }
            if (start.isEmpty() || rule.isEmpty()) continue;
            SystemZone utcZone("UTC");
            const QString synthetic = feed(vevent(QStringLiteral("tz-%1").arg(n++), {start, rule}));
            const qint64 ruleFrom = utc(1960, 1, 1).toSecsSinceEpoch();
            const qint64 ruleTo = utc(2040, 1, 1).toSecsSinceEpoch();
            EXPECT_EQ(render(ourStarts(synthetic, ruleFrom, ruleTo)), render(libicalStarts(synthetic, ruleFrom, ruleTo)))
                << name.toStdString() << " " << rule.toStdString();
            ++rules;
        }
    }
    EXPECT_GT(events, 100);
    EXPECT_GT(rules, 10);
    std::printf("%lld files, %d occurrences, %d zone rules compared\n", static_cast<long long>(files.size()), events,
                rules);
}
