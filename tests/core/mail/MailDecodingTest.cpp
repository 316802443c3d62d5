#include "core/mail/MailParser.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

QByteArray latin1(const char* text) { return QByteArray(text); }

TEST(MailDecoding, SplitHeadersFindsTheFirstEmptyLine) {
    struct Case {
        QByteArray data;
        int fields;
        QByteArray body;
    } cases[] = {
        {"A: 1\r\nB: 2\r\n\r\nbody\r\n", 2, "body\r\n"},
        {"A: 1\nB: 2\n\nbody\n", 2, "body\n"},
        {"A: 1\nB: 2\n", 2, ""},             // a final LF ends nothing: all header
        {"A: 1\r\nB: 2", 2, ""},
        {"A: 1\n\n", 1, ""},                  // body start at the very end: empty body
        {"\r\nno header\r\n", 0, "no header\r\n"},  // a part beginning with an empty line
        {"\nplain", 0, "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        const auto split = MailParser::splitHeaders(c.data);
        EXPECT_EQ(split.headers.size(), c.fields);
        EXPECT_EQ(split.body.toByteArray(), c.body);
    }
}

TEST(MailDecoding, UnfoldsAndSkipsStrayLines) {
    const QByteArray data = " orphan continuation\r\n"
                            "Subject: one\r\n"
                            "  two \r\n"
                            "\tthree\r\n"
                            "not a field\r\n"
                            "Received: first\r\n"
                            "Received: second\r\n"
                            "Message-ID: <x@y>\r\n"
                            "Empty:\r\n"
                            "\r\n"
                            "body";
    const auto split = MailParser::splitHeaders(data);
    ASSERT_EQ(split.headers.size(), 5);
    EXPECT_EQ(split.headers[0], (MailHeaderField{"Subject", "one two three"}));
    EXPECT_EQ(MailParser::header(u"received", split.headers), "first");
    EXPECT_EQ(MailParser::header(u"message-id", split.headers), "<x@y>");
    EXPECT_EQ(MailParser::header(u"empty", split.headers), "");
    EXPECT_FALSE(MailParser::header(u"To", split.headers));
}

TEST(MailDecoding, QuotedPrintable) {
    struct Case {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"a=3Db", "a=b"},
        {"=c3=a1", "\xc3\xa1"},
        {"soft=\r\nbreak", "softbreak"},
        {"soft=\nbreak", "softbreak"},
        {"=ZZ", "=ZZ"},
        {"=Z9", "=Z9"},
        {"end=", "end"},
        {"x=4", "x=4"},
        {"a_b", "a_b"},
    };
    for (const auto& c : cases) EXPECT_EQ(MailParser::decodeQuotedPrintable(c.in), c.out) << c.in.toStdString();
}

