#pragma once

// A moment told relative to now in the user's language, in one of two styles: numeric with
// narrow unit names ("há 5 min.", "há 2 h", "em 3 dias"), the way the desktop's own relative
// dates read, or named with the unit names written out ("agora", "há 5 minutos", "ontem").
//
//   label->setText(relativeTimeText(event.date, clock.now(), appLocale()));
//   label->setText(relativeTimeText(note.updated, clock.now(), appLocale(), RelativeStyle::named));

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

enum class RelativeStyle {
    numericNarrow,  // "há 1 dia", "há 5 min."
    named,          // "ontem", "há 5 minutos": a word where the language has one, units written out
};

// The span in `locale`'s words.
QString relativeTimeText(const RelativeSpan& span, const QLocale& locale,
                         RelativeStyle style = RelativeStyle::numericNarrow);
inline QString relativeTimeText(const QDateTime& date, const QDateTime& now, const QLocale& locale,
                                RelativeStyle style = RelativeStyle::numericNarrow) {
    return relativeTimeText(relativeSpan(date, now), locale, style);
}

}  // namespace velto::kit
