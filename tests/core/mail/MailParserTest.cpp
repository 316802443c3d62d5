#include "MailCorpus.h"
#include "core/mail/LoginCodeDetector.h"
#include "core/mail/MailParser.h"
#include "core/mail/MailText.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

using test::crlf;
using test::message;
using test::nested;

TEST(MailParser, AlternativeShowsThePlainTextAndTakesTheHtmlLinks) {
    const QByteArray raw = message("Message-ID: <abc@x>\nContent-Type: multipart/alternative; boundary=\"alt\"\n",
                                   crlf("preamble\n--alt\nContent-Type: text/plain; charset=utf-8\n\n"
                                        "  Olá, veja https://example.com/plain.\n"
                                        "--alt\nContent-Type: text/html; charset=utf-8\n\n"
                                        "<p>Olá</p><a href=\"https://example.com/a?x=1&amp;y=2\">Entrar</a>\n"
                                        "--alt--\nepilogue https://example.com/epilogue\n"));
    const ParsedMail mail = MailParser::parse(raw);
    EXPECT_EQ(mail.from, MailAddress("Ana", "ana@example.com"));
    EXPECT_EQ(mail.subject, "Teste");
    EXPECT_EQ(mail.date, QDateTime(QDate(2025, 6, 3), QTime(10, 20, 30), Qt::UTC));
    EXPECT_EQ(mail.messageID, "abc@x");
    EXPECT_EQ(mail.text, "  Olá, veja https://example.com/plain.\r\n");  // untrimmed
    ASSERT_EQ(mail.links.size(), 1);
    EXPECT_EQ(mail.links[0].text, "Entrar");
    EXPECT_EQ(mail.links[0].url, "https://example.com/a?x=1&y=2");
}

TEST(MailParser, BlankPlainPartLosesToHtml) {
    const QByteArray raw = message("Content-Type: multipart/alternative; boundary=alt\n",
                                   crlf("--alt\nContent-Type: text/plain\n\n \n\t\n--alt\nContent-Type: text/html\n\n"
                                        "<p>Seu c&oacute;digo</p><p>123456</p>\n--alt--\n"));
    const ParsedMail mail = MailParser::parse(raw);
    EXPECT_EQ(mail.text, "Seu c&oacute;digo\n123456");
    EXPECT_TRUE(mail.links.isEmpty());
}

TEST(MailParser, HtmlOnlyAndImageOnly) {
    const ParsedMail html = MailParser::parse(message(
        "Content-Type: text/html; charset=\"UTF-8\"\n",
        crlf("<html><head><style>x</style></head><body><a href='mailto:a@b'>mail</a>"
             "<a href=\"/relative\">rel</a><a\nhref=\"https://example.com/go\"\n><img src=x></a></body></html>")));
    EXPECT_EQ(html.text, "mail rel");
    ASSERT_EQ(html.links.size(), 1);
    EXPECT_EQ(html.links[0].text, "");
    EXPECT_EQ(html.links[0].url, "https://example.com/go");

    const ParsedMail image = MailParser::parse(
        message("Content-Type: image/png\nContent-Transfer-Encoding: base64\n", test::base64Wrapped("\x89PNG")));
    EXPECT_EQ(image.text, "");
    EXPECT_TRUE(image.links.isEmpty());
}

TEST(MailParser, TransferEncodingsAndCharsets) {
    // Quoted-printable in ISO-8859-1.
    const ParsedMail qp = MailParser::parse(
        message("Content-Type: text/plain; charset=ISO-8859-1\nContent-Transfer-Encoding: quoted-printable\n",
                "caf=E9 com p=E3o=\r\n de queijo"));
    EXPECT_EQ(qp.text, "café com pão de queijo");

    // Base64 wrapped at 76 with CR LF, the encoding named in capitals with a trailing space.
    const QByteArray long_ = QString("Código de verificação: 123456. ").repeated(10).toUtf8();
    const ParsedMail b64 = MailParser::parse(
        message("Content-Type: text/plain; charset=\"utf-8\"\nContent-Transfer-Encoding: BASE64 \n",
                test::base64Wrapped(long_)));
    EXPECT_EQ(b64.text, QString::fromUtf8(long_));

    // A character outside the alphabet is skipped (RFC 2045 6.8).
    const ParsedMail stray = MailParser::parse(
        message("Content-Transfer-Encoding: base64\n", "SGVsbG8*\r\n"));
    EXPECT_EQ(stray.text, "Hello");

    // No Content-Type at all: plain text, UTF-8, else Windows-1252.
    EXPECT_EQ(MailParser::parse(crlf("Subject: x\n\n") + "ol\xc3\xa1").text, "olá");
    EXPECT_EQ(MailParser::parse(crlf("Subject: x\n\n") + "ol\xe1").text, "olá");
    EXPECT_EQ(MailParser::parse(crlf("Subject: x\n\n") + "ol\xe1").subject, "x");
}

