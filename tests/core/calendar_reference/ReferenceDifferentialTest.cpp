// Our reader against references on the same input: generated rules in three zones across both
// daylight-saving changes against python3-dateutil, and the calendars python3-icalendar ships
// against libical. Where the reader departs
// from RFC 5545 on purpose, the case is adjusted for the reference and counted under the
// departure's name.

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

#include <map>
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
        const char* uid = icalcomponent_get_uid(e);
        if (!uid) continue;
        if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) {
            replaced.insert({uid, toUnix(icalcomponent_get_recurrenceid(e))});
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
        const std::string uid = icalcomponent_get_uid(e);
        for (const qint64 s : starts)
            if (!replaced.count({uid, s})) out.push_back(s);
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
enum class Departure { dailyIgnoresByDay, weeksStartOnMonday, rdateIgnored, setPositionTwice, untilAsDate };
const char* name(Departure d) {
    switch (d) {
    case Departure::dailyIgnoresByDay: return "DAILY ignores BYDAY";
    case Departure::weeksStartOnMonday: return "weeks start on Monday whatever WKST";
    case Departure::rdateIgnored: return "RDATE ignored";
    case Departure::setPositionTwice: return "a BYSETPOS named twice";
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

class RuleGenerator {
public:
    explicit RuleGenerator(unsigned seed) : m_random(seed) {}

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
            // Our reader lists every day of a DAILY rule whatever BYDAY says.
            ours << "BYDAY=MO,WE,FR";
            g.departures.insert(Departure::dailyIgnoresByDay);
        } else if (freq == "WEEKLY" && chance(0.6)) {
            QStringList list;
            for (int d : distinct(1 + pick(4), 7)) list << days[d];
            both("BYDAY=" + list.join(','));
            byDay = true;
            if (interval > 1 && list.size() > 1 && chance(0.4)) {
                ours << "WKST=SU";
                reference << "WKST=MO";
                g.departures.insert(Departure::weeksStartOnMonday);
            }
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
            if (chance(0.25)) {
                ours << QStringLiteral("BYSETPOS=%1,%1").arg(p);
                reference << QStringLiteral("BYSETPOS=%1").arg(p);
                g.departures.insert(Departure::setPositionTwice);
            } else {
                both(QStringLiteral("BYSETPOS=%1").arg(p));
            }
        }
        const double end = m_uniform(m_random);
        m_untilDays = -1;
        if (end < 0.35) {
            const int count = 1 + pick(40);
            ours << QStringLiteral("COUNT=%1").arg(count);
            // Both copies of a position named twice count: half as many distinct instances.
            reference << QStringLiteral("COUNT=%1")
                             .arg(g.departures.count(Departure::setPositionTwice) ? (count + 1) / 2 : count);
        } else if (end < 0.6) {
            m_untilDays = 30 + pick(500);
            m_untilAsDate = chance(0.3);
        }
        g.ours = ours.join(';');
        g.reference = reference.join(';');
        return g;
    }

    int pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    bool chance(double p) { return m_uniform(m_random) < p; }
    int untilDays() const { return m_untilDays; }
    bool untilAsDate() const { return m_untilAsDate; }

private:
    std::vector<int> distinct(int count, int range) {
        std::vector<int> all(range);
        std::iota(all.begin(), all.end(), 0);
        std::shuffle(all.begin(), all.end(), m_random);
        all.resize(std::min(count, range));
        std::sort(all.begin(), all.end());
        return all;
    }

    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
    int m_untilDays = -1;
    bool m_untilAsDate = false;
};

QString wallText(const QDateTime& utcTime, const QTimeZone& zone) {
    return utcTime.toTimeZone(zone).toString("yyyyMMdd'T'HHmmss");
}

}  // namespace

