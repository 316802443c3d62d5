#pragma once

// The look of a login code and how it is copied, the same in the banner and the Mail module.
//
//   codeText->setText(MailFormat::spaced(code));     // "482 913"
//   MailFormat::copy(pasteboard, code);              // the code as detected, marked secret

#include "core/support/AppLocale.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace velto {

class Pasteboard;

namespace MailFormat {

// Groups a code of digits for reading: 6 and 9 in threes, 8 as 4 4, 10 as 5 5, 12 in threes, 14 as
// 7 7. A code with anything but numbers, of 5 characters or fewer, or of an odd length that is not
// a multiple of three is returned as it is.
QString spaced(const QString& code);

// Hour and minute in the locale's short form, without seconds (some locales' short form has them).
QString hourMinute(const QDateTime& when, const QLocale& locale = appLocale());

// Replaces the clipboard with the text, marked concealed so that clipboard managers (and this
// application's own history) leave it out.
void copy(Pasteboard& pasteboard, const QString& text);

}  // namespace MailFormat

}  // namespace velto
