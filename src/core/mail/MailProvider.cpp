#include "core/mail/MailProvider.h"

namespace velto::mailProvider {

namespace {

struct Preset {
    const char* imapHost;
    const char* passwordHost;  // app-password page: https://host + path (+ fragment)
    const char* passwordPath;
    const char* passwordFragment;
    const char* webmailHost;
    const char* webmailPath;
};

std::optional<Preset> preset(MailProvider provider) {
    switch (provider) {
    case MailProvider::gmail:
        return Preset{"imap.gmail.com", "myaccount.google.com", "/apppasswords", nullptr, "mail.google.com",
                      "/mail/"};
    case MailProvider::icloud:
        return Preset{"imap.mail.me.com", "appleid.apple.com", "/account/manage", nullptr, "www.icloud.com",
                      "/mail/"};
    case MailProvider::yahoo:
        return Preset{"imap.mail.yahoo.com", "login.yahoo.com", "/account/security", nullptr, "mail.yahoo.com",
                      "/"};
    case MailProvider::fastmail:
        return Preset{"imap.fastmail.com", "app.fastmail.com", "/settings/security/apps", nullptr,
                      "app.fastmail.com", "/mail/"};
    case MailProvider::zoho:
        return Preset{"imap.zoho.com", "accounts.zoho.com", "/home", "security/app_password", "mail.zoho.com",
                      "/"};
    case MailProvider::other:
        return std::nullopt;
    }
    return std::nullopt;
}

QUrl https(const char* host, const char* path, const char* fragment = nullptr) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromLatin1(host));
    url.setPath(QString::fromLatin1(path));
    if (fragment) url.setFragment(QString::fromLatin1(fragment));
    return url;
}

}  // namespace

const QList<MailProvider>& allCases() {
    static const QList<MailProvider> cases{MailProvider::gmail,    MailProvider::icloud, MailProvider::yahoo,
                                           MailProvider::fastmail, MailProvider::zoho,   MailProvider::other};
    return cases;
}

QString rawValue(MailProvider provider) {
    switch (provider) {
    case MailProvider::gmail: return QStringLiteral("gmail");
    case MailProvider::icloud: return QStringLiteral("icloud");
    case MailProvider::yahoo: return QStringLiteral("yahoo");
    case MailProvider::fastmail: return QStringLiteral("fastmail");
    case MailProvider::zoho: return QStringLiteral("zoho");
    case MailProvider::other: return QStringLiteral("other");
    }
    return {};
}

std::optional<MailProvider> fromRawValue(const QString& raw) {
    for (MailProvider p : allCases())
        if (rawValue(p) == raw) return p;
    return std::nullopt;
}

QString title(MailProvider provider) {
    switch (provider) {
    case MailProvider::gmail: return QStringLiteral("Gmail");
    case MailProvider::icloud: return QStringLiteral("iCloud");
    case MailProvider::yahoo: return QStringLiteral("Yahoo");
    case MailProvider::fastmail: return QStringLiteral("Fastmail");
    case MailProvider::zoho: return QStringLiteral("Zoho");
    case MailProvider::other: return QStringLiteral("Outro (IMAP)");
    }
    return {};
}

std::optional<QString> host(MailProvider provider) {
    if (auto p = preset(provider)) return QString::fromLatin1(p->imapHost);
    return std::nullopt;
}

std::optional<QUrl> appPasswordURL(MailProvider provider) {
    auto p = preset(provider);
    if (!p) return std::nullopt;
    return https(p->passwordHost, p->passwordPath, p->passwordFragment);
}

QString appPasswordHint(MailProvider provider) {
    switch (provider) {
    case MailProvider::gmail: {
        const auto p = *preset(provider);
        return QStringLiteral("Com a verificação em duas etapas ligada, crie uma senha de app em ") +
               QString::fromLatin1(p.passwordHost) + QString::fromLatin1(p.passwordPath) + QStringLiteral(".");
    }
    case MailProvider::icloud:
        return QStringLiteral("Em ") + QString::fromLatin1(preset(provider)->passwordHost) +
               QStringLiteral(" › Iniciar sessão e segurança › Senhas específicas de app.");
    case MailProvider::yahoo: return QStringLiteral("Em Segurança da conta › Gerar senha de app.");
    case MailProvider::fastmail:
        return QStringLiteral("Em Ajustes › Privacidade e segurança › Senhas de app (acesso IMAP).");
    case MailProvider::zoho: return QStringLiteral("Em Segurança › Senhas específicas de app.");
    case MailProvider::other:
        return QStringLiteral("Use a senha de app (ou a senha da conta, se o servidor aceitar IMAP com senha).");
    }
    return {};
}

std::optional<QUrl> webmail(MailProvider provider) {
    auto p = preset(provider);
    if (!p) return std::nullopt;
    return https(p->webmailHost, p->webmailPath);
}

QString domainOf(const QString& email) {
    const auto pieces = email.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

MailProvider detect(const QString& email) {
    const QString d = domainOf(email).toLower();
    if (d == u"gmail.com" || d == u"googlemail.com") return MailProvider::gmail;
    if (d == u"icloud.com" || d == u"me.com" || d == u"mac.com") return MailProvider::icloud;
    if (d.startsWith(u"yahoo.") || d.startsWith(u"ymail.") || d == u"rocketmail.com") return MailProvider::yahoo;
    if (d.startsWith(u"fastmail.")) return MailProvider::fastmail;
    if (d.startsWith(u"zoho")) return MailProvider::zoho;
    return MailProvider::other;
}

QString guessHost(const QString& email) {
    const QString d = domainOf(email);
    return d.isEmpty() ? QString() : QStringLiteral("imap.") + d.toLower();
}

}  // namespace velto::mailProvider
