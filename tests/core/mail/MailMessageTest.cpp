#include "MailCorpus.h"
#include "core/mail/MailMessage.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

const QUuid account("{0b8f6e2a-1c3d-4e5f-8a9b-0c1d2e3f4a5b}");
const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);

TEST(MailMessageFromRaw, TakesTheCodeTheServerDateAndThePreview) {
    const QByteArray raw = test::crlf("From: \"Banco\" <no-reply@banco.example>\n"
                                      "Subject: Seu código de acesso é 918 273\n"
                                      "Date: Tue, 3 Jun 2025 10:20:30 +0000\n"
                                      "Message-ID: <m1@banco.example>\n\n"
                                      "Olá,\n> citação\n\nNão compartilhe este código.\n");
    const QDateTime internal(QDate(2025, 6, 4), QTime(0, 0), Qt::UTC);
    const MailMessage m = MailMessage::fromRaw(account, 7, raw, true, internal, 99, now);
    EXPECT_EQ(m.id(), "0B8F6E2A-1C3D-4E5F-8A9B-0C1D2E3F4A5B-7");
    EXPECT_EQ(m.from, MailAddress("Banco", "no-reply@banco.example"));
    EXPECT_EQ(m.subject, "Seu código de acesso é 918 273");
    EXPECT_EQ(m.date, internal);
    EXPECT_EQ(m.snippet, "Olá, Não compartilhe este código.");
    EXPECT_TRUE(m.isRead);
    EXPECT_EQ(m.messageID, "m1@banco.example");
    EXPECT_EQ(m.gmailThreadID, 99u);
    EXPECT_EQ(m.code, "918273");
    EXPECT_TRUE(m.isSignIn());

    EXPECT_EQ(MailMessage::fromRaw(account, 7, raw, false, std::nullopt, std::nullopt, now).date,
              QDateTime(QDate(2025, 6, 3), QTime(10, 20, 30), Qt::UTC));
}

TEST(MailMessageFromRaw, FallsBackForMissingFieldsAndGarbage) {
    const MailMessage bare = MailMessage::fromRaw(account, 1, test::crlf("From: a@b\n\nCode 123456"), false,
                                                  std::nullopt, std::nullopt, now);
    EXPECT_EQ(bare.subject, "(sem assunto)");
    EXPECT_EQ(bare.date, now);
    EXPECT_EQ(bare.code, "123456");  // the detector saw the body, not the fallback subject

    const MailMessage garbage = MailMessage::fromRaw(account, 2, QByteArray("\x00\xff\x01", 3), false, std::nullopt,
                                                     std::nullopt, now);
    EXPECT_EQ(garbage.subject, "(sem assunto)");
    EXPECT_EQ(garbage.snippet, "");
    EXPECT_FALSE(garbage.code);
    EXPECT_FALSE(garbage.signInLink);
}

}  // namespace
}  // namespace velto
