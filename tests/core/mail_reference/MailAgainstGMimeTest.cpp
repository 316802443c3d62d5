// The parser against GMime 3, a reference that never enters the product, on the broken MIME and
// header shapes real mail carries: wherever GMime finds the body's text, the parser finds it too
// (the same text, or the same without delimiter lines GMime leaves in it), and the login code in
// it; subjects and senders read alike.

#include "core/mail/LoginCodeDetector.h"
#include "core/mail/MailParser.h"

#include "support/QtPrinters.h"

#include <gmime/gmime.h>
#include <gtest/gtest.h>

#include <QRegularExpression>

namespace velto {
namespace {

struct Reading {
    QString text;
    QString subject;
    QString address;
};

// GMime's first plain (else HTML) text part that is no attachment; a multipart without parts
// holds its body as prologue.
void gmimeText(GMimeObject* object, QString& text) {
    if (!text.isEmpty()) return;
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        if (count == 0) {
            if (const char* prologue = g_mime_multipart_get_prologue(multipart)) text = QString::fromUtf8(prologue);
            return;
        }
        for (int i = 0; i < count && text.isEmpty(); ++i) gmimeText(g_mime_multipart_get_part(multipart, i), text);
        return;
    }
    if (!GMIME_IS_TEXT_PART(object) || g_mime_part_is_attachment(GMIME_PART(object))) return;
    char* decoded = g_mime_text_part_get_text(GMIME_TEXT_PART(object));
    text = QString::fromUtf8(decoded);
    g_free(decoded);
}

Reading gmime(const QByteArray& raw) {
    static const bool initialised = [] {
        g_mime_init();
        return true;
    }();
    (void)initialised;
    Reading r;
    GMimeStream* stream = g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size()));
    GMimeParser* parser = g_mime_parser_new_with_stream(stream);
    if (GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr)) {
        r.subject = QString::fromUtf8(g_mime_message_get_subject(message));
        InternetAddressList* from = g_mime_message_get_from(message);
        if (from && internet_address_list_length(from) > 0)
            if (InternetAddress* first = internet_address_list_get_address(from, 0); INTERNET_ADDRESS_IS_MAILBOX(first))
                r.address = QString::fromUtf8(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(first)));
        if (GMimeObject* body = g_mime_message_get_mime_part(message)) gmimeText(body, r.text);
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return r;
}

// Line ends and runs of blanks made one space, trimmed.
QString flat(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString(text).replace(blanks, QStringLiteral(" ")).trimmed();
}

// The words of a text without delimiter lines and MIME fields: what two readers that cut a broken
// structure at different lines both show.
QString words(const QString& text) {
    static const QRegularExpression structure(QStringLiteral("^\\s*(--\\S*|Content-[A-Za-z-]+:.*)$"),
                                              QRegularExpression::MultilineOption);
    return flat(QString(text).remove(structure));
}

QByteArray withLineEnds(QByteArray text, bool crlf) {
    if (crlf) text.replace("\n", "\r\n");
    return text;
}

const QByteArray kText = "Seu c\xc3\xb3" "digo de acesso: 482913";

