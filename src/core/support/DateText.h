#pragma once

// Dates and times written the way a locale writes them (ICU's patterns and styles), in a given
// time zone.
//
//   DateText::skeleton(start, "EEEEdMMMM", QLocale("pt_BR"), zone)   // "quinta-feira, 1 de janeiro"
//   DateText::styled(due, DateText::Style::medium, DateText::Style::shortStyle, locale, zone)

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace velto::DateText {

enum class Style { none, shortStyle, medium, longStyle, full };

// The locale's best pattern for the skeleton's fields.
QString skeleton(const QDateTime& when, const QString& skeleton, const QLocale& locale, const QTimeZone& zone);
// The locale's date and time styles; `none` leaves that half out.
QString styled(const QDateTime& when, Style date, Style time, const QLocale& locale, const QTimeZone& zone);

}  // namespace velto::DateText
