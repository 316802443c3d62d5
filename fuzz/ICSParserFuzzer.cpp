// libFuzzer target over the iCalendar reader: every input is read as a feed and listed for a
// window, and what the reader returns must keep its promises. Built and run by scripts/fuzz-ics.

#include "core/calendar/ICSParser.h"
#include "core/calendar/MeetingLink.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace velto;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // All-day events and floating times use the system zone: one with daylight saving.
    setenv("TZ", "Europe/Berlin", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QDateTime from(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to = from.addSecs(120LL * 86400);

    const ICSParser::Feed feed = ICSParser::parse(text);
    const QList<ICSOccurrence> listed = ICSParser::occurrences(feed, from, to);
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const ICSOccurrence& o = listed[i];
        // Inside the window, sorted by start.
        if (!(o.end > from && o.start < to)) std::abort();
        if (i > 0 && listed[i - 1].start > o.start) std::abort();
        if (o.title.isEmpty()) std::abort();
        (void)MeetingLinks::first({o.url, o.location, o.notes});
    }
    // The single-value readers on the raw input as well.
    const QString head = text.left(200);
    (void)ICSParser::timeZone(head);
    (void)ICSParser::parseDuration(head);
    (void)ICSParser::expand(head, from, QTimeZone("America/New_York"), from, to);
    return 0;
}