// Multipart messages whose text part sits alone or inside a nested multipart, over boundaries
// that are prefixes of each other or equal, delimiter lines with or without the empty line after
// the fields, closed, unclosed or only closed, with or without a preamble, in LF and CR LF.
QList<std::pair<QByteArray, QByteArray>> structures() {
    const std::pair<QByteArray, QByteArray> boundaries[] = {
        {"ab", "cd"}, {"ab", "abc"}, {"abc", "ab"}, {"ab", "ab"}, {"--9-27", "inner"}, {"9-27", "--9-27"}, {"a--", "a----"},
    };
    QList<std::pair<QByteArray, QByteArray>> shapes;
    for (const auto& [outer, inner] : boundaries)
        for (int nestedLevel = 0; nestedLevel < 2; ++nestedLevel)
            for (int gap = 0; gap < 4; ++gap)  // bit 0: empty line after the outer fields; bit 1: after the inner
                for (int close = 0; close < 3; ++close)  // closed, unclosed, only a closing line
                    for (int preamble = 0; preamble < 2; ++preamble)
                        for (int crlf = 0; crlf < 2; ++crlf) {
                            const QByteArray leaf = "Content-Type: text/plain; charset=utf-8\n\n" + kText + "\n";
                            const auto wrap = [&](const QByteArray& boundary, const QByteArray& type,
                                                  const QByteArray& content, bool blank) {
                                QByteArray entity = "Content-Type: " + type + "; boundary=\"" + boundary + "\"\n";
                                if (blank) entity += "\n";
                                if (preamble && blank) entity += "Esta mensagem tem várias partes.\n";
                                if (close != 2) entity += "--" + boundary + "\n";
                                entity += content;
                                if (close != 1) entity += "--" + boundary + "--\n";
                                return entity;
                            };
                            QByteArray body = leaf;
                            if (nestedLevel) body = wrap(inner, "multipart/alternative", body, gap & 2);
                            body = wrap(outer, "multipart/mixed", body, gap & 1);
                            const QByteArray name = "outer=" + outer + " inner=" + inner + " nested=" +
                                                    QByteArray::number(nestedLevel) + " gap=" + QByteArray::number(gap) +
                                                    " close=" + QByteArray::number(close) + " preamble=" +
                                                    QByteArray::number(preamble) + " crlf=" + QByteArray::number(crlf);
                            shapes.append({name, withLineEnds("From: Ana <ana@example.com>\nSubject: Teste\n" + body, crlf)});
                        }
    return shapes;
}

TEST(MailAgainstGMime, WhereGMimeFindsTheTextSoDoesTheParser) {
    int compared = 0;
    for (const auto& [name, raw] : structures()) {
        const Reading reference = gmime(raw);
        const QString theirs = flat(reference.text);
        if (theirs.isEmpty()) continue;
        SCOPED_TRACE(name.toStdString());
        ++compared;
        const ParsedMail mail = MailParser::parse(raw);
        const QString ours = words(mail.text);
        if (flat(mail.text).isEmpty()) {
            ADD_FAILURE() << "an empty body where GMime reads: " << theirs.toStdString();
            continue;
        }
        EXPECT_TRUE(words(reference.text).contains(ours) || ours.contains(words(reference.text)))
            << "ours: " << flat(mail.text).toStdString() << "\nGMime: " << theirs.toStdString();
        if (theirs.contains(QString::fromUtf8(kText))) {
            EXPECT_EQ(LoginCodeDetector::detect(mail.subject, mail.text, mail.links).code, QString("482913"));
        }
    }
    // Most shapes are readable; the count keeps the comparison from passing on nothing.
    EXPECT_GT(compared, 300);
}

TEST(MailAgainstGMime, HeadersReadAlike) {
    const QByteArray fields[] = {
        // Obsolete folding: a line of one blank between a field and its continuation.
        "Subject: Re: TEST\n \n\t=?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=\n",
        "Subject: =?utf-8?Q?Seu_c=C3=B3digo?=\n \n \n\t482913\n",
        "From: Pete(A wonderful \\) chap) <pete(his account)@silly.test(his host)>\n",
        "From: tim@powerupdev.com concierge@powerupdev.com\n",
        "From: =?UTF-16?B?//492Enc?= test\n",
        "From: \"Ana Souza\" <ana @ example.com>\n",
        "From: ana@example.com (Ana)\n",
        "From: Ana <ana@example.com>\n",
    };
    for (const QByteArray& field : fields) {
        for (bool crlf : {false, true}) {
            SCOPED_TRACE(field.toStdString());
            const QByteArray raw = withLineEnds(field + "Content-Type: text/plain\n\n" + kText + "\n", crlf);
            const Reading reference = gmime(raw);
            const ParsedMail mail = MailParser::parse(raw);
            EXPECT_EQ(flat(mail.subject), flat(reference.subject));
            EXPECT_EQ(mail.from.address, reference.address);
            EXPECT_EQ(flat(mail.text), flat(reference.text));
        }
    }
}

}  // namespace
}  // namespace velto
