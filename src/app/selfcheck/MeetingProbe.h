#pragma once

// The meeting self-checks: one iCal feed address checked end to end with the pieces the calendar
// uses for subscribed feeds (address rule, download, reader), and what the web-meeting support sees
// in the running browsers.

#include "core/support/AppLocale.h"
#include "app/PlatformServices.h"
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
void runICS(const QString& url, const QString& output, std::function<void(int)> finished, Clock& clock);

// Starts the web-meeting probe and returns at once: the accessibility answer, each running browser's
// windows and the meeting each title shows, the share-screen button in the browser in front (else
// the table's last browser), pressed once with `press`, and who records sound and whether a camera
// is on. Uses the platform's accessibility, windows, installed applications, made-up input and
// capture use; `finished` gets 0, or 1 when the report could not be written.
void run(PlatformServices& platform, Clock& clock, const QString& output, bool press,
         std::function<void(int)> finished);

// The labels of a meeting's share-screen button, in the order they are tried.
const QStringList& shareLabels();

// One listed occurrence: "  5 de jan. de 2026 09:00  Título", or its date and "(dia inteiro)".
QString occurrenceLine(const ICSOccurrence& occurrence, const QLocale& locale = appLocale());

}  // namespace MeetingProbe

}  // namespace velto
