#include "app/MeetingProbe.h"

#include "app/ProbeSwitches.h"
#include "core/calendar/CalendarSubscription.h"
#include "core/calendar/ICSParser.h"
#include "system/calendar/CalendarService.h"
#include "ui/views/ClockText.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace velto::MeetingProbe {

namespace {

constexpr qint64 kWindowSeconds = 120LL * 86400;
constexpr int kListed = 8;

// User-perceived characters: CR LF is one, so is a letter with its marks.
qsizetype graphemes(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

void finish(const QStringList& lines, const QString& output, const std::function<void(int)>& finished) {
    QString error;
    const bool written = writeProbeReport(lines, output, &error);
    if (!written)
        std::fprintf(stderr, "Velto Deck: não foi possível gravar o relatório %s: %s\n", qUtf8Printable(output),
                     qUtf8Printable(error));
    if (finished) finished(written ? 0 : 1);
}

}  // namespace

QString occurrenceLine(const ICSOccurrence& occurrence, const QLocale& locale) {
    const QDateTime local = occurrence.start.toLocalTime();
    const QString date = occurrence.isAllDay ? ClockText::abbreviatedDate(local, locale)
                                             : ClockText::abbreviatedDateShortTime(local, locale);
    return QStringLiteral("  %1 %2 %3")
        .arg(date, occurrence.isAllDay ? QStringLiteral("(dia inteiro)") : QString(), occurrence.title);
}

void runICS(const QString& url, const QString& output, std::function<void(int)> finished, Clock& clock) {
    QTimer::singleShot(0, qApp, [url, output, finished = std::move(finished), &clock] {
        const auto address = CalendarSubscription::normalizedURL(url);
        if (!address) {
            finish({QStringLiteral("erro: ") + description(CalendarService::SubscriptionError::invalidURL)}, output,
                   finished);
            return;
        }
        const double started = clock.elapsed();
        CalendarService::download(*address, nullptr, [=, &clock](CalendarService::DownloadResult result) {
            if (!result) {
                finish({QStringLiteral("erro: ") + result.error().description}, output, finished);
                return;
            }
            const auto milliseconds = static_cast<qint64>(std::trunc((clock.elapsed() - started) * 1000));
            const QString& text = *result;
            QStringList lines;
            lines << QStringLiteral("baixado: %1 caracteres em %2 ms; nome: %3")
                         .arg(graphemes(text))
                         .arg(milliseconds)
                         .arg(ICSParser::calendarName(text).value_or(QStringLiteral("—")));
            const QDateTime from = clock.now();
            const QDateTime to = clock.now().addSecs(kWindowSeconds);
            const QList<ICSOccurrence> occurrences = ICSParser::occurrences(text, from, to);
            lines << QStringLiteral("ocorrências em 120 dias: %1").arg(occurrences.size());
            for (qsizetype i = 0; i < std::min<qsizetype>(occurrences.size(), kListed); ++i)
                lines << occurrenceLine(occurrences[i]);
            finish(lines, output, finished);
        }, clock);
    });
}

}  // namespace velto::MeetingProbe
