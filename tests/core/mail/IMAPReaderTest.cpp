#include "core/mail/IMAPFramer.h"
#include "core/mail/IMAPResponse.h"
#include "core/mail/IMAPTokenizer.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

std::vector<IMAPValue> tokens(const QByteArray& bytes) { return IMAPTokenizer(bytes).values(); }

TEST(IMAPTokenizer, ValuesOfEveryKind) {
    const auto v = tokens("* 12 FETCH (UID 7 BODY[HEADER.FIELDS (FROM TO)]<0> \"a\\\"b\\\\c\\d\" NIL nil \"NIL\" {3}\r\nx)y)\r\n");
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], IMAPValue::atom("*"));
    EXPECT_EQ(v[2], IMAPValue::atom("FETCH"));
    const auto* items = v[3].items();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 8u);
    EXPECT_EQ((*items)[2], IMAPValue::atom("BODY[HEADER.FIELDS (FROM TO)]<0>"));
    EXPECT_EQ((*items)[3], IMAPValue::string("a\"b\\cd"));
    EXPECT_EQ((*items)[4], IMAPValue::none());
    EXPECT_EQ((*items)[5], IMAPValue::none());
    EXPECT_EQ((*items)[6], IMAPValue::string("NIL"));
    EXPECT_EQ((*items)[7], IMAPValue::string("x)y"));
    EXPECT_EQ(IMAPValue::string("ol\xc3").text(), QString("ol\uFFFD"));
}

TEST(IMAPTokenizer, MalformedInputGivesWhatCanBeRead) {
    EXPECT_EQ(tokens(") a"), (std::vector<IMAPValue>{IMAPValue::atom("a")}));
    EXPECT_EQ(tokens("(a (b"), (std::vector<IMAPValue>{IMAPValue::list(
                                    {IMAPValue::atom("a"), IMAPValue::list({IMAPValue::atom("b")})})}));
    EXPECT_EQ(tokens("\"open"), (std::vector<IMAPValue>{IMAPValue::string("open")}));
    EXPECT_EQ(tokens("\"esc\\"), (std::vector<IMAPValue>{IMAPValue::string("esc\\")}));
    EXPECT_EQ(tokens("{+5}\r\nabcdefg"), (std::vector<IMAPValue>{IMAPValue::string("abcde"), IMAPValue::atom("fg")}));
    EXPECT_EQ(tokens("{5+}\r\nab"), (std::vector<IMAPValue>{IMAPValue::string("ab")}));
    EXPECT_EQ(tokens("{x}\r\nab"), (std::vector<IMAPValue>{IMAPValue::string(""), IMAPValue::atom("ab")}));
    EXPECT_EQ(tokens("{-5}\r\nab"), (std::vector<IMAPValue>{IMAPValue::string("")}));
    EXPECT_EQ(tokens("{99999999999999999999}\r\nab"), (std::vector<IMAPValue>{IMAPValue::string("")}));
    EXPECT_EQ(tokens("{12"), (std::vector<IMAPValue>{IMAPValue::string("")}));
    EXPECT_EQ(tokens("a\tb"), (std::vector<IMAPValue>{IMAPValue::atom("a\tb")}));
    EXPECT_EQ(tokens("x]y [a ( b] c"), (std::vector<IMAPValue>{IMAPValue::atom("x]y"), IMAPValue::atom("[a ( b]"),
                                                              IMAPValue::atom("c")}));
}

TEST(IMAPTokenizer, DeepNestingReadsAsTheEnd) {
    const QByteArray deep = QByteArray(100000, '(') + "a" + QByteArray(100000, ')');
    const auto v = tokens("x " + deep + " y");
    // Reading stops where the nesting passes the cap: the lists opened so far end there, and
    // nothing after them is read.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0], IMAPValue::atom("x"));
    EXPECT_TRUE(v[1].items());
    const QByteArray ok = QByteArray(64, '(') + "a" + QByteArray(64, ')');
    ASSERT_EQ(tokens(ok).size(), 1u);
}

