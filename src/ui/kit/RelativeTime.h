#pragma once

// A moment told relative to now in the user's language, numeric with narrow unit names
// ("há 5 min.", "há 2 h", "em 3 dias"), the way the desktop's own relative dates read.
//
//   label->setText(relativeTimeText(event.date, clock.now(), QLocale()));

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstdint>

namespace velto::kit {

enum class RelativeUnit { year, month, week, day, hour, minute, second };

// The largest calendar unit in which `date` lies at least one whole unit from `now`, with the
// whole count of it: negative in the past, positive in the future. Under a second it is
// 0 seconds, counted as past unless `date` is later than `now`.
struct RelativeSpan {
    RelativeUnit unit = RelativeUnit::second;
    std::int64_t value = 0;
    bool isFuture = false;
    bool operator==(const RelativeSpan&) const = default;
};

RelativeSpan relativeSpan(const QDateTime& date, const QDateTime& now);

// How a span is told: numeric with narrow units ("há 5 min."), or in words where the language has
// them ("ontem", "agora") and otherwise with wide units ("há 3 minutos").
enum class RelativeStyle { narrowNumeric, wideNamed };

// The span in `locale`'s words.
QString relativeTimeText(const RelativeSpan& span, const QLocale& locale,
                         RelativeStyle style = RelativeStyle::narrowNumeric);
inline QString relativeTimeText(const QDateTime& date, const QDateTime& now, const QLocale& locale,
                                RelativeStyle style = RelativeStyle::narrowNumeric) {
    return relativeTimeText(relativeSpan(date, now), locale, style);
}

}  // namespace velto::kit
