#pragma once

// The meeting self-checks. So far the iCal feed probe: one feed address checked end to end with
// the pieces the calendar uses for subscribed feeds (address rule, download, reader).

#include "core/support/Clock.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

namespace velto {

struct ICSOccurrence;

namespace MeetingProbe {

// Starts the feed probe on the event loop and returns at once. It downloads the feed at `url`
// (as typed), lists its occurrences of the next 120 days and writes the report to `output`;
// `finished` then gets the exit status: 0 when the report was written, 1 when it could not be.
// Creates no folder and reads no key; the address is never logged.
void runICS(const QString& url, const QString& output, std::function<void(int)> finished,
            Clock& clock = Clock::system());

// One listed occurrence: "  5 de jan. de 2026 09:00  Título", or its date and "(dia inteiro)".
QString occurrenceLine(const ICSOccurrence& occurrence, const QLocale& locale = QLocale());

}  // namespace MeetingProbe

}  // namespace velto
