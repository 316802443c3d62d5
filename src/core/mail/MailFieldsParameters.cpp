#include "core/mail/MailFields.h"

#include "core/mail/MailCharset.h"
#include "core/mail/MailText.h"

#include <algorithm>
#include <vector>

namespace velto::mailFields {

namespace {

void appendPercentDecoded(QStringView text, QByteArray& out) {
    const QByteArray bytes = text.toUtf8();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = i + 2 < n ? mailText::hexValue(bytes[i + 1]) : -1;
        const int lo = i + 2 < n ? mailText::hexValue(bytes[i + 2]) : -1;
        if (bytes[i] == '%' && hi >= 0 && lo >= 0) {
            out.append(char(hi << 4 | lo));
            i += 2;
        } else {
            out.append(bytes[i]);
        }
    }
}

}  // namespace

QString mimeType(QStringView value) {
    const QString trimmed = mailText::trimWhite(value);
    qsizetype end = 0;
    bool slash = false;
    for (; end < trimmed.size(); ++end) {
        const char16_t c = trimmed[end].unicode();
        if (c == '/' && !slash) {
            slash = true;
            continue;
        }
        // RFC 2045 token characters.
        const bool token = c > 0x20 && c < 0x7F && !QByteArrayView("()<>@,;:\\\"/[]?=").contains(char(c));
        if (!token) break;
    }
    return trimmed.first(end).toLower();
}

void joinContinuations(QHash<QString, QString>& params) {
    struct Section {
        int number;  // -1: the unnumbered "name*"
        bool encoded;
        QString value;
    };
    QHash<QString, std::vector<Section>> found;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const qsizetype star = it.key().indexOf(u'*');
        if (star <= 0) continue;
        // "*" alone, or "*N" and "*N*".
        QStringView rest = QStringView(it.key()).mid(star + 1);
        const bool encoded = rest.isEmpty() || rest.endsWith(u'*');
        if (rest.endsWith(u'*')) rest.chop(1);
        int number = -1;
        if (!rest.isEmpty()) {
            bool ok = false;
            number = rest.toInt(&ok);
            // Sections beyond a sane count are no continuation of anything real.
            if (!ok || number < 0 || number > 999 || !rest[0].isDigit()) continue;
        }
        found[it.key().left(star)].push_back({number, encoded, it.value()});
    }
    for (auto it = found.begin(); it != found.end(); ++it) {
        auto& sections = it.value();
        std::sort(sections.begin(), sections.end(),
                  [](const Section& a, const Section& b) { return a.number < b.number; });
        // "name*" alone, else sections 0, 1, 2... as far as they run without a gap.
        const bool single = sections.front().number == -1;
        QByteArray bytes;
        QString charset;
        int expected = 0;
        for (const Section& s : sections) {
            if (single ? s.number != -1 : s.number != expected) break;
            ++expected;
            QStringView v(s.value);
            if (s.encoded && (single || s.number == 0)) {
                // charset'language'value
                const qsizetype q1 = v.indexOf(u'\'');
                const qsizetype q2 = q1 >= 0 ? v.indexOf(u'\'', q1 + 1) : -1;
                if (q2 >= 0) {
                    charset = v.first(q1).toString();
                    v = v.mid(q2 + 1);
                }
            }
            if (s.encoded) appendPercentDecoded(v, bytes);
            else bytes.append(v.toUtf8());
            if (single) break;
        }
        if (expected == 0) continue;
        params.insert(it.key(),
                      charset.isEmpty() ? mailCharset::decodeUtf8(bytes) : mailCharset::decode(bytes, charset));
    }
}

}  // namespace velto::mailFields
