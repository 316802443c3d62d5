#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace velto {

// The mail services the connect form knows by name; `other` is any IMAP server. Stored in JSON
// by its raw value.
enum class MailProvider { gmail, icloud, yahoo, fastmail, zoho, other };

namespace mailProvider {

// Every case, in the order the connect form lists them.
const QList<MailProvider>& allCases();

QString rawValue(MailProvider provider);
// None for a text that names no case.
std::optional<MailProvider> fromRawValue(const QString& raw);

QString title(MailProvider provider);
// The preset IMAP-over-TLS host; none for `other`. Presets carry no port: callers pass 993.
std::optional<QString> host(MailProvider provider);
// Where the user creates an app password; none for `other`.
std::optional<QUrl> appPasswordURL(MailProvider provider);
// The line shown under the password field.
QString appPasswordHint(MailProvider provider);
// The provider's web mail; none for `other`.
std::optional<QUrl> webmail(MailProvider provider);

// The provider of an address, by its domain (the text after the last "@"), compared in lower case.
// The text is not trimmed here. Never fails: `other` when nothing matches.
MailProvider detect(const QString& email);
// "imap." and the address's domain in lower case; empty when the address has no domain text.
QString guessHost(const QString& email);

// The text after the last "@" (empty pieces dropped); the whole text when it has no "@".
QString domainOf(const QString& email);

}  // namespace mailProvider

}  // namespace velto
