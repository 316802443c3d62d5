#include "core/mail/IMAPResponse.h"

#include "core/mail/IMAPTokenizer.h"
#include "core/mail/MailText.h"

namespace velto::IMAPResponse {

namespace {

std::optional<quint64> parseUnsigned(const QString& text, quint64 max) {
    if (text.isEmpty() || text.size() > 20) return std::nullopt;
    quint64 value = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < '0' || u > '9') return std::nullopt;
        const quint64 digit = u - '0';
        if (value > (max - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<qint64> parseSigned(const QString& text) {
    QStringView v(text);
    bool negative = false;
    if (v.startsWith(u'+') || v.startsWith(u'-')) {
        negative = v.front() == u'-';
        v = v.mid(1);
    }
    auto magnitude = parseUnsigned(v.toString(), quint64(std::numeric_limits<qint64>::max()));
    if (!magnitude) return std::nullopt;
    return negative ? -qint64(*magnitude) : qint64(*magnitude);
}

}  // namespace

std::optional<IMAPFetch> fetch(const QByteArray& response) {
    const auto values = IMAPTokenizer(response).values();
    if (values.size() < 4) return std::nullopt;
    if (values[0].text() != QStringLiteral("*")) return std::nullopt;
    const auto sequenceText = values[1].text();
    if (!sequenceText) return std::nullopt;
    const auto sequence = parseSigned(*sequenceText);
    if (!sequence) return std::nullopt;
    const auto keyword = values[2].text();
    if (!keyword || keyword->toUpper() != u"FETCH") return std::nullopt;
    const auto* items = values[3].items();
    if (!items) return std::nullopt;

    IMAPFetch result;
    result.sequence = *sequence;
    for (size_t i = 0; i + 1 < items->size(); i += 2) {
        const IMAPValue& value = (*items)[i + 1];
        const QString name = (*items)[i].text().value_or(QString()).toUpper();
        if (name == u"UID") {
            const auto t = value.text();
            const auto v = t ? parseUnsigned(*t, 0xFFFFFFFFu) : std::nullopt;
            result.uid = v ? std::optional<quint32>(quint32(*v)) : std::nullopt;
        } else if (name == u"FLAGS") {
            result.flags.clear();
            if (const auto* flags = value.items())
                for (const auto& f : *flags)
                    if (auto t = f.text()) result.flags.append(*t);
        } else if (name == u"INTERNALDATE") {
            const auto t = value.text();
            result.internalDate = t ? parseInternalDate(*t) : std::nullopt;
        } else if (name == u"X-GM-THRID") {
            const auto t = value.text();
            result.gmailThreadID = t ? parseUnsigned(*t, std::numeric_limits<quint64>::max()) : std::nullopt;
        } else if (name.startsWith(u"BODY[") || name.startsWith(u"RFC822")) {
            if (value.kind() == IMAPValue::Kind::string) result.body = value.bytes();
        }
    }
    return result;
}

std::optional<QDateTime> parseInternalDate(const QString& text) {
    QStringView v(text);
    while (!v.isEmpty() && (v.front() == u' ' || v.front() == u'\t')) v = v.mid(1);
    while (!v.isEmpty() && (v.back() == u' ' || v.back() == u'\t')) v.chop(1);
    if (v.isEmpty()) return std::nullopt;
    return mailText::parseDate(v.toString(), {"d-MMM-yyyy HH:mm:ss Z"});
}

std::optional<qint64> count(const QByteArray& response, const QString& keyword) {
    const QString text = mailText::trimBlank(QString::fromUtf8(response.left(80)));
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 3 || words[0] != u"*" || words[2].toUpper() != keyword) return std::nullopt;
    return parseSigned(words[1]);
}

std::optional<ListEntry> list(const QByteArray& response) {
    const auto values = IMAPTokenizer(response).values();
    if (values.size() < 5) return std::nullopt;
    if (values[0].text() != QStringLiteral("*")) return std::nullopt;
    const auto keyword = values[1].text();
    if (!keyword || keyword->toUpper() != u"LIST") return std::nullopt;
    const auto* attributes = values[2].items();
    if (!attributes) return std::nullopt;
    const auto name = values[4].text();
    if (!name) return std::nullopt;
    ListEntry entry;
    for (const auto& a : *attributes)
        if (auto t = a.text()) entry.attributes.append(*t);
    entry.name = *name;
    return entry;
}

std::optional<QSet<QString>> capabilities(const QByteArray& response) {
    const QString text = QString::fromUtf8(response);
    const qsizetype at = text.indexOf(QLatin1String("CAPABILITY "), 0, Qt::CaseInsensitive);
    if (at < 0) return std::nullopt;
    QStringView rest = QStringView(text).mid(at + 11);
    if (const qsizetype bracket = rest.indexOf(u']'); bracket >= 0) rest = rest.left(bracket);
    QSet<QString> words;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && rest[i] != u' ' && rest[i] != u'\r' && rest[i] != u'\n') continue;
        if (i > start) words.insert(rest.mid(start, i - start).toString().toUpper());
        start = i + 1;
    }
    return words;
}

std::optional<quint32> code(const QString& name, const QByteArray& response) {
    const QString text = QString::fromUtf8(response);
    const QString needle = QLatin1Char('[') + name + QLatin1Char(' ');
    const qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive);
    if (at < 0) return std::nullopt;
    qsizetype end = at + needle.size();
    while (end < text.size() && text[end].isNumber()) ++end;
    const auto value = parseUnsigned(text.mid(at + needle.size(), end - at - needle.size()), 0xFFFFFFFFu);
    if (!value) return std::nullopt;
    return quint32(*value);
}

QString quote(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

}  // namespace velto::IMAPResponse
