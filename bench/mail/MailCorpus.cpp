#include "MailCorpus.h"

#include <QString>
#include <QStringList>

#include <random>

namespace velto::bench {

namespace {

const QStringList kWords = {"oferta",   "promoção", "você",    "ação",      "atenção", "amanhã",  "semana",
                            "desconto", "frete",    "grátis",  "pedido",    "entrega", "conta",   "acesso",
                            "novidade", "coleção",  "inverno", "verão",     "loja",    "cliente", "cartão",
                            "the",      "best",     "deals",   "of",        "week",    "shop",    "now",
                            "limited",  "offer",    "free",    "shipping",  "order",   "today",   "sale"};

struct Gen {
    std::mt19937 rng{20250603};
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    QString words(int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) out << kWords[pick(kWords.size())];
        return out.join(' ');
    }
    QString sentence() {
        QString s = words(6 + pick(12));
        s[0] = s[0].toUpper();
        return s + ".";
    }
};

QByteArray qpEncode(const QByteArray& data) {
    QByteArray out;
    int line = 0;
    for (char c : data) {
        const auto b = static_cast<unsigned char>(c);
        QByteArray piece;
        if (b == '\n') {
            out += "\r\n";
            line = 0;
            continue;
        }
        if (b == '\r') continue;
        if ((b >= 33 && b <= 126 && b != '=') || b == ' ')
            piece = QByteArray(1, c);
        else
            piece = "=" + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
        if (line + piece.size() > 75) {
            out += "=\r\n";
            line = 0;
        }
        out += piece;
        line += piece.size();
    }
    return out;
}

QByteArray base64Wrapped(const QByteArray& data) {
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + "\r\n";
    return out;
}

QByteArray newsletterHtml(Gen& g, int targetSize) {
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Ofertas da semana</title>"
                      "<style>body{font-family:Arial}td{padding:8px}.btn{background:#e00;color:#fff}</style>"
                      "</head><body><table width=\"600\" cellpadding=\"0\" cellspacing=\"0\">";
    int n = 0;
    while (html.size() < targetSize) {
        html += "<tr><td class=\"item\"><h2>" + g.words(4).toUtf8() + "</h2><p>" + g.sentence().toUtf8() +
                "&nbsp;" + g.sentence().toUtf8() + " &ndash; R$&nbsp;" + QByteArray::number(10 + g.pick(900)) +
                ",90</p><!-- item " + QByteArray::number(n) + " --><a class=\"btn\" href=\"https://loja.example.com/p/" +
                QByteArray::number(g.pick(100000)) + "?utm_source=news&amp;utm_medium=email\">Comprar agora</a>"
                "<img src=\"https://cdn.example.com/i/" + QByteArray::number(n) + ".jpg\" alt=\"\" width=\"280\">"
                "</td></tr>\r\n";
        ++n;
    }
    html += "</table><p style=\"font-size:11px\"><a href=\"https://loja.example.com/unsubscribe\">Descadastrar</a> · "
            "<a href=\"https://loja.example.com/privacidade\">Privacidade</a></p></body></html>";
    return html;
}

QByteArray headers(Gen& g, int index, const QByteArray& subject, const QByteArray& from, const QByteArray& extra) {
    return "Return-Path: <bounce@mail.example.com>\r\n"
           "Received: from mx.example.com (mx.example.com [192.0.2.1]) by imap.example.org with ESMTPS id abc" +
           QByteArray::number(index) + "\r\n\tfor <cliente@example.org>; Tue, 3 Jun 2025 10:20:30 +0000\r\n"
           "DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=example.com; s=s1;\r\n"
           "\th=from:to:subject:date; bh=47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=;\r\n"
           "\tb=dzdVyOfAKCdLXdJOc9G2q8LoXSlEniSbav+yuU4zGeeruD00lszZVoG4ZHRNiYzR\r\n"
           "From: " + from + "\r\nTo: Cliente <cliente@example.org>\r\nSubject: " + subject +
           "\r\nDate: Tue, " + QByteArray::number(1 + g.pick(28)) + " Jun 2025 10:" +
           QByteArray::number(10 + g.pick(49)) + ":30 -0300\r\nMessage-ID: <" + QByteArray::number(index) +
           ".bench@example.com>\r\nMIME-Version: 1.0\r\n" + extra;
}

}  // namespace

