#pragma once

// Clock times and dates as the locale writes them (its own field order, words and 12/24-hour
// habit), never with a fixed pattern; the panel's own locale unless another is given. Each is
// shown in the date's own time zone.

#include "core/support/AppLocale.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace velto::ClockText {

// Hour and minute, with the day-period marker where the locale uses a 12-hour clock.
QString hourMinute(const QDateTime& at, const QLocale& locale = appLocale());
// Weekday, day and month, all in full ("quinta-feira, 1 de janeiro").
QString weekdayDayMonth(const QDateTime& at, const QLocale& locale = appLocale());
// The locale's short time style, without the date.
QString shortTime(const QDateTime& at, const QLocale& locale = appLocale());

// The locale's best pattern for a set of date fields (an ICU skeleton: "MMMMy" gives
// "janeiro de 2026", "EEEd" gives "seg., 5").
QString withSkeleton(const char* skeleton, const QDateTime& at, const QLocale& locale = appLocale());

// The locale's abbreviated date ("5 de jan. de 2026"), and the same with its short time.
QString abbreviatedDate(const QDateTime& at, const QLocale& locale = appLocale());
QString abbreviatedDateShortTime(const QDateTime& at, const QLocale& locale = appLocale());

}  // namespace velto::ClockText
