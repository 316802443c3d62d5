// Reading and expanding the same generated feeds with ICSParser and with libical, side by side:
// 5,000 events (mixed rules, EXDATEs, overrides) over a 120-day window, and one yearly rule of
// every Monday with COUNT=100000 that began decades ago. Prints our time over libical's.

#include "core/calendar/ICSParser.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

using namespace velto;

namespace {

const QDateTime kFrom(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
const QDateTime kTo = kFrom.addSecs(120LL * 86400);

QString stamp(const QDateTime& t, const QTimeZone& zone) { return t.toTimeZone(zone).toString("yyyyMMdd'T'HHmmss"); }

// 5,000 events around the window: a third single, the rest recurring with every frequency,
// counts, ends, weekdays, month days, set positions, exceptions, and one override in ten.
QByteArray mixedFeed() {
    std::mt19937 random(5000);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static const char* zones[] = {"America/New_York", "Europe/Berlin", "Australia/Sydney", "America/Sao_Paulo",
                                  "Asia/Tokyo"};
    static const char* rules[] = {
        "FREQ=DAILY",
        "FREQ=DAILY;INTERVAL=2;COUNT=200",
        "FREQ=WEEKLY;BYDAY=MO,WE,FR",
        "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH",
        "FREQ=WEEKLY;COUNT=150",
        "FREQ=MONTHLY;BYDAY=-1FR",
        "FREQ=MONTHLY;BYMONTHDAY=1,15",
        "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
        "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU",
        "FREQ=YEARLY",
    };
    QString text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velto Deck bench//EN\r\nX-WR-CALNAME:Bench\r\n";
    for (int i = 0; i < 5000; ++i) {
        const QTimeZone zone(zones[pick(5)]);
        const QDateTime start =
            QDateTime(kFrom.date().addDays(pick(1000) - 800), QTime(7 + pick(12), pick(4) * 15), zone);
        const QString uid = QStringLiteral("event-%1@bench.example").arg(i);
        const QString tzid = QString::fromUtf8(zone.id());
        text += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20250101T000000Z\r\n";
        text += QStringLiteral("SUMMARY:Reunião %1\r\nLOCATION:Sala %2\r\n").arg(i).arg(pick(30));
        text += "DTSTART;TZID=" + tzid + ":" + stamp(start, zone) + "\r\n";
        text += "DTEND;TZID=" + tzid + ":" + stamp(start.addSecs(1800 + 900 * pick(4)), zone) + "\r\n";
        const bool recurring = pick(3) != 0;
        if (recurring) {
            QString rule = rules[pick(10)];
            if (pick(4) == 0 && !rule.contains("COUNT"))
                rule += ";UNTIL=" + kFrom.addDays(pick(200)).toString("yyyyMMdd'T'HHmmss'Z'");
            text += "RRULE:" + rule + "\r\n";
            for (int e = pick(3); e > 0; --e)
                text += "EXDATE;TZID=" + tzid + ":" + stamp(start.addDays(7 * (1 + pick(100))), zone) + "\r\n";
        }
        text += "END:VEVENT\r\n";
        if (recurring && pick(10) == 0) {
            const QDateTime moved = start.addDays(7 * (1 + pick(100)));
            text += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nRECURRENCE-ID;TZID=" + tzid + ":" + stamp(moved, zone) +
                    "\r\nDTSTART;TZID=" + tzid + ":" + stamp(moved.addSecs(3600), zone) + "\r\nDTEND;TZID=" + tzid +
                    ":" + stamp(moved.addSecs(5400), zone) + "\r\nSUMMARY:Movida\r\nEND:VEVENT\r\n";
        }
    }
    text += "END:VCALENDAR\r\n";
    return text.toUtf8();
}

QByteArray mondaysFeed() {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:mondays@bench.example\r\nSUMMARY:Segunda\r\n"
           "DTSTART;TZID=America/New_York:19700105T090000\r\nDTEND;TZID=America/New_York:19700105T100000\r\n"
           "RRULE:FREQ=YEARLY;BYDAY=MO;COUNT=100000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

const QByteArray& feed(int which) {
    static const QByteArray mixed = mixedFeed();
    static const QByteArray mondays = mondaysFeed();
    return which == 0 ? mixed : mondays;
}

void ours(benchmark::State& state) {
    const QByteArray& bytes = feed(static_cast<int>(state.range(0)));
    std::size_t count = 0;
    for (auto _ : state) {
        const QList<ICSOccurrence> listed = ICSParser::occurrences(QString::fromUtf8(bytes), kFrom, kTo);
        count = static_cast<std::size_t>(listed.size());
        benchmark::DoNotOptimize(listed.data());
    }
    state.counters["occurrences"] = static_cast<double>(count);
}

void countSpan(icalcomponent*, icaltime_span* span, void* data) {
    auto* count = static_cast<std::size_t*>(data);
    if (span->start < kTo.toSecsSinceEpoch()) ++*count;
}

void libical(benchmark::State& state) {
    const QByteArray& bytes = feed(static_cast<int>(state.range(0)));
    const icaltimezone* utc = icaltimezone_get_utc_timezone();
    const icaltimetype from = icaltime_from_timet_with_zone(kFrom.toSecsSinceEpoch(), 0, utc);
    const icaltimetype to = icaltime_from_timet_with_zone(kTo.toSecsSinceEpoch(), 0, utc);
    std::size_t count = 0;
    for (auto _ : state) {
        count = 0;
        icalcomponent* calendar = icalparser_parse_string(bytes.constData());
        for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            icalcomponent_foreach_recurrence(e, from, to, countSpan, &count);
        icalcomponent_free(calendar);
    }
    state.counters["occurrences"] = static_cast<double>(count);
}

BENCHMARK(ours)->Name("ICSParser/5000-events")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(libical)->Name("libical/5000-events")->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(ours)->Name("ICSParser/yearly-mondays-count-100000")->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(libical)->Name("libical/yearly-mondays-count-100000")->Arg(1)->Unit(benchmark::kMicrosecond);

// Keeps each run's time so that the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("TZ", "America/New_York", 1);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* name : {"5000-events", "yearly-mondays-count-100000"}) {
        const auto ours = reporter.times.find(std::string("ICSParser/") + name);
        const auto theirs = reporter.times.find(std::string("libical/") + name);
        if (ours != reporter.times.end() && theirs != reporter.times.end() && theirs->second > 0)
            std::printf("%s: ICSParser time / libical time = %.2f (goal <= 1.00)\n", name,
                        ours->second / theirs->second);
    std::fflush(stdout);
    }
    benchmark::Shutdown();
    return 0;
}
