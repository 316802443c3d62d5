#include "core/mail/MailAccount.h"
#include "core/mail/MailAddress.h"
#include "core/mail/MailMessage.h"
#include "core/mail/MailProvider.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

TEST(MailProvider, DetectsByTheDomainAfterTheLastAt) {
    struct Case {
        const char* email;
        MailProvider provider;
        const char* guessedHost;
    } cases[] = {
        {"ana@gmail.com", MailProvider::gmail, "imap.gmail.com"},
        {"ANA@GMAIL.COM", MailProvider::gmail, "imap.gmail.com"},
        {"ana@googlemail.com", MailProvider::gmail, "imap.googlemail.com"},
        {"ana@icloud.com", MailProvider::icloud, "imap.icloud.com"},
        {"ana@me.com", MailProvider::icloud, "imap.me.com"},
        {"ana@mac.com", MailProvider::icloud, "imap.mac.com"},
        {"ana@yahoo.com.br", MailProvider::yahoo, "imap.yahoo.com.br"},
        {"ana@ymail.com", MailProvider::yahoo, "imap.ymail.com"},
        {"ana@rocketmail.com", MailProvider::yahoo, "imap.rocketmail.com"},
        {"ana@fastmail.fm", MailProvider::fastmail, "imap.fastmail.fm"},
        {"ana@zohomail.com", MailProvider::zoho, "imap.zohomail.com"},
        {"ana@zoho.eu", MailProvider::zoho, "imap.zoho.eu"},
        {"ana@example.org", MailProvider::other, "imap.example.org"},
        // A trailing space is not trimmed by detection itself.
        {"ana@gmail.com ", MailProvider::other, "imap.gmail.com "},
        {"a@b@Gmail.com", MailProvider::gmail, "imap.gmail.com"},
        {"Example.ORG", MailProvider::other, "imap.example.org"},
        {"", MailProvider::other, ""},
        {"ana@", MailProvider::other, "imap.ana"},
        {"yahoo", MailProvider::other, "imap.yahoo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        EXPECT_EQ(mailProvider::detect(QString::fromUtf8(c.email)), c.provider);
        EXPECT_EQ(mailProvider::guessHost(QString::fromUtf8(c.email)), QString::fromUtf8(c.guessedHost));
    }
}

TEST(MailProvider, PresetsAndRawValues) {
    ASSERT_EQ(mailProvider::allCases().size(), 6);
    EXPECT_EQ(mailProvider::allCases().front(), MailProvider::gmail);
    EXPECT_EQ(mailProvider::allCases().back(), MailProvider::other);
    for (MailProvider p : mailProvider::allCases()) {
        EXPECT_EQ(mailProvider::fromRawValue(mailProvider::rawValue(p)), p);
        EXPECT_EQ(mailProvider::host(p).has_value(), p != MailProvider::other);
        EXPECT_EQ(mailProvider::webmail(p).has_value(), p != MailProvider::other);
        EXPECT_FALSE(mailProvider::appPasswordHint(p).isEmpty());
        if (auto url = mailProvider::appPasswordURL(p)) EXPECT_EQ(url->scheme(), "https");
    }
    EXPECT_FALSE(mailProvider::fromRawValue("Gmail"));
    EXPECT_EQ(mailProvider::title(MailProvider::other), "Outro (IMAP)");
    EXPECT_EQ(mailProvider::appPasswordURL(MailProvider::gmail)->path(), "/apppasswords");
    EXPECT_EQ(mailProvider::appPasswordURL(MailProvider::zoho)->fragment(), "security/app_password");
    EXPECT_EQ(mailProvider::appPasswordHint(MailProvider::gmail),
              "Com a verificação em duas etapas ligada, crie uma senha de app em myaccount.google.com/apppasswords.");
    EXPECT_TRUE(mailProvider::appPasswordHint(MailProvider::icloud).endsWith(" › Iniciar sessão e segurança › Senhas específicas de app."));
}

TEST(MailAccount, InitialiserTrimsDetectsAndFillsDefaults) {
    const QUuid id = QUuid::createUuid();
    const MailAccount other(id, "  ana@Exemplo.COM.br\n", std::nullopt, std::nullopt, 993, std::nullopt);
    EXPECT_EQ(other.email, "ana@Exemplo.COM.br");
    EXPECT_EQ(other.provider, MailProvider::other);
    EXPECT_EQ(other.host, "imap.exemplo.com.br");
    EXPECT_EQ(other.username, "ana@Exemplo.COM.br");

    const MailAccount gmail(id, " ana@gmail.com ", std::nullopt, std::nullopt, 993, std::nullopt);
    EXPECT_EQ(gmail.provider, MailProvider::gmail);
    EXPECT_EQ(gmail.host, "imap.gmail.com");

    // A given host is kept as given, spaces and emptiness included.
    EXPECT_EQ(MailAccount(id, "a@b.c", MailProvider::gmail, QString(" h "), 1, QString("u")).host, " h ");
    EXPECT_EQ(MailAccount(id, "a@b.c", std::nullopt, QString(""), 1, std::nullopt).host, "");
    EXPECT_EQ(MailAccount(id, "a@b.c", MailProvider::yahoo, std::nullopt, 1, std::nullopt).host, "imap.mail.yahoo.com");
}

TEST(MailAccount, JsonHasSixKeysAndReadsStrictly) {
    const MailAccount account(QUuid("{0b8f6e2a-1c3d-4e5f-8a9b-0c1d2e3f4a5b}"), "ana@gmail.com", std::nullopt,
                              std::nullopt, 993, std::nullopt);
    const Json j = toJson(account);
    EXPECT_EQ(json::dumpCompact(j),
              R"({"email":"ana@gmail.com","host":"imap.gmail.com","id":"0B8F6E2A-1C3D-4E5F-8A9B-0C1D2E3F4A5B",)"
              R"("port":993,"provider":"gmail","username":"ana@gmail.com"})");
    MailAccount back;
    fromJson(j, back);
    EXPECT_EQ(back, account);

    Json extra = j;
    extra["color"] = "blue";
    EXPECT_NO_THROW(fromJson(extra, back));

    for (const char* key : {"id", "email", "provider", "host", "port", "username"}) {
        Json missing = j;
        missing.erase(key);
        EXPECT_THROW(fromJson(missing, back), json::CodingError) << key;
    }
    Json wrong = j;
    wrong["provider"] = "hotmail";
    EXPECT_THROW(fromJson(wrong, back), json::CodingError);
    wrong = j;
    wrong["port"] = "993";
    EXPECT_THROW(fromJson(wrong, back), json::CodingError);
    wrong = j;
    wrong["id"] = "not-a-uuid";
    EXPECT_THROW(fromJson(wrong, back), json::CodingError);
}

TEST(MailAddress, DisplayAndInitials) {
    struct Case {
        const char* name;
        const char* address;
        const char* initials;
    } cases[] = {
        {"Ana Maria Souza", "", "AM"},
        {"ana", "x@y", "A"},
        {"", "joao.silva@example.com", "JS"},
        {"", "", "?"},
        {"   ", "ana@x", "?"},
        {"élis regina", "", "ÉR"},
        {"O'Brien", "", "OB"},
        {"3M Suporte", "", "3S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MailAddress(QString::fromUtf8(c.name), QString::fromUtf8(c.address)).initials(),
                  QString::fromUtf8(c.initials));
    }
    EXPECT_EQ(MailAddress("", "a@b").display(), "a@b");
    EXPECT_EQ(MailAddress("Ana", "a@b").display(), "Ana");
}

TEST(MailMessage, IdentityAndSignIn) {
    MailMessage m;
    m.accountID = QUuid("{0b8f6e2a-1c3d-4e5f-8a9b-0c1d2e3f4a5b}");
    m.uid = 42;
    EXPECT_EQ(m.id(), "0B8F6E2A-1C3D-4E5F-8A9B-0C1D2E3F4A5B-42");
    MailMessage other = m;
    other.accountID = QUuid::createUuid();
    EXPECT_NE(m.id(), other.id());
    EXPECT_FALSE(m.isSignIn());
    m.code = "123456";
    EXPECT_TRUE(m.isSignIn());
    m.code.reset();
    m.signInLink = QUrl("https://example.com/login");
    EXPECT_TRUE(m.isSignIn());
}

}  // namespace
}  // namespace velto