QList<QByteArray> makeMailCorpus(int count) {
    Gen g;
    QList<QByteArray> corpus;
    corpus.reserve(count);
    for (int i = 0; i < count; ++i) {
        QByteArray m;
        switch (i % 6) {
        case 0: {  // newsletter, alternative, both quoted-printable
            const QByteArray html = newsletterHtml(g, 8000 + g.pick(40000));
            const QByteArray plain = (g.sentence() + "\n" + g.sentence() + "\nhttps://loja.example.com/ofertas\n").toUtf8();
            m = headers(g, i, "=?UTF-8?Q?Ofertas_da_semana_=E2=80=93_at=C3=A9_70=25_off?=", "\"Loja Exemplo\" <news@loja.example.com>",
                        "Content-Type: multipart/alternative; boundary=\"=_alt_" + QByteArray::number(i) + "\"\r\n") +
                "\r\n--=_alt_" + QByteArray::number(i) +
                "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
                qpEncode(plain) + "\r\n--=_alt_" + QByteArray::number(i) +
                "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
                qpEncode(html) + "\r\n--=_alt_" + QByteArray::number(i) + "--\r\n";
            break;
        }
        case 1: {  // HTML-only newsletter in base64
            const QByteArray html = newsletterHtml(g, 4000 + g.pick(40000));
            m = headers(g, i, "=?utf-8?B?" + QString("Novidades para você").toUtf8().toBase64() + "?=",
                        "Loja <news@example.com>",
                        "Content-Type: text/html; charset=\"UTF-8\"\r\nContent-Transfer-Encoding: base64\r\n") +
                "\r\n" + base64Wrapped(html);
            break;
        }
        case 2: {  // short personal mail, ISO-8859-1 quoted-printable
            QString text;
            for (int k = 0; k < 3 + g.pick(10); ++k) text += g.sentence() + (k % 3 == 2 ? "\n\n" : " ");
            text += "\n> " + g.sentence() + "\nAbraço,\nJoão\n";
            m = headers(g, i, "=?ISO-8859-1?Q?Re:_reuni=E3o_de_amanh=E3?=", "=?iso-8859-1?q?Jo=E3o_Silva?= <joao@example.net>",
                        "Content-Type: text/plain; charset=ISO-8859-1\r\nContent-Transfer-Encoding: quoted-printable\r\n") +
                "\r\n" + qpEncode(text.toLatin1());
            break;
        }
        case 3: {  // sign-in code, alternative in base64
            const QByteArray code = QByteArray::number(100000 + g.pick(899999));
            const QByteArray plain = QByteArray("Olá,\n\nSeu código de verificação é ") + code +
                                     ".\nEle expira em 10 minutos.\n\nSe não foi você, ignore este e-mail.\n";
            const QByteArray html = "<html><body><p>Olá,</p><p>Seu código de verificação é <b>" + code +
                                    "</b>.</p><p><a href=\"https://conta.example.com/login?token=abc" + code +
                                    "\">Entrar na conta</a></p><p><a href=\"https://conta.example.com/ajuda\">Ajuda</a></p></body></html>";
            m = headers(g, i, "Seu =?utf-8?Q?c=C3=B3digo?= de acesso", "Conta <no-reply@conta.example.com>",
                        "Content-Type: multipart/alternative; boundary=b" + QByteArray::number(i) + "\r\n") +
                "\r\n--b" + QByteArray::number(i) + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                base64Wrapped(plain) + "--b" + QByteArray::number(i) +
                "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64Wrapped(html) +
                "--b" + QByteArray::number(i) + "--\r\n";
            break;
        }
        case 4: {  // nested: mixed > related > alternative, with an attachment
            const QByteArray b = QByteArray::number(i);
            const QByteArray html = newsletterHtml(g, 2000 + g.pick(8000));
            QByteArray pdf(4000 + g.pick(12000), '\0');
            for (auto& c : pdf) c = static_cast<char>(g.pick(256));
            m = headers(g, i, "Fatura de junho", "Financeiro <financeiro@example.com>",
                        "Content-Type: multipart/mixed; boundary=\"mix" + b + "\"\r\n") +
                "\r\nThis is a multi-part message in MIME format.\r\n--mix" + b +
                "\r\nContent-Type: multipart/related; boundary=\"rel" + b + "\"\r\n\r\n--rel" + b +
                "\r\nContent-Type: multipart/alternative; boundary=\"alt" + b + "\"\r\n\r\n--alt" + b +
                "\r\nContent-Type: text/plain; charset=\"windows-1252\"\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
                (g.sentence() + " Segue a fatura “junho”.\r\n").toLatin1() + "\r\n--alt" + b +
                "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
                qpEncode(html) + "\r\n--alt" + b + "--\r\n\r\n--rel" + b +
                "\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\nContent-ID: <logo>\r\n\r\n" +
                base64Wrapped(pdf.left(2000)) + "--rel" + b + "--\r\n\r\n--mix" + b +
                "\r\nContent-Type: application/pdf; name=\"fatura.pdf\"\r\nContent-Disposition: attachment; filename=\"fatura.pdf\"\r\n"
                "Content-Transfer-Encoding: base64\r\n\r\n" + base64Wrapped(pdf) + "--mix" + b + "--\r\n";
            break;
        }
        case 5: {  // plain UTF-8, 8bit, with links
            QString text;
            for (int k = 0; k < 5 + g.pick(30); ++k)
                text += g.sentence() + (k % 4 == 3 ? " https://example.com/a/" + QString::number(k) + "\n" : " ");
            m = headers(g, i, "Resumo semanal", "Equipe <equipe@example.com>",
                        "Content-Type: text/plain; charset=utf-8; format=flowed\r\nContent-Transfer-Encoding: 8bit\r\n") +
                "\r\n" + text.toUtf8();
            break;
        }
        }
        // The client fetches at most the first 64 KiB of a message.
        corpus.append(m.left(65536));
    }
    return corpus;
}

}  // namespace velto::bench
