#pragma once

// What the Mail module shows, worked out without drawing: its texts, the inbox's header count,
// empty state and account dots, a row's time, and the connect form's rules.

#include "core/support/AppLocale.h"
#include "core/mail/MailAccount.h"
#include "core/mail/MailProvider.h"
#include "system/mail/MailService.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <map>
#include <optional>

namespace velto {

namespace mail_texts {
inline const QString title = QStringLiteral("E-mail");
inline const QString symbol = QStringLiteral("envelope");
inline const QString inbox = QStringLiteral("Caixa de entrada");
inline const QString addAccount = QStringLiteral("Adicionar conta");
inline const QString options = QStringLiteral("Opções do e-mail");
inline const QString notifyOption = QStringLiteral("Avisar no notch quando chegar e-mail");
inline const QString previewOption = QStringLiteral("Mostrar o começo da mensagem no aviso");
inline const QString soundOption = QStringLiteral("Tocar um som");
inline const QString reconnect = QStringLiteral("Reconectar");
inline const QString removeAccount = QStringLiteral("Remover conta");
inline const QString connecting = QStringLiteral("Conectando…");
inline const QString online = QStringLiteral("Conectada");
inline const QString noConnection = QStringLiteral("Sem conexão com o e-mail");
inline const QString emptyInbox = QStringLiteral("Caixa de entrada vazia");
inline const QString emptyMessage = QStringLiteral("As mensagens novas aparecem aqui e no notch.");
inline const QString yesterday = QStringLiteral("Ontem");
inline const QString signInLink = QStringLiteral("Link de entrada");

// The connect form.
inline const QString connectHeading = QStringLiteral("Conecte seu e-mail");
inline const QString connectIntro =
    QStringLiteral("Os avisos chegam no notch na hora, com os códigos de login prontos para colar. A senha fica no "
                   "chaveiro do sistema e as mensagens não são gravadas no disco.");
inline const QString emailPlaceholder = QStringLiteral("voce@exemplo.com.br");
inline const QString passwordPlaceholder = QStringLiteral("Senha de app");
inline const QString portPlaceholder = QStringLiteral("993");
inline const QString createPassword = QStringLiteral("Criar senha de app");
inline const QString connect = QStringLiteral("Conectar");
inline const QString connectingButton = QStringLiteral("Conectando…");
inline const QString cancel = QStringLiteral("Cancelar");
inline const QString connected = QStringLiteral("E-mail conectado");
inline const QString failed = QStringLiteral("E-mail: não deu certo");
}  // namespace mail_texts

namespace mail_listing {

// "1 não lida", "3 não lidas"; empty for none.
QString unreadText(int count);

// The inbox's empty state, from the accounts' states (accounts without one count as neither
// connecting nor offline).
struct EmptyState {
    QString symbol;
    QString title;
    QString message;
    bool operator==(const EmptyState&) const = default;
};
EmptyState emptyState(const std::map<QUuid, MailService::Status>& status);

// An account's dot: its colour and "<address>: <state>".
enum class DotColor { yellow, green, orange };
struct AccountDot {
    DotColor color;
    QString help;
    bool operator==(const AccountDot&) const = default;
};
AccountDot accountDot(const MailAccount& account, const std::optional<MailService::Status>& status);

// A row's time: hour and minute today, "Ontem", the short weekday up to six days away, else day
// and short month.
QString rowTime(const QDateTime& date, const QDateTime& now, const QLocale& locale = appLocale());

// The connect form's rules.
bool looksValid(const QString& email);
// The port text as a decimal integer (an optional sign, then digits only); 993 otherwise.
qint64 portFrom(const QString& text);
// Gmail shows app passwords in groups of four: its spaces are not part of it.
QString passwordToSend(MailProvider provider, const QString& typed);
// "Gmail: <hint>" for a known provider, the hint alone for any other server.
QString hintLine(MailProvider provider);
// The account the form connects, with a new id: the server and port typed only for `other`.
MailAccount accountFrom(const QString& email, const QString& host, const QString& port);

}  // namespace mail_listing

}  // namespace velto
