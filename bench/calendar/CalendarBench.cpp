// The calendar service over one large iCal feed beside calcurse, the terminal calendar, on the same
// file in one run (goal: no slower than calcurse):
// - taking the feed in: the service's add (the text tested, named and parsed once, then the
//   fifteen days of `upcoming` listed) against `calcurse -i` into an empty folder;
// - listing: the twelve 42-day windows of the month grid, January to December, each asked for the
//   first time, against twelve `calcurse -Q --from … --days 42`.
// Then, ours only: the same twelve windows asked again, answered from the occurrence cache.
//
// Usage: bench_calendar <scratch folder> [events]

#include "../BenchTiming.h"

#include "platform/memory/MemoryCalendarStore.h"
#include "system/calendar/CalendarService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QTimer>

#include <cstdio>

using namespace velto;

namespace {

constexpr int kRuns = 9;
constexpr int kSeries = 150;

const char* const kTitles[] = {"Reunião de equipe", "Revisão do projeto", "Almoço com cliente", "Planejamento",
                               "Entrevista", "Apresentação", "Treinamento", "Consulta", "Retrospectiva", "Café"};
const char* const kDays[] = {"MO", "TU", "WE", "TH", "FR"};

QString stamp(const QDateTime& at) { return at.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); }

// Single events spread over 2026 in working hours, and weekly series with a weekday rule, some
// ending by count; every event has a location and a description to read past.
QString feedText(int events) {
    QRandomGenerator random(2026);
    QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velto//Bench//PT\r\n"
                                  "X-WR-CALNAME:Equipe\r\n");
    const QDateTime yearStart(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    auto event = [&](const QString& uid, const QDateTime& start, int minutes, const QString& extra) {
        text += QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nSUMMARY:%2 %3\r\nDTSTART:%4\r\nDTEND:%5\r\n"
                               "LOCATION:Sala %6\r\nDESCRIPTION:Pauta da reunião número %3\\, ver documento.\r\n%7"
                               "END:VEVENT\r\n")
                    .arg(uid, QString::fromUtf8(kTitles[random.bounded(int(std::size(kTitles)))]),
                         QString::number(random.bounded(1000)), stamp(start), stamp(start.addSecs(60 * minutes)),
                         QString::number(random.bounded(1, 30)), extra);
    };
    for (int i = 0; i < events; ++i) {
        const QDateTime start = yearStart.addDays(random.bounded(365)).addSecs(3600 * random.bounded(8, 19) +
                                                                              1800 * random.bounded(2));
        event(QStringLiteral("single-%1@bench").arg(i), start, 30 * random.bounded(1, 5), QString());
    }
    for (int i = 0; i < kSeries; ++i) {
        // The first occurrence falls on the rule's weekday (calcurse refuses a series that does not).
        const int weekday = random.bounded(5);  // Monday to Friday
        QDate day = yearStart.date().addDays(random.bounded(60));
        while (day.dayOfWeek() != weekday + 1) day = day.addDays(1);
        const QDateTime start(day, QTime(random.bounded(8, 19), 0), Qt::UTC);
        const QString rule = QStringLiteral("RRULE:FREQ=WEEKLY;BYDAY=%1%2\r\n")
                                 .arg(QString::fromUtf8(kDays[weekday]),
                                      i % 3 == 0 ? QStringLiteral(";COUNT=20") : QString());
        event(QStringLiteral("series-%1@bench").arg(i), start, 30, rule);
    }
    return text + QStringLiteral("END:VCALENDAR\r\n");
}

// The month grid's window of each month of 2026: six weeks from the Sunday on or before the 1st.
std::vector<QDate> gridStarts() {
    std::vector<QDate> starts;
    for (int month = 1; month <= 12; ++month) {
        const QDate first(2026, month, 1);
        starts.push_back(first.addDays(-(first.dayOfWeek() % 7)));
    }
    return starts;
}

struct Ours {
    QString text;
    ManualClock clock{QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC)};
    MemoryCalendarStore store;
    std::unique_ptr<CalendarService> service;
    qint64 listed = 0;

    // A fresh service (no list file) given the feed by its address, as the connection window does.
    void takeIn() {
        service = std::make_unique<CalendarService>(
            store, std::nullopt,
            [this](const QUrl&, QObject* context, std::function<void(CalendarService::DownloadResult)> done) {
                QTimer::singleShot(0, context, [this, done = std::move(done)] { done(text); });
            },
            clock);
        bool added = false;
        service->addSubscription(QStringLiteral("https://agenda.example.com/equipe.ics"), QString(),
                                 [&](CalendarService::AddResult r) {
                                     if (!r) {
                                         std::fprintf(stderr, "add failed: %s\n", qPrintable(r.error()));
                                         std::exit(1);
                                     }
                                     added = true;
                                 });
        while (!added) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void list() {
        listed = 0;
        for (const QDate& start : gridStarts())
            listed += service->events(start.startOfDay(), start.addDays(42).startOfDay()).size();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_calendar <scratch folder> [events]\n");
        return 2;
    }
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    const int events = argc > 2 ? std::atoi(argv[2]) : 5000;

    Ours ours;
    ours.text = feedText(events);
    const QString feedPath = scratch + QStringLiteral("/equipe.ics");
    QFile file(feedPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(ours.text.toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(feedPath));
        return 1;
    }
    file.close();
    const QString calcurseDir = scratch + QStringLiteral("/calcurse");
    auto freshCalcurse = [&] {
        QDir(calcurseDir).removeRecursively();
        QDir().mkpath(calcurseDir);
    };
    auto calcurseImport = [&] { bench::runTool("calcurse", {"-D", calcurseDir, "-q", "-i", feedPath}); };
    auto calcurseList = [&] {
        for (const QDate& start : gridStarts())
            bench::runTool("calcurse", {"-D", calcurseDir, "--input-datefmt", "4", "-Q", "--from",
                                        start.toString(Qt::ISODate), "--days", "42"});
    };

    std::printf("Feed: %d single events and %d weekly series, %lld bytes; TZ=%s\n", events, kSeries,
                static_cast<long long>(ours.text.toUtf8().size()), qgetenv("TZ").constData());
    const auto [takeOurs, takeTheirs] = bench::medians(kRuns, [&] { ours.takeIn(); }, calcurseImport, freshCalcurse);
    bench::report("taking the feed in (add, parse, 15 days)", takeOurs, takeTheirs, "calcurse -i", 1.0);

    const auto [listOurs, listTheirs] = bench::medians(
        kRuns, [&] { ours.list(); }, calcurseList, [&] { ours.takeIn(); });
    bench::report("12 month-grid windows, first asked", listOurs, listTheirs, "calcurse -Q x12", 1.0);
    std::printf("  %lld entries listed in the twelve windows\n", static_cast<long long>(ours.listed));

    ours.takeIn();
    ours.list();
    std::vector<double> warm;
    for (int i = 0; i < kRuns; ++i) warm.push_back(bench::seconds([&] { ours.list(); }));
    std::sort(warm.begin(), warm.end());
    std::printf("12 windows asked again (occurrence cache): velto %.6f s\n", warm[warm.size() / 2]);
    return 0;
}
