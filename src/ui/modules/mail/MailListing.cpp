#include "ui/modules/mail/MailListing.h"

#include "ui/mail/MailFormat.h"

#include <QRegularExpression>

namespace velto::mail_listing {

QString unreadText(int count) {
    if (count < 1) return {};
    return QString::number(count) + QStringLiteral(" não lida") + (count == 1 ? QString() : QStringLiteral("s"));
}

EmptyState emptyState(const std::map<QUuid, MailService::Status>& status) {
    using Kind = MailService::Status::Kind;
    bool connecting = false;
    std::optional<QString> offline;
    for (const auto& [id, s] : status) {
        if (s.kind == Kind::connecting) connecting = true;
        if (s.kind == Kind::offline && !offline) offline = s.text;
    }
    EmptyState e;
    e.symbol = offline ? QStringLiteral("wifi.exclamationmark") : QStringLiteral("tray");
    e.title = connecting ? mail_texts::connecting : offline ? mail_texts::noConnection : mail_texts::emptyInbox;
    e.message = offline.value_or(mail_texts::emptyMessage);
    return e;
}

AccountDot accountDot(const MailAccount& account, const std::optional<MailService::Status>& status) {
    using Kind = MailService::Status::Kind;
    if (status && status->kind == Kind::online) return {DotColor::green, account.email + QStringLiteral(": ") + mail_texts::online};
    if (status && status->kind == Kind::offline) return {DotColor::orange, account.email + QStringLiteral(": ") + status->text};
    return {DotColor::yellow, account.email + QStringLiteral(": ") + mail_texts::connecting};
}

QString rowTime(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today) return MailFormat::hourMinute(date, locale);
    if (day == today.addDays(-1)) return mail_texts::yesterday;
    const qint64 days = day.daysTo(today);
    if (days > 6) return locale.toString(day, QStringLiteral("d MMM"));
    return locale.toString(day, QStringLiteral("ddd"));
}

bool looksValid(const QString& email) { return email.contains(QLatin1Char('@')) && email.contains(QLatin1Char('.')); }

qint64 portFrom(const QString& text) {
    static const QRegularExpression number(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!number.match(text).hasMatch()) return 993;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 993;
}

QString passwordToSend(MailProvider provider, const QString& typed) {
    if (provider != MailProvider::gmail) return typed;
    QString out = typed;
    out.remove(QLatin1Char(' '));
    return out;
}

QString hintLine(MailProvider provider) {
    if (provider == MailProvider::other) return mailProvider::appPasswordHint(provider);
    return mailProvider::title(provider) + QStringLiteral(": ") + mailProvider::appPasswordHint(provider);
}

MailAccount accountFrom(const QString& email, const QString& host, const QString& port) {
    const MailProvider provider = mailProvider::detect(email);
    std::optional<QString> server;
    qint64 number = 993;
    if (provider == MailProvider::other) {
        // Spaces and tabs around the server go; line breaks are not trimmed here.
        QString trimmed = host;
        while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t')) trimmed.remove(0, 1);
        while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t')) trimmed.chop(1);
        if (!trimmed.isEmpty()) server = trimmed;
        number = portFrom(port);
    }
    return MailAccount(QUuid::createUuid(), email, provider, server, number, std::nullopt);
}

}  // namespace velto::mail_listing
