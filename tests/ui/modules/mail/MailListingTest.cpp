// The Mail module's rules without drawing: counts, empty states, dots, times, the connect form's
// reading of what was typed, the code's grouping and the avatar's colour.

#include "ui/mail/MailAvatar.h"
#include "ui/mail/MailFormat.h"
#include "ui/modules/mail/MailListing.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

using Status = MailService::Status;

TEST(MailListing, UnreadCount) {
    EXPECT_EQ(mail_listing::unreadText(0), "");
    EXPECT_EQ(mail_listing::unreadText(1), "1 não lida");
    EXPECT_EQ(mail_listing::unreadText(2), "2 não lidas");
}

TEST(MailListing, EmptyStateLooksOnlyAtTheStatesThereAre) {
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    struct Case {
        std::map<QUuid, Status> status;
        mail_listing::EmptyState expected;
    } cases[] = {
        {{}, {"tray", "Caixa de entrada vazia", "As mensagens novas aparecem aqui e no notch."}},
        {{{a, Status::online()}}, {"tray", "Caixa de entrada vazia", "As mensagens novas aparecem aqui e no notch."}},
        {{{a, Status::connecting()}}, {"tray", "Conectando…", "As mensagens novas aparecem aqui e no notch."}},
        {{{a, Status::offline("Sem rede")}}, {"wifi.exclamationmark", "Sem conexão com o e-mail", "Sem rede"}},
        {{{a, Status::connecting()}, {b, Status::offline("Sem rede")}},
         {"wifi.exclamationmark", "Conectando…", "Sem rede"}},
    };
    for (const auto& c : cases) EXPECT_EQ(mail_listing::emptyState(c.status), c.expected) << c.expected.title.toStdString();
}

TEST(MailListing, AccountDots) {
    const MailAccount account(QUuid::createUuid(), "ana@example.com", std::nullopt, std::nullopt, 993, std::nullopt);
    using D = mail_listing::DotColor;
    EXPECT_EQ(mail_listing::accountDot(account, std::nullopt), (mail_listing::AccountDot{D::yellow, "ana@example.com: Conectando…"}));
    EXPECT_EQ(mail_listing::accountDot(account, Status::connecting()).color, D::yellow);
    EXPECT_EQ(mail_listing::accountDot(account, Status::online()), (mail_listing::AccountDot{D::green, "ana@example.com: Conectada"}));
    EXPECT_EQ(mail_listing::accountDot(account, Status::offline("Tempo esgotado")),
              (mail_listing::AccountDot{D::orange, "ana@example.com: Tempo esgotado"}));
}

TEST(MailListing, RowTimes) {
    const QLocale c = QLocale::c();
    const QDateTime now(QDate(2026, 3, 12), QTime(15, 0));  // a Thursday, local time
    EXPECT_EQ(mail_listing::rowTime(QDateTime(QDate(2026, 3, 12), QTime(9, 5, 41)), now, c), "09:05");
    EXPECT_EQ(mail_listing::rowTime(QDateTime(QDate(2026, 3, 12), QTime(9, 5)), now, QLocale("pt_BR")), "09:05");
    EXPECT_EQ(mail_listing::rowTime(QDateTime(QDate(2026, 3, 12), QTime(21, 5)), now, QLocale("en_US")), "9:05 PM");
    EXPECT_EQ(mail_listing::rowTime(QDateTime(QDate(2026, 3, 11), QTime(23, 59)), now, c), "Ontem");
    EXPECT_EQ(mail_listing::rowTime(QDateTime(QDate(2026, 3, 9), QTime(8, 0)), now, c), "Mon");
    EXPECT_EQ(mail_listing::rowTime(QDateTime(QDate(2026, 3, 6), QTime(8, 0)), now, c), "Fri") << "six days";
    EXPECT_EQ(mail_listing::rowTime(QDateTime(QDate(2026, 3, 2), QTime(8, 0)), now, c), "2 Mar");
    EXPECT_EQ(mail_listing::rowTime(QDateTime(QDate(2026, 3, 14), QTime(8, 0)), now, c), "Sat") << "ahead of today";
}