TEST(MailDecoding, EncodedWords) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"=?utf-8?Q?Ol=C3=A1_mundo?=", "Olá mundo"},
        {"=?UTF-8?B?T2zDoQ?=", "Olá"},  // without its closing equals signs
        {"=?UTF-8?B?T2zDoQ==?=", "Olá"},
        {"=?utf-8?q?a?= =?utf-8?q?b?=", "ab"},
        {"=?utf-8?q?a?=\r\n =?utf-8?q?b?=", "ab"},
        {"=?utf-8?q?a?= e =?utf-8?q?b?=", "a e b"},
        {"Re: =?utf-8?q?a?=", "Re: a"},
        {"=?utf-8?B?@@@@?=", "@@@@"},  // not base64: the encoded text stays
        {"=?iso-8859-1?Q?caf=E9?=", "café"},
        {"=?x-unknown?Q?caf=C3=A9?=", "café"},   // unknown label: UTF-8
        {"=?x-unknown?Q?caf=E9?=", "café"},      // else Windows-1252
        {"=?windows-1252?Q?=80?=", "€"},
        {"plain text", "plain text"},
        {"=?utf-8?Q?broken", "=?utf-8?Q?broken"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailParser::decodeHeader(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(MailDecoding, CharsetsByIanaNameAndAliasStrictly) {
    EXPECT_EQ(MailParser::decodeBytes(latin1("caf\xe9"), QString("ISO-8859-1")), "café");
    EXPECT_EQ(MailParser::decodeBytes(latin1("caf\xe9"), QString(" latin1 ")), "café");
    EXPECT_EQ(MailParser::decodeBytes(latin1("caf\xe9"), QString("l1")), "café");
    EXPECT_EQ(MailParser::decodeBytes(latin1("\xa4"), QString("iso-8859-15")), "€");
    EXPECT_EQ(MailParser::decodeBytes(latin1("\x82\xa0"), QString("Shift_JIS")), "あ");
    EXPECT_EQ(MailParser::decodeBytes(latin1("\xf2\xd5\xc2"), QString("KOI8-R")), "Руб");
    EXPECT_EQ(MailParser::decodeBytes(latin1("\xf0\xee\xf1"), QString("windows-1251")), "рос");
    // A label whose strict decoding fails falls back: UTF-8, then Windows-1252.
    EXPECT_EQ(MailParser::decodeBytes(QByteArray("caf\xc3\xa9"), QString("us-ascii")), "café");
    EXPECT_EQ(MailParser::decodeBytes(latin1("caf\xe9"), QString("utf-8")), "café");
    EXPECT_EQ(MailParser::decodeBytes(latin1("\x93ok\x94")), "“ok”");
    // Overlong and surrogate forms are not UTF-8.
    EXPECT_EQ(MailParser::decodeBytes(latin1("\xc0\xaf")), "À¯");
    EXPECT_EQ(MailParser::decodeBytes(latin1("\xed\xa0\x80")), "í\u00A0€");
    EXPECT_EQ(MailParser::decodeBytes(QByteArray()), "");
}

TEST(MailDecoding, Addresses) {
    struct Case {
        const char* in;
        const char* name;
        const char* address;
    } cases[] = {
        {"\"Souza, Ana\" <ana@example.com>", "Souza, Ana", "ana@example.com"},
        {"ana@example.com (Ana Souza)", "Ana Souza", "ana@example.com"},
        {"ana@example.com", "", "ana@example.com"},
        {"A <a@x>, B <b@y>", "A <a@x>, B", "b@y"},
        {"Ana <ana@example.com", "", "Ana <ana@example.com"},
        {"=?utf-8?Q?Jo=C3=A3o?= <joao@example.com>", "João", "joao@example.com"},
        {"\"Say \\\"hi\\\"\" <x@y>", "Say \"hi\"", "x@y"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const MailAddress a = MailParser::parseAddress(QString::fromUtf8(c.in));
        EXPECT_EQ(a.name, QString::fromUtf8(c.name));
        EXPECT_EQ(a.address, QString::fromUtf8(c.address));
    }
}

TEST(MailDecoding, DatesInTheFiveForms) {
    const QDateTime expected(QDate(2025, 6, 3), QTime(10, 20, 30), Qt::UTC);
    EXPECT_EQ(MailParser::parseDate("Tue, 3 Jun 2025 10:20:30 +0000 (UTC)"), expected);
    EXPECT_EQ(MailParser::parseDate("3 Jun 2025 10:20:30 +0000"), expected);
    EXPECT_EQ(MailParser::parseDate("Tue, 3 Jun 2025 10:20 +0000"), expected.addSecs(-30));
    EXPECT_EQ(MailParser::parseDate("Tue, 3 Jun 25 10:20:30 +0000"), expected);
    EXPECT_EQ(MailParser::parseDate("Tue, 3 Jun 2025 10:20:30 GMT"), expected);
    EXPECT_EQ(MailParser::parseDate("Tue, 03 Jun 2025 07:20:30 -0300"), expected);
    // A weekday that does not fit the date is common in real mail and does not matter.
    EXPECT_EQ(MailParser::parseDate("Mon, 3 Jun 2025 10:20:30 +0000"), expected);
    EXPECT_FALSE(MailParser::parseDate(""));
    EXPECT_FALSE(MailParser::parseDate("ontem à tarde"));
    EXPECT_FALSE(MailParser::parseDate("Tue, 3 Jun 2025 10:20:30 +0000 trailing"));
    EXPECT_FALSE(MailParser::parseDate("Tue, 32 Jun 2025 10:20:30 +0000"));
}

TEST(MailDecoding, Entities) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"&AMP;", "&"},
        {"&#x41;&#65;", "AA"},
        {"&#xD800;", "&#xD800;"},
        {"&#1114112;", "&#1114112;"},
        {"&nosuch;", "&nosuch;"},
        {"AT&T", "AT&T"},
        {"&averyverylongname;", "&averyverylongname;"},
        {"a&zwnj;b", "ab"},
        {"&amp;lt;", "&lt;"},
        {"&nbsp;", " "},
        {"&hellip;&rsquo;", "…’"},
        {"&#x;", "&#x;"},
        {"x & y; z", "x & y; z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailParser::decodeEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(MailDecoding, HtmlToText) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<p>Olá</p><p>mundo</p>", "Olá\nmundo"},
        {"a<br/>b", "a\nb"},
        {"a<BR>b", "a\nb"},
        {"<style>p{color:red}</style>x<script>var a = '<p>';</script>y", "x y"},
        {"<!-- hidden\n<p>no</p> -->seen", "seen"},
        {"<head><title>T</title></head><body>text</body>", "text"},
        {"&nbsp;&nbsp;x", "x"},
        {"um\u00A0dois", "um dois"},
        {"pala&shy;vra zero\u200Bwidth", "palavra zerowidth"},
        {"<div><span></span></div><img src=x>", ""},
        {"<td>a</td><td>b</td></tr><tr><td>c</td>", "a b\nc"},
        {"  \r\n\r\n  x  \r\n", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailParser::htmlToText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
}  // namespace velto
