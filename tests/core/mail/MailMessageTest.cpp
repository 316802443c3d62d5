#include "MailCorpus.h"
#include "core/mail/MailMessage.h"
#include "core/mail/MailParser.h"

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

TEST(MailMessageFromRaw, ReadsTheCodeOfRealShapes) {
    // A body fetched up to a cut inside a character.
    const MailMessage cut = MailMessage::fromRaw(
        account, 3,
        test::crlf("From: a@example.com\nSubject: Acesso\nContent-Type: text/plain; charset=utf-8\n"
                   "Content-Transfer-Encoding: 8bit\n\n") +
            "Ol\xc3\xa1! Seu c\xc3\xb3" "digo de verifica\xc3\xa7\xc3\xa3o \xc3\xa9 482913. \xe2\x80",
        false, std::nullopt, std::nullopt, now);
    EXPECT_EQ(cut.snippet, "Olá! Seu código de verificação é 482913.");
    EXPECT_EQ(cut.code, "482913");

    // A base64 body with a mailing list's footer after it.
    const MailMessage footer = MailMessage::fromRaw(
        account, 4,
        test::crlf("From: a@example.com\nSubject: Acesso\nContent-Type: text/plain; charset=utf-8\n"
                   "Content-Transfer-Encoding: base64\n\n"
                   "U2V1IGPDs2RpZ28gZGUgYWNlc3NvIMOpIDQ4MjkxMw0K\n--\nlista@lists.example\n"),
        false, std::nullopt, std::nullopt, now);
    EXPECT_EQ(footer.snippet, "Seu código de acesso é 482913");
    EXPECT_EQ(footer.code, "482913");
}

TEST(MailMessageFromRaw, ABounceSignsNothingIn) {
    const QByteArray raw = test::crlf(
        "From: Mail Delivery System <MAILER-DAEMON@example.com>\n"
        "Subject: Undelivered Mail Returned to Sender: Seu codigo 918273\n"
        "Content-Type: multipart/report; report-type=delivery-status; boundary=r\n\n"
        "--r\nContent-Type: text/plain\n\nYour message could not be delivered. Error code 550 5.1.1,"
        " queue id 48213, https://example.com/login\n"
        "--r\nContent-Type: message/delivery-status\n\nReporting-MTA: dns; mx.example.com\nStatus: 5.1.1\n"
        "--r--\n");
    const MailMessage m = MailMessage::fromRaw(account, 5, raw, false, std::nullopt, std::nullopt, now);
    EXPECT_FALSE(m.code);
    EXPECT_FALSE(m.signInLink);
    EXPECT_EQ(m.snippet.left(40), "Your message could not be delivered. Err");
}