TEST(MailListing, ConnectFormReadsThePortTheServerAndThePassword) {
    for (auto [text, port] : {std::pair<QString, qint64>{"995", 995}, {"abc", 993}, {"", 993}, {" 995", 993},
                              {"-1", -1}, {"+143", 143}, {"99999999999999999999", 993}})
        EXPECT_EQ(mail_listing::portFrom(text), port) << text.toStdString();

    EXPECT_EQ(mail_listing::passwordToSend(MailProvider::gmail, "abcd efgh ijkl mnop"), "abcdefghijklmnop");
    EXPECT_EQ(mail_listing::passwordToSend(MailProvider::icloud, "abcd efgh"), "abcd efgh");

    const MailAccount other = mail_listing::accountFrom(" ana@empresa.com.br", "\t mail.empresa.com.br ", "995");
    EXPECT_EQ(other.provider, MailProvider::other);
    EXPECT_EQ(other.host, "mail.empresa.com.br");
    EXPECT_EQ(other.port, 995);
    EXPECT_EQ(other.email, "ana@empresa.com.br");
    EXPECT_EQ(mail_listing::accountFrom("ana@empresa.com.br", "  ", "").host, "imap.empresa.com.br");
    // A known provider takes its preset: what the server row held before the address changed is ignored.
    const MailAccount gmail = mail_listing::accountFrom("ana@gmail.com", "imap.outro.com", "995");
    EXPECT_EQ(gmail.host, "imap.gmail.com");
    EXPECT_EQ(gmail.port, 993);
    EXPECT_NE(mail_listing::accountFrom("a@b.c", "", "").id, mail_listing::accountFrom("a@b.c", "", "").id);

    EXPECT_FALSE(mail_listing::looksValid("ana@"));
    EXPECT_FALSE(mail_listing::looksValid("ana.example"));
    EXPECT_TRUE(mail_listing::looksValid("ana@example.com"));
    EXPECT_TRUE(mail_listing::hintLine(MailProvider::yahoo).startsWith("Yahoo: "));
    EXPECT_EQ(mail_listing::hintLine(MailProvider::other), mailProvider::appPasswordHint(MailProvider::other));
}

TEST(MailFormat, SpacedGroupsCodesOfDigits) {
    struct Case {
        QString code;
        QString shown;
    } cases[] = {
        {"", ""},
        {"12345", "12345"},
        {"123456", "123 456"},
        {"1234567", "1234567"},
        {"12345678", "1234 5678"},
        {"123456789", "123 456 789"},
        {"1234567890", "12345 67890"},
        {"12345678901", "12345678901"},
        {"123456789012", "123 456 789 012"},
        {"1234567890123", "1234567890123"},
        {"12345678901234", "1234567 8901234"},
        {"A1B2C3", "A1B2C3"},
        {"12345a", "12345a"},
        {QString::fromUtf8("١٢٣٤٥٦"), QString::fromUtf8("١٢٣ ٤٥٦")},  // Arabic-Indic digits
    };
    for (const auto& c : cases) EXPECT_EQ(MailFormat::spaced(c.code), c.shown) << c.code.toStdString();
}

TEST(MailAvatar, TheHueComesFromTheAddressAlone) {
    EXPECT_DOUBLE_EQ(MailAvatar::hue(""), 7 / 360.0);
    EXPECT_DOUBLE_EQ(MailAvatar::hue("abc"), 331 / 360.0);
    EXPECT_DOUBLE_EQ(MailAvatar::hue("Ana@Example.COM"), MailAvatar::hue("ana@example.com"));
    EXPECT_NE(MailAvatar::hue("ana@example.com"), MailAvatar::hue("bia@example.com"));
    const auto [top, bottom] = MailAvatar::colors("abc");
    EXPECT_NEAR(top.hsvHueF(), 331 / 360.0, 0.002);
    EXPECT_NEAR(top.hsvSaturationF(), 0.55, 0.01);
    EXPECT_NEAR(top.valueF(), 0.82, 0.01);
    EXPECT_NEAR(bottom.hsvSaturationF(), 0.7, 0.01);
    EXPECT_NEAR(bottom.valueF(), 0.6, 0.01);
}

}  // namespace
}  // namespace velto