TEST(IMAPResponse, Fetch) {
    const QByteArray response = "* 3 fetch (UID 42 FLAGS (\\Answered \\SEEN) INTERNALDATE \" 3-Jun-2025 10:20:30 -0300\" "
                                "X-GM-THRID 1798012345678901234 BODY[]<0> {5}\r\n(\"\r\n)\r\n";
    const auto f = IMAPResponse::fetch(response);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->sequence, 3);
    EXPECT_EQ(f->uid, 42u);
    EXPECT_EQ(f->flags, (QStringList{"\\Answered", "\\SEEN"}));
    EXPECT_TRUE(f->isSeen());
    EXPECT_EQ(f->internalDate, QDateTime(QDate(2025, 6, 3), QTime(13, 20, 30), Qt::UTC));
    EXPECT_EQ(f->gmailThreadID, 1798012345678901234ull);
    EXPECT_EQ(f->body, QByteArray("(\"\r\n)"));

    const auto nils = IMAPResponse::fetch("* 1 FETCH (UID 4294967296 FLAGS NIL BODY[] NIL RFC822.SIZE 12)\r\n");
    ASSERT_TRUE(nils);
    EXPECT_FALSE(nils->uid);
    EXPECT_TRUE(nils->flags.isEmpty());
    EXPECT_FALSE(nils->body);
    EXPECT_FALSE(nils->isSeen());
    EXPECT_EQ(IMAPResponse::fetch("* 1 FETCH (UID 4294967295 RFC822 \"x\")")->uid, 4294967295u);
    EXPECT_EQ(IMAPResponse::fetch("* 1 FETCH (UID 4294967295 RFC822 \"x\")")->body, QByteArray("x"));

    EXPECT_FALSE(IMAPResponse::fetch("+ 1 FETCH (UID 1)\r\n"));
    EXPECT_FALSE(IMAPResponse::fetch("* 1 FETCH\r\n"));
    EXPECT_FALSE(IMAPResponse::fetch("* x FETCH (UID 1)\r\n"));
    EXPECT_FALSE(IMAPResponse::fetch("* 1 STORE (UID 1)\r\n"));
}

TEST(IMAPResponse, CountListCapabilitiesCodeQuote) {
    EXPECT_EQ(IMAPResponse::count("* 23 exists\r\n", "EXISTS"), 23);
    EXPECT_EQ(IMAPResponse::count("* 23 RECENT\r\n", "EXISTS"), std::nullopt);
    EXPECT_EQ(IMAPResponse::count("*" + QByteArray(79, ' ') + "23 EXISTS\r\n", "EXISTS"), std::nullopt);

    const auto list = IMAPResponse::list("* LIST (\\HasNoChildren \\Trash) NIL {6}\r\nLixo/x\r\n");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->attributes, (QStringList{"\\HasNoChildren", "\\Trash"}));
    EXPECT_EQ(list->name, "Lixo/x");
    EXPECT_EQ(IMAPResponse::list("* LIST () \"/\" INBOX\r\n")->name, "INBOX");
    EXPECT_FALSE(IMAPResponse::list("* LSUB () \"/\" INBOX\r\n"));
    EXPECT_FALSE(IMAPResponse::list("* LIST () \"/\" ()\r\n"));

    EXPECT_EQ(IMAPResponse::capabilities("* OK [CAPABILITY IMAP4rev1 idle LITERAL+] ready\r\n"),
              (QSet<QString>{"IMAP4REV1", "IDLE", "LITERAL+"}));
    EXPECT_EQ(IMAPResponse::capabilities("* capability IMAP4rev1 MOVE\r\n"), (QSet<QString>{"IMAP4REV1", "MOVE"}));
    EXPECT_FALSE(IMAPResponse::capabilities("* CAPABILITY\r\n"));

    EXPECT_EQ(IMAPResponse::code("UIDVALIDITY", "* OK [uidvalidity 3857529045] UIDs valid\r\n"), 3857529045u);
    EXPECT_FALSE(IMAPResponse::code("UIDVALIDITY", "* OK [UIDVALIDITY 99999999999] x\r\n"));
    EXPECT_FALSE(IMAPResponse::code("UIDVALIDITY", "* OK [UIDVALIDITY \u0663] x\r\n"));
    EXPECT_FALSE(IMAPResponse::code("UIDNEXT", "* OK [UIDVALIDITY 3] x\r\n"));

    EXPECT_EQ(IMAPResponse::quote("a\\b\"c"), "\"a\\\\b\\\"c\"");
    EXPECT_EQ(IMAPResponse::quote("ção"), "\"ção\"");
}

