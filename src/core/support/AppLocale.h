#pragma once

// The one locale every date, time, weekday, month, relative time and number shown to the user is
// written in: Brazilian Portuguese, on its 24-hour clock, whatever LANG or LC_ALL say. Many
// machines run C.UTF-8; a panel that speaks Portuguese must not write "December" or "10:30 PM"
// there. Qt's calls take it as it is, ICU's by its name (appLocale().name()). It is passed where a
// text is written, never made the process default, so that what a view shows does not hang on
// who set the default last.
//
//   label->setText(ClockText::shortTime(start, appLocale()));

#include <QLocale>

namespace velto {

const QLocale& appLocale();

}  // namespace velto
