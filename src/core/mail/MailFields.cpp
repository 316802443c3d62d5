#include "core/mail/MailFields.h"

#include "core/mail/MailCharset.h"
#include "core/mail/MailFieldsBytes.h"
#include "core/mail/MailText.h"

namespace velto::mailFields {

using namespace bytes;

std::optional<QByteArrayView> RawHeaders::find(QByteArrayView name) const {
    for (const RawField& f : fields)
        if (equalsAscii(f.name, name)) return f.value;
    return std::nullopt;
}

RawHeaders read(QByteArrayView data) {
    RawHeaders result;
    const qsizetype n = data.size();
    qsizetype pos = 0;
    // Where the last field's value began, to extend it over its continuation lines.
    qsizetype valueStart = -1;
    while (pos < n) {
        qsizetype lf = data.indexOf('\n', pos);
        const qsizetype lineEnd = lf < 0 ? n : lf;
        qsizetype contentEnd = lineEnd;
        if (contentEnd > pos && data[contentEnd - 1] == '\r') --contentEnd;
        const QByteArrayView line = data.sliced(pos, contentEnd - pos);
        if (lf >= 0) {
            bool blank = true;
            for (char c : line)
                if (!isBlankByte(c) && c != '\r') {
                    blank = false;
                    break;
                }
            // A line of blanks followed by a continuation is part of a folded field (RFC 5322's
            // obsolete folding); otherwise it ends the block, as an empty line does.
            const bool folded = blank && !line.isEmpty() && !result.fields.isEmpty() && lf + 1 < n &&
                                isBlankByte(data[lf + 1]);
            if (blank && !folded) {
                result.block = data.first(lf + 1);
                result.body = data.sliced(lf + 1);
                return result;
            }
        }
        if (!line.isEmpty() && isBlankByte(line[0]) && !result.fields.isEmpty()) {
            result.fields.last().value = data.sliced(valueStart, contentEnd - valueStart);
        } else if (const qsizetype colon = line.indexOf(':'); colon >= 0) {
            valueStart = pos + colon + 1;
            result.fields.append({trimBlanks(line.first(colon)), data.sliced(valueStart, contentEnd - valueStart)});
        }
        if (lf < 0) break;
        pos = lf + 1;
    }
    result.block = data;
    result.body = data.sliced(n);
    return result;
}

QByteArrayView unfold(QByteArrayView value, QByteArray& storage) {
    if (!value.contains('\n')) return trimBlanks(value);
    storage.clear();
    storage.reserve(value.size());
    qsizetype pos = 0;
    bool first = true;
    while (pos <= value.size()) {
        qsizetype end = value.indexOf('\n', pos);
        if (end < 0) end = value.size();
        QByteArrayView line = value.sliced(pos, end - pos);
        if (line.endsWith('\r')) line.chop(1);
        if (first) {
            storage.append(trimBlanks(line));
            first = false;
        } else if (!line.isEmpty() && isBlankByte(line[0])) {
            // Lines between that are no continuation were skipped as fields without a colon; a
            // line of blanks adds nothing.
            if (const QByteArrayView words = trimBlanks(line); !words.isEmpty()) storage.append(' ').append(words);
        }
        pos = end + 1;
    }
    return trimBlanks(storage);
}

QString text(QByteArrayView value) {
    QByteArray storage;
    return mailText::trimWhite(mailCharset::decodeUtf8(unfold(value, storage)));
}

}  // namespace velto::mailFields
