#include "ui/mail/MailFormat.h"

#include "platform/Pasteboard.h"

#include <QList>
#include <QRegularExpression>

namespace velto::MailFormat {

QString spaced(const QString& code) {
    const QList<uint> scalars = code.toUcs4();
    for (uint s : scalars)
        if (!QChar::isNumber(char32_t(s))) return code;
    const qsizetype n = scalars.size();
    if (n <= 5) return code;
    if (n % 2 == 1 && n % 3 != 0) return code;
    const qsizetype group = n % 3 == 0 ? 3 : n / 2;
    QString out;
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && i % group == 0) out += QLatin1Char(' ');
        out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&scalars[i]), 1);
    }
    return out;
}

QString hourMinute(const QDateTime& when, const QLocale& locale) {
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(seconds);
    return locale.toString(when.toLocalTime().time(), format);
}

void copy(Pasteboard& pasteboard, const QString& text) {
    Pasteboard::Content content;
    content.text = text;
    content.concealed = true;
    pasteboard.write(content);
}

}  // namespace velto::MailFormat