TEST(MailParser, Base64Bodies) {
    EXPECT_EQ(MailParser::decodeBase64Body("SGVs\r\nbG8=\r\n"), "Hello");
    EXPECT_EQ(MailParser::decodeBase64Body("SGVsbG8"), "Hello");  // an unpadded last group is completed
    EXPECT_EQ(MailParser::decodeBase64Body("SGVsbG8hX"), "Hello!");  // a stray character is dropped
    EXPECT_EQ(MailParser::decodeBase64Body("SGVs\u00A0bG8="), "Hello");  // a Unicode blank
    // The first fill sign ends the data; characters outside the alphabet are skipped.
    EXPECT_EQ(MailParser::decodeBase64Body("SG=sbG8="), "H");
    EXPECT_EQ(MailParser::decodeBase64Body("SGVsbG8=SGVs"), "Hello");
    EXPECT_EQ(MailParser::decodeBase64Body("SGVs\xc3\xa9"), "Hel");
    EXPECT_EQ(MailParser::decodeBase64Body(""), "");
}

TEST(MailParser, EachHeaderAndEachEncodedWordDecodedOnItsOwn) {
    struct Case {
        QByteArray subjectField;
        const char* subject;
    } cases[] = {
        // Adjacent words of one charset are joined before decoding: a character split between them reads whole.
        {"=?UTF-8?B?U2V1IGPD?= =?UTF-8?B?s2RpZ28gZGUgYWNlc3Nv?=", "Seu código de acesso"},
        {"=?UTF-8?Q?Jo=C3?= =?UTF-8?Q?=A3o_Silva?=", "João Silva"},
        {"=?utf-8?q?Jo=C3?=\r\n =?UTF-8?B?o28=?=", "João"},
        {"=?iso-8859-1?Q?caf=E9?= =?utf-8?Q?_=C3=A9?=", "café é"},
        {"=?utf-8*pt-br?Q?Ol=C3=A1?=", "Olá"},  // with an RFC 2231 language
        // An 8-bit byte inside a word is decoded once, in the word's charset.
        {"=?iso-8859-1?Q?Fr\xf6sche?=", "Frösche"},
        {"=?utf-8?Q?Fr\xc3\xb6sche?=", "Frösche"},
        {"Reuni\xc3\xa3o =?utf-8?Q?amanh=C3=A3?=", "Reunião amanhã"},
        {"Caf\xe9 =?utf-8?Q?amanh=C3=A3?= \xc3\xa9", "Café amanhã é"},
        // A field is never cut: a last 8-bit byte is a letter, even after UTF-8.
        {"Ol\xc3\xa1 caf\xe9", "Olá café"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subjectField.toStdString());
        const QByteArray raw = "From: a@example.com\r\nSubject: " + c.subjectField + "\r\n\r\nx";
        EXPECT_EQ(MailParser::parse(raw).subject, QString::fromUtf8(c.subject));
    }

    // One stray byte in another field leaves the raw UTF-8 subject alone.
    const QByteArray raw = "From: Jos\xc3\xa9 <jose@example.com>\r\nSubject: Reuni\xc3\xa3o amanh\xc3\xa3\r\n"
                           "X-Mailer: Caf\xe9Mail\r\n\r\nx";
    const ParsedMail mail = MailParser::parse(raw);
    EXPECT_EQ(mail.subject, "Reunião amanhã");
    EXPECT_EQ(mail.from, MailAddress("José", "jose@example.com"));
    EXPECT_EQ(MailParser::header(u"X-Mailer", MailParser::splitHeaders(raw).headers), "CaféMail");
}

