#include "core/mail/LoginCodeDetector.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

std::optional<QString> codeOf(const QString& subject, const QString& body) {
    return LoginCodeDetector::detect(subject, body, {}).code;
}

TEST(LoginCodeDetector, Codes) {
    struct Case {
        const char* subject;
        const char* body;
        std::optional<QString> code;
    } cases[] = {
        {"Seu código de verificação é 481 516", "Pedido 999999", QString("481516")},
        {"Your verification code", "Use 7302 to continue.", QString("7302")},
        {"Olá", "Your code: 5512", QString("5512")},
        {"Olá", "Seu código: 2024", std::nullopt},
        {"Olá", "Seu código: 1899", QString("1899")},
        {"Olá", "Seu código: 2100", QString("2100")},
        {"Olá", "Total: $ 1234 code", std::nullopt},
        {"Olá", "Total: €1234 code", std::nullopt},
        {"Olá", "Pedido #123456 código 654321", QString("654321")},
        {"Olá", "code 123456789", std::nullopt},
        {"Olá", "code 1234.56", std::nullopt},
        {"Olá", "code x-123456", std::nullopt},
        {"Olá", "code AB12-CD34", QString("AB12-CD34")},
        {"Olá", "code ABC-DEF", std::nullopt},
        {"Olá", "code ab12-cd34", std::nullopt},
        {"Olá", "code 123-456", QString("123456")},
        {"Olá", "code 1234-5678", QString("12345678")},
        {"Olá", "PIN 4455", std::nullopt},
        {"Olá", "Your PIN: 4455", QString("4455")},
        {"Olá", "code sent to ana4455@example.com", std::nullopt},
        {"Olá", "code in /path/4455", std::nullopt},
        {"Olá", "a 1111 code 2222", QString("1111")},  // same distance: the first wins
        {"Newsletter", "Nothing to see 123456", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subject) + " / " + c.body);
        EXPECT_EQ(codeOf(QString::fromUtf8(c.subject), QString::fromUtf8(c.body)), c.code);
    }
}

TEST(LoginCodeDetector, DistanceAndTheBodyLimit) {
    const QString filler = QString("x ").repeated(150);  // 300 code units
    EXPECT_EQ(codeOf("Olá", "Your code is below " + filler + " 5512"), std::nullopt);
    EXPECT_EQ(codeOf("Olá", "Your code is below " + QString("x ").repeated(90) + " 5512"), QString("5512"));
    // A code word past the 3000th character is not seen.
    EXPECT_EQ(codeOf("Olá", QString("y").repeated(3000) + " code 5512"), std::nullopt);
    // The limit counts characters, not code units: a code word after 2990 accented letters written
    // decomposed (5980 units) is still seen, and makes the message's sign-in link count.
    const QList<MailLink> links{{"Entrar", "https://example.com/login"}};
    EXPECT_EQ(LoginCodeDetector::detect("Olá", QString("e\u0301").repeated(2990) + " code", links).link,
              QUrl("https://example.com/login"));
    EXPECT_EQ(LoginCodeDetector::detect("Olá", QString("y").repeated(2996) + " code", links).link, std::nullopt);
}

TEST(LoginCodeDetector, Links) {
    const QList<MailLink> links{
        {"Clique aqui", "https://example.com/t?token=1"},
        {"Entrar", "https://example.com/login"},
        {"Unsubscribe", "https://example.com/login"},
        {"Entrar", "https://www.facebook.com/login"},
    };
    EXPECT_EQ(LoginCodeDetector::signInLink(links), QUrl("https://example.com/login"));
    EXPECT_EQ(LoginCodeDetector::signInLink({{"Confirmar", "https://a.example/1"},
                                             {"Verify", "https://a.example/2"}}),
              QUrl("https://a.example/1"));
    EXPECT_EQ(LoginCodeDetector::signInLink({{"Privacidade", "https://a.example/login"},
                                             {"Ver no navegador", "https://a.example/view"},
                                             {"Sign in", "https://x.com/login"}}),
              std::nullopt);
    EXPECT_EQ(LoginCodeDetector::signInLink({{"Ação", "https://a.example/ATIVAR"}}), QUrl("https://a.example/ATIVAR"));
}

TEST(LoginCodeDetector, WhenALinkIsChosen) {
    const QList<MailLink> links{{"Sign in", "https://example.com/magic"}};
    EXPECT_EQ(LoginCodeDetector::detect("Sign in to your account", "Hello", links),
              (LoginCodeDetector::Result{std::nullopt, QUrl("https://example.com/magic")}));
    EXPECT_EQ(LoginCodeDetector::detect("Hello", "Here is your magic link", links),
              (LoginCodeDetector::Result{std::nullopt, QUrl("https://example.com/magic")}));
    EXPECT_EQ(LoginCodeDetector::detect("Hello", "Click to sign in", links), LoginCodeDetector::Result{});
    EXPECT_EQ(LoginCodeDetector::detect("Seu código", "123456", links),
              (LoginCodeDetector::Result{QString("123456"), QUrl("https://example.com/magic")}));
    // Sign-in words of the subject count in folded form.
    EXPECT_EQ(LoginCodeDetector::detect("ACESSE sua conta", "", links).link, QUrl("https://example.com/magic"));
}

// A patch sent by mail: its file modes, hashes and changed lines hold numbers and words like
// "code" and "token", none of them a login code. Prose around it is still read.
TEST(LoginCodeDetector, DiffsAreNoCodes) {
    const QString patch = "Subject: [PATCH] auth: renew the token\n\n"
                          "The code path now renews the token.\n\n"
                          "---\n"
                          " src/auth.c | 3 ++-\n\n"
                          "diff --git a/src/auth.c b/src/auth.c\n"
                          "new file mode 100644\n"
                          "index 0000000..e69de29\n"
                          "--- /dev/null\n"
                          "+++ b/src/auth.c\n"
                          "@@ -0,0 +1,3 @@\n"
                          "+/* code 482913 */\n"
                          "+int retries = 5512;\n"
                          "+int pin = 7302;\n"
                          "diff --git a/mode b/mode\n"
                          "old mode 100644\n"
                          "new mode 100755\n"
                          "--- a/x.c\n"
                          "+++ b/x.c\n"
                          "@@ -10,2 +10,2 @@ int f(void)\n"
                          " int code = 0;\n"
                          "-return 1234;\n"
                          "+return 5678;\n"
                          "-- \n"
                          "2.39.2\n";
    EXPECT_EQ(codeOf("[PATCH] auth: renew the token", patch), std::nullopt);
    EXPECT_EQ(codeOf("[PATCH] auth", "Your code: 5512\n\n" + patch), QString("5512"));
    // After the hunk's counted lines, the text is prose again.
    EXPECT_EQ(codeOf("Olá", "@@ -1 +1 @@\n-a 1111\n+b 2222\nSeu código: 3333"), QString("3333"));
    // A "---" line without a "+++" one is no diff.
    EXPECT_EQ(codeOf("Olá", "--- code 4455"), QString("4455"));
}

TEST(LoginCodeDetector, Accept) {
    EXPECT_EQ(LoginCodeDetector::accept("123 456", ""), "123456");
    EXPECT_EQ(LoginCodeDetector::accept("2024", ""), std::nullopt);
    EXPECT_EQ(LoginCodeDetector::accept("123", ""), std::nullopt);
    EXPECT_EQ(LoginCodeDetector::accept("AB3-XY9", ""), "AB3-XY9");
    EXPECT_EQ(LoginCodeDetector::accept("123456", "£ "), std::nullopt);
}

}  // namespace
}  // namespace velto
