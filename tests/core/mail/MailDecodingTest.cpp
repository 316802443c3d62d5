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

// One byte the charset rejects costs that byte, not the text around it.
TEST(MailDecoding, EachInvalidSequenceCostsOnlyItself) {
    struct Case {
        const char* bytes;
        std::optional<QString> charset;
        const char* text;
    } cases[] = {
        // Text claiming UTF-8 or ASCII: a stray byte reads as Windows-1252, U+FFFD where that has none.
        {"Ol\xc3\xa1, \x93ok\x94 c\xc3\xb3" "digo", QString("utf-8"), "Olá, “ok” código"},
        {"Ol\xc3\xa1 caf\xe9!", std::nullopt, "Olá café!"},
        {"caf\xe9 \x81", QString("us-ascii"), "café \uFFFD"},
        // A character cut short by the end of a fetched prefix is dropped...
        {"Ol\xc3\xa1 \xe2\x80", QString("utf-8"), "Olá "},
        {"Ol\xc3\xa1 \xc3", QString("utf-8"), "Olá "},
        {"\xf0\x9f\x98", std::nullopt, ""},
        // ...but a lone 8-bit letter ending text that never was UTF-8 is a letter.
        {"ol\xe1", QString("utf-8"), "olá"},
        // Other charsets replace only what they reject, and drop a character cut short.
        {"\xc4\xe3\xba\xc3\x81 !", QString("gbk"), "你好\uFFFD !"},
        {"\xc4\xe3\xba", QString("gbk"), "你"},
        {"\x82\xa0\x82", QString("shift_jis"), "あ"},
        // Bytes the label rejects that are valid UTF-8 were mislabelled.
        {"a\xc3\xa7\xc3\xa3o", QString("iso-2022-jp"), "ação"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(MailParser::decodeBytes(QByteArray(c.bytes), c.charset), QString::fromUtf8(c.text));
    }
}

TEST(MailDecoding, CharsetNamesMailWrites) {
    struct Case {
        const char* label;
        const char* bytes;
        const char* text;
    } cases[] = {
        {"cp1250", "\x8a\xe8", "Šč"},
        {"CP1251", "\xcf\xf0\xe8\xe2\xe5\xf2", "Привет"},
        {"cp1252", "\x80 \x93x\x94", "€ “x”"},
        {"iso-8859-1", "\x93x\x94 caf\xe9", "“x” café"},  // read as Windows-1252, as clients do
        {"windows-874", "\xca\xc7\xd1\xca\xb4\xd5", "สวัสดี"},
        {"cp932", "\x82\xa0\x87\x40", "あ①"},
        {"sjis", "\x82\xa0", "あ"},
        {"Shift_JIS", "\x87\x40", "①"},
        {"x-mac-cyrillic", "\x8f\xf0\xe8\xe2\xe5\xf2", "Привет"},
        {"gb2312", "\xc4\xe3\x81\x40", "你丂"},  // GBK's extension read too
        {"ks_c_5601-1987", "\xc7\xd1\xb1\xb9\x81\x41", "한국갂"},
        {"euc-kr", "\xc7\xd1\x81\x41", "한갂"},
        {"koi8-r", "\xf0\xd2\xc9\xd7\xc5\xd4", "Привет"},
        {"iso-2022-jp", "\x1b$B$\"\x1b(B", "あ"},
        {"utf8", "a\xc3\xa7\xc3\xa3o", "ação"},
        // Names nobody knows, and names with a converter's options, read as UTF-8 with strays.
        {"x-unknown", "a\xc3\xa7\xc3\xa3o caf\xe9.", "ação café."},
        {"utf-8,swaplfnl", "caf\xe9", "café"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MailParser::decodeBytes(QByteArray(c.bytes), QString(c.label)), QString::fromUtf8(c.text));
    }
}

TEST(MailDecoding, Utf16FollowsItsByteOrderMarkElseLittleEndian) {
    const auto decode = [](const char* bytes, int size, const char* label) {
        return MailParser::decodeBytes(QByteArray(bytes, size), QString(label));
    };
    EXPECT_EQ(decode("\xff\xfeO\x00l\x00\xe1\x00", 8, "utf-16"), "Olá");
    EXPECT_EQ(decode("\xfe\xff\x00O\x00l\x00\xe1", 8, "UTF-16"), "Olá");
    EXPECT_EQ(decode("O\x00l\x00\xe1\x00", 6, "utf-16"), "Olá");
    EXPECT_EQ(decode("\x00O\x00l", 4, "utf-16be"), "Ol");
    EXPECT_EQ(decode("O\x00l\x00=", 5, "ucs-2"), "Ol");  // half a unit at the end: cut short
    EXPECT_EQ(decode("O\x00=\xd8", 4, "utf-16le"), "O");  // half a surrogate pair: cut short
}

TEST(MailDecoding, FirstMailboxOfTheFromField) {
    struct Case {
        const char* in;
        const char* name;
        const char* address;
    } cases[] = {
        {"Ana <ana@example.com>, Bia <bia@example.com>", "Ana", "ana@example.com"},
        {"ana@example.com, Bia <bia@example.com>", "", "ana@example.com"},
        {"Souza, Ana <ana@example.com>", "Souza, Ana", "ana@example.com"},
        {"\"Ana\" <ana@example.com> (trabalho)", "Ana", "ana@example.com"},
        {"Ana (trabalho) Souza <ana@example.com>", "Ana Souza", "ana@example.com"},
        {"Ana S. Souza <ana@example.com>", "Ana S. Souza", "ana@example.com"},
        {"Equipe: Ana <ana@example.com>, Bia <bia@example.com>;", "Ana", "ana@example.com"},
        {"undisclosed-recipients:;", "undisclosed-recipients", ""},
        {"<ana@example.com>", "", "ana@example.com"},
        {"\"ana souza\"@example.com", "", "\"ana souza\"@example.com"},
        // Encoded words are decoded after the structure is read: a comma inside one is a comma.
        {"=?utf-8?Q?Silva=2C_Jo=C3=A3o?= <j@example.com>", "Silva, João", "j@example.com"},
        {"\"=?utf-8?Q?Jo=C3=A3o?=\" <j@example.com>", "João", "j@example.com"},
        {"=?utf-8?B?Sm/Do28=?= =?utf-8?B?IFNpbHZh?= <j@example.com>", "João Silva", "j@example.com"},
        {"Conceição <c@example.com>", "Conceição", "c@example.com"},
        // Without an "@" there is no address, only a name.
        {"Ana", "Ana", ""},
        {"=?UTF-16?B?//492Enc?= test", "\U0001F449 test", ""},
        // Comments and folding blanks are no part of an address.
        {"Pete(A wonderful \\) chap) <pete(his account)@silly.test(his host)>", "Pete", "pete@silly.test"},
        {"<ana (trabalho) @ example.com>", "", "ana@example.com"},
        {"<\"ana (x)\"@example.com>", "", "\"ana (x)\"@example.com"},
        {"pete(his account)@silly.test(his host)", "his account", "pete@silly.test"},
        {"pete @ silly . test", "", "pete@silly.test"},
        // Senders without their comma: the first.
        {"tim@powerupdev.com concierge@powerupdev.com", "", "tim@powerupdev.com"},
        {"ana@example.com Ana Souza", "", "ana@example.com"},
        {"ana@example.com <bia@example.com>", "ana@example.com", "bia@example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const MailAddress a = MailParser::parseAddress(QString::fromUtf8(c.in));
        EXPECT_EQ(a.name, QString::fromUtf8(c.name));
        EXPECT_EQ(a.address, QString::fromUtf8(c.address));
    }
}

TEST(MailDecoding, DatesInTheObsoleteForms) {
    const QDateTime utc(QDate(2025, 6, 3), QTime(10, 20, 30), Qt::UTC);
    struct Case {
        const char* in;
        std::optional<QDateTime> date;
    } cases[] = {
        {"3 Jun 25 10:20:30 +0000", utc},
        {"Thu, 3 Jun 99 10:20:30 +0000", QDateTime(QDate(1999, 6, 3), QTime(10, 20, 30), Qt::UTC)},
        {"Tue, 3 Jun 49 10:20:30 +0000", QDateTime(QDate(2049, 6, 3), QTime(10, 20, 30), Qt::UTC)},
        {"Tue, 3 Jun 125 10:20:30 +0000", utc},  // three digits: from 1900
        {"Tue, 3 Jun 2025 05:20:30 EST", utc},
        {"Tue, 3 Jun 2025 03:20:30 PDT", utc},
        {"Tue, 3 Jun 2025 10:20:30 UT", utc},
        {"Tue, 3 Jun 2025 10:20:30 Z", utc},
        {"Tue, 3 Jun 2025 10:20:30 A", utc},  // military letters carry no reliable offset
        {"Tue, 3 Jun 2025 10:20:30", utc},    // no zone
        {"Tue, 3 jun 2025 07:20:30 -0300 (BRT)", utc},
        {"Tue, 3 Jun 2025 10:20:30 +0000 GMT", utc},
        {"Tue,03 Jun 2025 10:20:30 +0000", utc},
        {"Tue, 3 Jun 2025 10:20 +0000", utc.addSecs(-30)},
        {"Tue, 30 Jun 2025 23:59:60 +0000", QDateTime(QDate(2025, 6, 30), QTime(23, 59, 59), Qt::UTC)},
        {"Tue, 3 Jun 2025 24:00:00 +0000", std::nullopt},
        {"Tue, 3 Jun 2025 10:20:30 +0060", std::nullopt},
        {"Tue, 3 Jun 2025 10:20:30 XYZ", std::nullopt},
        {"Tue, 29 Feb 2025 10:20:30 +0000", std::nullopt},
        {"Dia, 3 Jun 2025 10:20:30 +0000", std::nullopt},
        {"Tue, 3 Jun 12025 10:20:30 +0000", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MailParser::parseDate(c.in), c.date) << c.in;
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
        {"A <a@x>, B <b@y>", "A", "a@x"},  // the first mailbox, not the last "<...>"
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