TEST(MailParser, AHeaderBlockEndsAtABlankLine) {
    const ParsedMail mail = MailParser::parse("Subject: x\r\n \t\r\nSeu c\xc3\xb3" "digo: 482913\r\n");
    EXPECT_EQ(mail.subject, "x");
    EXPECT_EQ(mail.text, "Seu código: 482913\r\n");
    const auto split = MailParser::splitHeaders("A: 1\n   \nB: 2\n");
    EXPECT_EQ(split.headers.size(), 1);
    EXPECT_EQ(split.body.toByteArray(), "B: 2\n");

    // Followed by a continuation, a line of blanks is part of the field (obsolete folding); the
    // block ends at the next line that is empty or of blanks alone.
    struct Case {
        QByteArray data;
        MailHeaders headers;
        QByteArray body;
    } cases[] = {
        {"A: 1\n \n\tmore\nB: 2\n\nbody", {{"A", "1 more"}, {"B", "2"}}, "body"},
        {"A: 1\r\n \t\r\n \r\n  more\r\n \r\nbody", {{"A", "1 more"}}, "body"},
        {" \n\tcontinued\nA: 1\n", {}, "\tcontinued\nA: 1\n"},  // no field to continue: no header at all
        {"A: 1\n \n", {{"A", "1"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.toStdString());
        const auto s = MailParser::splitHeaders(c.data);
        EXPECT_EQ(s.headers, c.headers);
        EXPECT_EQ(s.body.toByteArray(), c.body);
    }
}

// Text a mailing list appends after a base64 body, and stray characters inside it.
TEST(MailParser, Base64BodiesSkipWhatIsNotBase64) {
    const QByteArray longText = QByteArray("Seu c\xc3\xb3" "digo de acesso \xc3\xa9 482913. ").repeated(6);
    QByteArray damaged = test::base64Wrapped(longText);  // lines of 76, a shorter last one
    damaged.insert(100, '*').insert(40, ' ').insert(10, '.');
    struct Case {
        QByteArray body;
        const char* text;
    } cases[] = {
        {"U2V1IGPDs2RpZ28gZGUgYWNlc3NvIMOpIDQ4MjkxMw0K\r\n--\r\nlista@lists.example\r\n",
         "Seu código de acesso é 482913\r\n"},
        {"U2V1IGPDs2RpZ28gZGUgYWNlc3NvIMOp\r\nIDQ4MjkxMw==\r\n_______________\r\nLista mailing list\r\n",
         "Seu código de acesso é 482913"},
        {damaged, longText.constData()},
        {test::base64Wrapped(longText) + "--\r\nLista https://lists.example/x\r\n", longText.constData()},
        {"  \r\nU2V1IGPDs2RpZ28=\r\n", "Seu código"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const ParsedMail mail = MailParser::parse(
            message("Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n", c.body));
        EXPECT_EQ(mail.text, QString::fromUtf8(c.text));
    }
}

TEST(MailParser, Rfc2231ParametersAreJoinedAndDecoded) {
    struct Case {
        const char* value;
        const char* name;
        const char* expected;
    } cases[] = {
        {"multipart/mixed; boundary*0=\"abc\"; boundary*1=\"def\"", "boundary", "abcdef"},
        {"multipart/mixed; boundary*1=def; boundary*0=abc; boundary=old", "boundary", "abcdef"},
        {"application/pdf; filename*=utf-8''%E2%82%AC%20rates.pdf", "filename", "€ rates.pdf"},
        {"application/pdf; filename*=iso-8859-1'pt'caf%E9.pdf", "filename", "café.pdf"},
        {"text/plain; title*0*=us-ascii'en'This%20is%20; title*1*=%2A%2A%2Afun%2A%2A%2A; title*2=\"isn't it!\"",
         "title", "This is ***fun***isn't it!"},
        {"text/plain; name*0=a; name*2=c", "name", "a"},  // a gap ends the sections
        {"text/plain; name*0*=utf-8''Jo%C3; name*1*=%A3o", "name", "João"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MailParser::parameters(QString::fromUtf8(c.value)).params.value(c.name),
                  QString::fromUtf8(c.expected));
    }
    const ParsedMail mail = MailParser::parse(message("Content-Type: multipart/alternative;\n boundary*0=\"=_part\";\n"
                                                      " boundary*1=\"_42\"\n",
                                                      crlf("--=_part_42\nContent-Type: text/plain\n\nSeu código\n"
                                                           "--=_part_42--\n")));
    EXPECT_EQ(mail.text, "Seu código\r\n");
}

TEST(MailParser, MalformedTypesAndOtherStructures) {
    // A type with junk after it is read as its type.
    EXPECT_EQ(MailParser::parameters("text/plain>; charset=utf-8").type, "text/plain");
    EXPECT_EQ(MailParser::parse(message("Content-Type: text/plain>\n", "texto")).text, "texto");
    EXPECT_EQ(MailParser::parse(message("Content-Type: TEXT/HTML\"; charset=utf-8\n", "<p>Ol\xc3\xa1</p>")).text,
              "Olá");

    // UTF-16 without a byte order mark, as Windows writes it.
    const QByteArray utf16("S\0e\0u\0 \0c\0\xf3\0" "d\0i\0g\0o\0", 20);
    EXPECT_EQ(MailParser::parse(message("Content-Type: text/plain; charset=utf-16\n"
                                        "Content-Transfer-Encoding: base64\n",
                                        utf16.toBase64()))
                  .text,
              "Seu código");

    // Parts of a digest without Content-Type are messages, not text.
    const ParsedMail digest = MailParser::parse(
        message("Content-Type: multipart/digest; boundary=d\n",
                crlf("--d\n\nFrom: b@example.com\nSubject: dentro\n\ncorpo da mensagem\n"
                     "--d\nContent-Type: text/plain\n\nSumário\n--d--\n")));
    EXPECT_EQ(digest.text, "Sumário\r\n");
    EXPECT_FALSE(digest.deliveryReport);

    // A delivery-status report is marked, whether its status part is reached or not.
    const QByteArray report = crlf("--r\nContent-Type: text/plain\n\nFalha na entrega: 550 5.1.1\n"
                                   "--r\nContent-Type: message/delivery-status\n\nStatus: 5.1.1\n--r--\n");
    EXPECT_TRUE(MailParser::parse(message("Content-Type: multipart/report; boundary=r\n", report)).deliveryReport);
    EXPECT_TRUE(MailParser::parse(message("Content-Type: multipart/report; report-type=Delivery-Status;"
                                          " boundary=r\n",
                                          crlf("--r\nContent-Type: text/plain\n\nx\n--r\n"
                                               "Content-Type: text/html\n\ny\n--r--\n")))
                    .deliveryReport);
    EXPECT_FALSE(MailParser::parse(message("", "x")).deliveryReport);
}

TEST(MailParser, AttachmentsAreSkipped) {
    const QByteArray raw = message(
        "Content-Type: multipart/mixed; boundary=mix\n",
        crlf("--mix\nContent-Type: text/plain; name=notes.txt\nContent-Disposition: ATTACHMENT; filename=notes.txt\n\n"
             "attached text\n"
             "--mix\nContent-Type: application/pdf\nContent-Transfer-Encoding: base64\n\nJVBERi0=\n"
             "--mix\nContent-Type: text/plain\nContent-Disposition: inline\n\nthe real text\n--mix--\n"));
    EXPECT_EQ(MailParser::parse(raw).text, "the real text\r\n");
}

TEST(MailParser, SixNestedLevelsAreReadSevenAreNot) {
    const QByteArray inner = crlf("Content-Type: text/plain\n\ndeep text");
    const QByteArray top = crlf("From: a@b\nSubject: x\n");
    const QByteArray six = top + nested(6, inner);
    const QByteArray seven = top + nested(7, inner);
    EXPECT_EQ(MailParser::parse(six).text, "deep text\r\n");
    EXPECT_EQ(MailParser::parse(seven).text, "");
}

TEST(MailParser, MultipartBoundaries) {
    // No boundary: no text.
    EXPECT_EQ(MailParser::parse(message("Content-Type: multipart/mixed\n", "--x\r\n\r\ntext\r\n")).text, "");
    // A quoted boundary holding ";" is read whole.
    EXPECT_EQ(MailParser::parse(message("Content-Type: multipart/mixed; boundary=\"a;b\"\n",
                                        crlf("--a;b\n\ntext\n--a;b--\n")))
                  .text,
              "text\r\n");
    // No closing delimiter: the last part runs to the end.
    EXPECT_EQ(MailParser::parse(message("Content-Type: multipart/mixed; boundary=z\n", crlf("--z\n\nlast part"))).text,
              "last part");
    // A part beginning with an empty line has no header fields, so its first paragraph is text.
    EXPECT_EQ(MailParser::parse(message("Content-Type: multipart/mixed; boundary=z\n",
                                        crlf("--z\n\nFirst: paragraph\n\nsecond\n--z--\n")))
                  .text,
              "First: paragraph\r\n\r\nsecond\r\n");

    const auto parts = MailParser::splitMultipart("pre--b\r\none--b  \r\ntwo--b--tail--b\r\nthree", "b");
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toByteArray(), "one");
    EXPECT_EQ(parts[1].toByteArray(), "two");
}

// Broken shapes real mail carries, where other readers find the text: each keeps its body, its
// subject and its sender, and the code in it is still found.
TEST(MailParser, MalformedMessagesKeepTheirTextAndTheirCode) {
    const QByteArray top = "From: Ana <ana@example.com>\nSubject: Teste\n";
    const QByteArray code = "Seu c\xc3\xb3" "digo: 482913\n";
    struct Case {
        const char* shape;
        QByteArray raw;
        const char* subject;
        const char* name;
        const char* address;
        const char* text;
    } cases[] = {
        {"the first delimiter right after the fields",
         top + "Content-Type: multipart/alternative; boundary=\"--9-27\"\n----9-27\n"
               "Content-Type: text/plain; charset=utf-8\n\n" + code + "----9-27--\n",
         "Teste", "Ana", "ana@example.com", "Seu código: 482913\n"},
        {"a nested multipart alone, its delimiter ending in the outer one",
         top + "Content-Type: multipart/mixed; boundary=\"9-27\"\n\n--9-27\n"
               "Content-Type: multipart/alternative; boundary=\"--9-27\"\n\n----9-27\n"
               "Content-Type: text/plain; charset=utf-8\n\n" + code + "----9-27--\n--9-27--\n",
         "Teste", "Ana", "ana@example.com", "Seu código: 482913\n"},
        {"a nested boundary that begins with the outer one, its closing line a line of both",
         top + "Content-Type: multipart/mixed; boundary=\"a--\"\n\n--a--\n"
               "Content-Type: multipart/alternative; boundary=\"a----\"\n\n--a----\n"
               "Content-Type: text/plain; charset=utf-8\n\n" + code + "--a------\n--a----\n",
         "Teste", "Ana", "ana@example.com", "Seu código: 482913\n"},
        {"a part closed by a bare delimiter, never opened",
         top + "Content-Type: multipart/mixed; boundary=\"ab\"\n\nContent-Type: text/plain; charset=utf-8\n\n" + code +
               "--ab--\n",
         "Teste", "Ana", "ana@example.com", "Seu código: 482913\n"},
        {"the boundary never appears",
         top + "Content-Type: multipart/mixed; boundary=\"zz\"\n\n" + code + "mais texto\n",
         "Teste", "Ana", "ana@example.com", "Seu código: 482913\nmais texto\n"},
        {"a line of one blank inside a folded subject",
         "From: ana@example.com\nSubject: Re: TEST\n \n\t=?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=\n\n" + code,
         "Re: TEST テスト", "", "ana@example.com", "Seu código: 482913\n"},
        {"comments inside the address",
         "From: Pete(A wonderful \\) chap) <pete(his account)@silly.test(his host)>\nSubject: x\n\n" + code,
         "x", "Pete", "pete@silly.test", "Seu código: 482913\n"},
        {"two addresses without their comma",
         "From: tim@powerupdev.com concierge@powerupdev.com\nSubject: x\n\n" + code,
         "x", "", "tim@powerupdev.com", "Seu código: 482913\n"},
        {"a sender without any address",
         "From: =?UTF-16?B?//492Enc?= test\nSubject: x\n\n" + code,
         "x", "\U0001F449 test", "", "Seu código: 482913\n"},
    };
    for (const Case& c : cases) {
        for (const bool lineEndsCRLF : {false, true}) {
            SCOPED_TRACE(std::string(c.shape) + (lineEndsCRLF ? " (CR LF)" : " (LF)"));
            const ParsedMail mail = MailParser::parse(lineEndsCRLF ? crlf(c.raw) : c.raw);
            EXPECT_EQ(mail.subject, QString::fromUtf8(c.subject));
            EXPECT_EQ(mail.from, MailAddress(QString::fromUtf8(c.name), QString::fromUtf8(c.address)));
            QString text = QString::fromUtf8(c.text);
            if (lineEndsCRLF) text.replace("\n", "\r\n");
            EXPECT_EQ(mail.text, text);
            EXPECT_EQ(LoginCodeDetector::detect(mail.subject, mail.text, mail.links).code, QString("482913"));
        }
    }
}

TEST(MailParser, ContentTypeParameters) {
    const auto ct = MailParser::parameters("Text/HTML ; Charset=\"UTF-8\"; name*0=a; format=flowed; format=fixed; junk");
    EXPECT_EQ(ct.type, "text/html");
    EXPECT_EQ(ct.params.value("charset"), "UTF-8");
    EXPECT_EQ(ct.params.value("name*0"), "a");
    EXPECT_EQ(ct.params.value("format"), "fixed");
    EXPECT_FALSE(ct.params.contains("junk"));
    EXPECT_EQ(MailParser::splitParams(""), QStringList{""});
    EXPECT_EQ(MailParser::splitParams("a;"), (QStringList{"a", ""}));
    EXPECT_EQ(MailParser::splitParams("a; b=\"x;y\"; c"), (QStringList{"a", " b=\"x;y\"", " c"}));
}

TEST(MailParser, HeadersOfTheMessage) {
    const ParsedMail mail = MailParser::parse(crlf("Subject: =?utf-8?B?U2V1IGPDs2RpZ28?=\nMessage-ID:  <id@x> \n\nx"));
    EXPECT_EQ(mail.subject, "Seu código");
    EXPECT_EQ(mail.messageID, "id@x");
    EXPECT_EQ(mail.from, MailAddress());
    EXPECT_FALSE(mail.date);
    const ParsedMail none = MailParser::parse("no header end");
    EXPECT_FALSE(none.messageID);
    EXPECT_EQ(none.text, "");
}

TEST(MailParser, LinksInText) {
    const QString text = "Veja https://example.com/a. E (https://example.com/b) e HTTP://example.com/c, "
                         "http://example.com/d;";
    const auto links = MailParser::linksInText(text);
    ASSERT_EQ(links.size(), 3);
    EXPECT_EQ(links[0].url, "https://example.com/a");
    EXPECT_EQ(links[0].text, "Veja ");
    EXPECT_EQ(links[1].url, "https://example.com/b");
    EXPECT_EQ(links[2].url, "http://example.com/d");

    EXPECT_EQ(MailParser::linksInText("https://example.com/start")[0].text, "");
    const QString paragraph = QString("x").repeated(100) + "https://example.com/z";
    EXPECT_EQ(MailParser::linksInText(paragraph)[0].text, QString("x").repeated(60));
}

TEST(MailParser, WebAddresses) {
    struct Case {
        const char* address;
        bool web;
    } cases[] = {
        {"https://example.com", true},
        {"HTTP://Example.com:8080/a/b?x=1&y=%20#frag/?", true},
        {"https://user:pw@example.com/", true},
        {"https://[2001:db8::1]:443/x", true},
        {"https://exemplo.com.br/ação", true},
        {"http:relative-looking", true},
        {"mailto:ana@example.com", false},
        {"tel:+5511999999999", false},
        {"/relative/path", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/%zz", false},
        {"https://example.com/a|b", false},
        {"https://example.com:80a/", false},
        {"https://exa<mple.com", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailLink::isWebAddress(QString::fromUtf8(c.address)), c.web) << c.address;
}

TEST(MailParser, Snippets) {
    const QString exact = QString("a").repeated(220);
    EXPECT_EQ(MailParser::snippet(exact, 220), exact);
    const QString longer = QString("a").repeated(221);
    EXPECT_EQ(MailParser::snippet(longer, 220), QString("a").repeated(220) + "…");
    const QString blankCut = QString("a").repeated(219) + "  bc";
    EXPECT_EQ(MailParser::snippet(blankCut, 220), QString("a").repeated(219) + "…");
    EXPECT_EQ(MailParser::snippet("Olá\r\n> citado\r\n\r\n  mundo   bom \tx\n", 220), "Olá mundo bom \tx");
    // User-perceived characters: a letter with a combining accent counts once.
    const QString accented = QString("e\u0301").repeated(5);
    EXPECT_EQ(MailParser::snippet(accented, 5), accented);
    EXPECT_EQ(MailParser::snippet(accented, 4), QString("e\u0301").repeated(4) + "…");
}

// Thousands of unclosed anchors and comments make the expressions backtrack quadratically; the
// work limit stops them and the message is still read.
TEST(MailParser, HostileHtmlIsStillListed) {
    QByteArray html = "<p>Seu código: 482913</p>";
    while (html.size() < 64 * 1024) html += "<a href=\"https://example.com/x\"><!--<title>";
    const ParsedMail mail = MailParser::parse(message("Content-Type: text/html; charset=utf-8\n", html));
    EXPECT_EQ(mail.subject, "Teste");
    EXPECT_EQ(mail.from.address, "ana@example.com");
    EXPECT_TRUE(mail.text.startsWith("Seu código: 482913"));
    EXPECT_TRUE(mail.links.isEmpty());
}

}  // namespace
}  // namespace velto