// The fetch takes the first 64 KiB of a message, so the cut may land anywhere, also inside a
// character or an escape: the text up to the cut still reads as written, and a code that was
// fetched whole is found.
namespace cutting {

const QByteArray kBody = test::crlf(
    "Olá, Maria!\n\n"
    "Recebemos um pedido de acesso à sua conta a partir de um novo dispositivo. Para sua segurança, "
    "confirmamos cada acesso com um código enviado por e-mail; ninguém da nossa equipe pedirá essa "
    "informação por telefone, mensagem ou redes sociais.\n\n"
    "Se você não reconhece esta tentativa, altere sua senha imediatamente e revise os aparelhos "
    "conectados à sua conta. Também é possível ativar a verificação em duas etapas nas configurações "
    "de segurança, o que torna o acesso ainda mais protegido contra terceiros.\n\n"
    "Lembre-se: mensagens legítimas sempre chegam do nosso endereço oficial, trazem seu nome completo "
    "e nunca solicitam dados do cartão. Em caso de dúvida, fale conosco pelo aplicativo.\n\n"
    "Seu código de verificação é 482913.\n\n"
    "Ele expira em 10 minutos. Não compartilhe este código com ninguém: nossa equipe jamais o "
    "solicitará. Caso não tenha sido você, ignore esta mensagem e nenhuma alteração será feita.\n\n"
    "Atenciosamente,\nEquipe de Segurança — Atendimento ao Cliente\nSão Paulo, Brasil\n"
    "Esta é uma mensagem automática; por favor, não responda. Você recebeu este e-mail porque "
    "há uma conta associada a este endereço. Política de privacidade e termos de uso disponíveis "
    "no aplicativo, na seção Ajuda → Segurança da conta → Códigos de acesso. Obrigado por confiar "
    "em nós. Até breve!\n");

QByteArray headers(const char* encoding) {
    return test::crlf(QByteArray("From: Segurança <seguranca@example.com>\nTo: maria@example.com\n"
                                 "Subject: Confirme seu acesso\nDate: Tue, 3 Jun 2025 10:20:30 -0300\n"
                                 "Message-ID: <c1@example.com>\nMIME-Version: 1.0\n"
                                 "Content-Type: text/plain; charset=\"UTF-8\"\nContent-Transfer-Encoding: ") +
                      encoding + "\n\n");
}

struct Shape {
    const char* name;
    QByteArray raw;
    qsizetype codeFetched;  // the shortest prefix that holds the code whole
};

// Quoted-printable as mail clients write it, remembering where each body byte ends up.
QByteArray quotedPrintable(const QByteArray& data, std::vector<qsizetype>& endOf) {
    QByteArray out;
    int line = 0;
    for (char c : data) {
        const auto b = static_cast<unsigned char>(c);
        QByteArray piece;
        if (b == '\r') {
            endOf.push_back(out.size());
            continue;
        }
        if (b == '\n') {
            out += "\r\n";
            line = 0;
            endOf.push_back(out.size());
            continue;
        }
        piece = (b >= 33 && b <= 126 && b != '=') || b == ' ' ? QByteArray(1, c)
                                                              : "=" + QByteArray::number(b, 16).toUpper();
        if (line + piece.size() > 75) {
            out += "=\r\n";
            line = 0;
        }
        out += piece;
        line += piece.size();
        endOf.push_back(out.size());
    }
    return out;
}

std::vector<Shape> shapes() {
    const qsizetype codeLast = kBody.indexOf("482913") + 5;  // the code's last byte
    std::vector<Shape> out;
    const QByteArray eight = headers("8bit");
    out.push_back({"8bit", eight + kBody, eight.size() + codeLast + 1});

    std::vector<qsizetype> endOf;
    const QByteArray qp = headers("quoted-printable");
    out.push_back({"quoted-printable", qp + quotedPrintable(kBody, endOf), qp.size() + endOf[codeLast]});

    // Base64 in lines of 76: byte j comes out once the character 4(j/3) + j%3 + 1 is in.
    const QByteArray b64 = headers("base64");
    const qsizetype chars = 4 * (codeLast / 3) + codeLast % 3 + 2;
    out.push_back({"base64", b64 + test::base64Wrapped(kBody), b64.size() + chars + 2 * ((chars - 1) / 76)});
    return out;
}

}  // namespace cutting

TEST(MailMessageFromRaw, TheCodeSurvivesEveryCutOfTheLastKilobyte) {
    for (const auto& shape : cutting::shapes()) {
        SCOPED_TRACE(shape.name);
        const QString whole = MailParser::parse(shape.raw).text;
        ASSERT_EQ(whole, QString::fromUtf8(cutting::kBody));
        ASSERT_GT(shape.codeFetched, shape.raw.size() - 1024);  // the code lies in the last kilobyte
        int found = 0;
        for (qsizetype cut = shape.raw.size() - 1024; cut <= shape.raw.size(); ++cut) {
            SCOPED_TRACE(cut);
            const QByteArray fetched = shape.raw.left(cut);
            const QString text = MailParser::parse(fetched).text;
            ASSERT_TRUE(whole.startsWith(text)) << text.right(20).toStdString();
            const MailMessage m = MailMessage::fromRaw(account, 9, fetched, false, std::nullopt, std::nullopt, now);
            if (cut >= shape.codeFetched) {
                ASSERT_EQ(m.code, "482913");
                ++found;
            }
        }
        EXPECT_GT(found, 200);
    }
}

}  // namespace
}  // namespace velto
