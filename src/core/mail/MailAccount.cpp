#include "core/mail/MailAccount.h"

#include <QHash>

namespace velto {

namespace {

// White space and line breaks, as the mail texts count them.
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x09 || (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029 ||
           c.category() == QChar::Separator_Space;
}

QString trimmed(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

}  // namespace

MailAccount::MailAccount(QUuid id, const QString& email, std::optional<MailProvider> provider,
                         std::optional<QString> host, qint64 port, std::optional<QString> username)
    : id(id), email(trimmed(email)), port(port) {
    this->provider = provider ? *provider : mailProvider::detect(this->email);
    if (host) {
        this->host = *host;
    } else if (auto preset = mailProvider::host(this->provider)) {
        this->host = *preset;
    } else {
        this->host = mailProvider::guessHost(this->email);
    }
    this->username = username ? *username : this->email;
}

size_t qHash(const MailAccount& a, size_t seed) {
    return qHashMulti(seed, a.id, a.email, static_cast<int>(a.provider), a.host, a.port, a.username);
}

Json toJson(const MailAccount& account) {
    Json j = Json::object();
    j["id"] = account.id.toString(QUuid::WithoutBraces).toUpper().toStdString();
    j["email"] = account.email.toStdString();
    j["provider"] = mailProvider::rawValue(account.provider).toStdString();
    j["host"] = account.host.toStdString();
    j["port"] = account.port;
    j["username"] = account.username.toStdString();
    return j;
}

void fromJson(const Json& j, MailAccount& account) {
    MailAccount a;
    a.id = json::field<QUuid>(j, "id");
    a.email = json::field<QString>(j, "email");
    const QString raw = json::field<QString>(j, "provider");
    auto provider = mailProvider::fromRawValue(raw);
    if (!provider)
        throw json::CodingError("Cannot initialize MailProvider from invalid String value " + raw.toStdString());
    a.provider = *provider;
    a.host = json::field<QString>(j, "host");
    a.port = json::field<qint64>(j, "port");
    a.username = json::field<QString>(j, "username");
    account = std::move(a);
}

}  // namespace velto