TEST(ReferenceDifferential, GeneratedRulesAcrossDaylightSaving) {
    SystemZone system("UTC");
    struct Case {
        std::string label;
        QString ours;  // the feed our reader gets
        QJsonObject reference;
        bool deduplicate = false;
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
            if (generator.chance(0.1)) {
                const QDateTime extra(startDate.addDays(3), QTime(12, 0), zone);
                lines << "RDATE;TZID=" + QString(zoneId) + ":" + wallText(extra.toUTC(), zone);
                rule.departures.insert(Departure::rdateIgnored);
            }
            // Windows of a year and a half, so that both changes fall inside.
            const qint64 first = QDateTime(startDate, time, zone).toSecsSinceEpoch();
            const qint64 from = first + 86400LL * (generator.pick(120) - 60);
            const qint64 to = first + 86400LL * 550;
            for (const Departure d : rule.departures) ++departures[d];
            cases.push_back({std::string(zoneId) + " DTSTART:" + dtstart.toStdString() + " RRULE:" + oursRule.toStdString(),
                             feed(vevent("e", lines)),
                             QJsonObject{{"zone", zoneId}, {"dtstart", dtstart}, {"rule", referenceRule},
                                         {"exdates", exdates}, {"from", from}, {"to", to}},
                             rule.departures.count(Departure::setPositionTwice) > 0});
        }
    }

    // dateutil answers every case in one run.
    QProcess reference;
    reference.start("python3", {sourceDir() + "/tests/core/calendar_reference/rrule_reference.py"});
    ASSERT_TRUE(reference.waitForStarted());
    QByteArray input;
    for (const Case& c : cases) input += QJsonDocument(c.reference).toJson(QJsonDocument::Compact) + "\n";
    reference.write(input);
    reference.closeWriteChannel();
    ASSERT_TRUE(reference.waitForFinished(120000));
    ASSERT_EQ(reference.exitCode(), 0) << reference.readAllStandardError().toStdString();
    const QList<QByteArray> answers = reference.readAllStandardOutput().split('\n');
    ASSERT_GE(answers.size(), static_cast<qsizetype>(cases.size()));

    int instances = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Instants expected;
        for (const QJsonValue v : QJsonDocument::fromJson(answers[static_cast<qsizetype>(i)]).array())
            expected.push_back(static_cast<qint64>(v.toDouble()));
        const qint64 from = c.reference["from"].toInteger();
        const qint64 to = c.reference["to"].toInteger();
        Instants ours = ourStarts(c.ours, from, to);
        if (c.deduplicate) ours.erase(std::unique(ours.begin(), ours.end()), ours.end());
        instances += static_cast<int>(expected.size());
        EXPECT_EQ(render(ours), render(expected)) << c.label;
    }
    EXPECT_GT(instances, 10000);
    for (const Departure d : {Departure::dailyIgnoresByDay, Departure::weeksStartOnMonday, Departure::rdateIgnored,
                              Departure::setPositionTwice, Departure::untilAsDate}) {
        EXPECT_GT(departures[d], 0) << name(d);
        std::printf("%s: %d cases\n", name(d), departures[d]);
    }
    std::printf("%zu rules compared with dateutil, %d instances\n", cases.size(), instances);
}

TEST(ReferenceDifferential, TheCalendarsPythonIcalendarShipsAgainstLibical) {
    const QDir folder(QStringLiteral("/usr/lib/python3/dist-packages/icalendar/tests"));
    const QStringList files = folder.entryList({"*.ics"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 10) << "python3-icalendar's sample calendars are missing";
    static const QRegularExpression customZone("TZID=\"?custom_([A-Za-z_]+/[A-Za-z_]+)");
    int events = 0;
    int rules = 0;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Zones the file names only through its own VTIMEZONE ("custom_America/New_York") are
        // read in the system zone: run the file in that zone, as libical reads the VTIMEZONE.
        const auto custom = customZone.match(text);
        SystemZone system(custom.hasMatch() ? custom.captured(1).toUtf8().constData() : "UTC");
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