TEST(IMAPResponse, InternalDate) {
    EXPECT_EQ(IMAPResponse::parseInternalDate("\t17-Jul-1996 02:44:25 -0700 "),
              QDateTime(QDate(1996, 7, 17), QTime(9, 44, 25), Qt::UTC));
    EXPECT_FALSE(IMAPResponse::parseInternalDate("17 Jul 1996 02:44:25 -0700"));
    EXPECT_FALSE(IMAPResponse::parseInternalDate(""));
}

// Feeds the bytes in pieces of `step` and collects the responses.
QList<QByteArray> frame(const QByteArray& bytes, qsizetype step, IMAPFramer::Status* last = nullptr) {
    IMAPFramer framer;
    QList<QByteArray> out;
    IMAPFramer::Status status = IMAPFramer::Status::needMore;
    for (qsizetype i = 0; i < bytes.size() && status != IMAPFramer::Status::overflow; i += step) {
        framer.feed(QByteArrayView(bytes).sliced(i, std::min(step, bytes.size() - i)));
        QByteArray r;
        while ((status = framer.next(r)) == IMAPFramer::Status::response) out.append(r);
    }
    if (last) *last = status;
    return out;
}

TEST(IMAPFramer, ResponsesWithLiteralsInAnyPieces) {
    const QByteArray stream = "* 1 FETCH (BODY[HEADER] {5}\r\na\r\nb) BODY[TEXT] {5}\r\n{1}\r\n)\r\n"
                              "n1 OK done\r\n* 2 EXISTS\r\n";
    for (qsizetype step : {1, 2, 7, 1000}) {
        SCOPED_TRACE(step);
        const auto r = frame(stream, step);
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[0], "* 1 FETCH (BODY[HEADER] {5}\r\na\r\nb) BODY[TEXT] {5}\r\n{1}\r\n)\r\n");
        EXPECT_EQ(r[1], "n1 OK done\r\n");
        EXPECT_EQ(r[2], "* 2 EXISTS\r\n");
    }
}

TEST(IMAPFramer, LiteralAnnouncements) {
    EXPECT_EQ(IMAPFramer::literalLength("* x {12+}\r\n"), 12);
    EXPECT_EQ(IMAPFramer::literalLength("* x {12}\n\r\n"), 12);
    EXPECT_EQ(IMAPFramer::literalLength("* x {}\r\n"), std::nullopt);
    EXPECT_EQ(IMAPFramer::literalLength("* x {a}\r\n"), std::nullopt);
    EXPECT_EQ(IMAPFramer::literalLength("* x {5} \r\n"), std::nullopt);
    EXPECT_EQ(IMAPFramer::literalLength("* x {-5}\r\n"), -5);
}

TEST(IMAPFramer, CapsStopHostileServers) {
    IMAPFramer::Status status;
    frame("* 1 FETCH (BODY[] {1048577}\r\n", 100, &status);
    EXPECT_EQ(status, IMAPFramer::Status::overflow);
    frame("* 1 FETCH (BODY[] {-1}\r\n", 100, &status);
    EXPECT_EQ(status, IMAPFramer::Status::overflow);
    frame("* 1 FETCH (BODY[] {99999999999999999999999}\r\n", 100, &status);
    EXPECT_EQ(status, IMAPFramer::Status::overflow);
    frame("* OK " + QByteArray(IMAPFramer::maxLine + 10, 'x'), 65536, &status);
    EXPECT_EQ(status, IMAPFramer::Status::overflow);
    // A literal of exactly the cap is fine.
    const auto r = frame("* 1 FETCH (BODY[] {1048576}\r\n" + QByteArray(1 << 20, 'y') + ")\r\n", 65536, &status);
    EXPECT_EQ(r.size(), 1);

    // One command's responses together are capped too.
    IMAPFramer framer;
    const QByteArray one = "* 1 FETCH (BODY[] {1000000}\r\n" + QByteArray(1000000, 'z') + ")\r\n";
    int responses = 0;
    IMAPFramer::Status s = IMAPFramer::Status::needMore;
    for (int i = 0; i < 80 && s != IMAPFramer::Status::overflow; ++i) {
        framer.feed(one);
        QByteArray out;
        while ((s = framer.next(out)) == IMAPFramer::Status::response) ++responses;
    }
    EXPECT_EQ(s, IMAPFramer::Status::overflow);
    EXPECT_EQ(responses, 67);
}

}  // namespace
}  // namespace velto
