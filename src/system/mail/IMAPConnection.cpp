#include "system/mail/IMAPConnection.h"

#include "core/logging/Log.h"
#include "core/mail/IMAPResponse.h"
#include "core/support/NetworkFailure.h"

#include <QStringList>

#include <utility>

namespace velto {

namespace {

constexpr qsizetype kReceiveChunk = 262144;

const QString kTimedOut = description(NetworkFailure::timedOut);

const QStringList& trashNames() {
    static const QStringList names{"trash", "lixo", "lixeira", "deleted items", "deleted messages",
                                   QStringLiteral("itens excluídos")};
    return names;
}

const QStringList& archiveNames() {
    static const QStringList names{"archive", "arquivo", "arquivados", "archives"};
    return names;
}

QString lastPathPiece(const QString& name) {
    const QStringList pieces = name.toLower().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

bool holdsLineBreak(const QString& text) {
    for (QChar c : text)
        if (c == u'\r' || c == u'\n' || c == u'\0') return true;
    return false;
}

IMAPError streamError(const TlsStream::Result& r) {
    switch (r.status) {
    case TlsStream::Status::timedOut: return IMAPError::connection(kTimedOut);
    case TlsStream::Status::failed: return IMAPError::connection(r.error);
    default: return IMAPError::closed();
    }
}

}  // namespace

const QString IMAPConnection::lineBreakRefusal =
    QStringLiteral("O texto contém uma quebra de linha e não pode ser enviado ao servidor.");

IMAPConnection::IMAPConnection(QString host, qint64 port, std::unique_ptr<TlsStream> stream, Timeouts timeouts)
    : m_host(std::move(host)), m_stream(std::move(stream)), m_timeouts(timeouts) {
    const qint64 clamped = std::clamp<qint64>(port, 0, 65535);
    // Port 0 cannot be connected to.
    m_port = clamped == 0 ? 993 : static_cast<quint16>(clamped);
    m_chunk.resize(kReceiveChunk);
}

IMAPConnection::~IMAPConnection() { close(); }

void IMAPConnection::close() {
    if (m_closed.exchange(true)) return;
    m_stream->cancel();
}

IMAPConnection::Time IMAPConnection::deadlineAfter(Duration d) const {
    return m_stream->now() + std::chrono::duration_cast<Time>(d);
}

IMAPError IMAPConnection::fail(IMAPError error) {
    // A transport failure leaves the session in an unknown state: nothing more is sent on it.
    m_broken = true;
    m_stream->cancel();
    return error;
}

QByteArray IMAPConnection::nextTag() { return "n" + QByteArray::number(++m_tagCounter); }

std::expected<void, IMAPError> IMAPConnection::send(const QByteArray& bytes, Time deadline) {
    if (m_closed || m_broken) return std::unexpected(IMAPError::closed());
    const auto r = m_stream->write(bytes.constData(), bytes.size(), deadline);
    if (r.status != TlsStream::Status::ok) return std::unexpected(fail(streamError(r)));
    return {};
}

std::expected<IMAPConnection::ReadEvent, IMAPError> IMAPConnection::readResponse(QByteArray& response,
                                                                                  Time deadline,
                                                                                  std::optional<Time> timer,
                                                                                  bool returnOnWake) {
    for (;;) {
        if (m_closed || m_broken) return std::unexpected(IMAPError::closed());
        switch (m_framer.next(response)) {
        case IMAPFramer::Status::response: return ReadEvent::response;
        case IMAPFramer::Status::overflow:
            Log::info(Log::modules(), QStringLiteral("IMAP: o servidor %1 mandou uma resposta grande demais; conexão encerrada.")
                                          .arg(m_host));
            return std::unexpected(fail(IMAPError::closed()));
        case IMAPFramer::Status::needMore: break;
        }
        const Time until = timer ? std::min(deadline, *timer) : deadline;
        const auto r = m_stream->read(m_chunk.data(), m_chunk.size(), until);
        switch (r.status) {
        case TlsStream::Status::ok:
            m_framer.feed(QByteArrayView(m_chunk.constData(), r.bytes));
            continue;
        case TlsStream::Status::woken:
            if (m_closed) return std::unexpected(IMAPError::closed());
            if (returnOnWake) return ReadEvent::woken;
            continue;
        case TlsStream::Status::timedOut: {
            const Time now = m_stream->now();
            if (now >= deadline) return std::unexpected(fail(IMAPError::connection(kTimedOut)));
            if (timer && now >= *timer) return ReadEvent::timer;
            continue;
        }
        case TlsStream::Status::closed:
        case TlsStream::Status::failed:
            if (m_closed) return std::unexpected(IMAPError::closed());
            return std::unexpected(fail(streamError(r)));
        }
    }
}

void IMAPConnection::takeCapabilities(const QByteArray& response) {
    if (auto words = IMAPResponse::capabilities(response)) m_capabilities = *words;
}

std::expected<void, IMAPError> IMAPConnection::open() {
    if (m_closed) return std::unexpected(IMAPError::closed());
    const auto r = m_stream->connect(m_host, m_port, deadlineAfter(m_timeouts.connect));
    if (r.status != TlsStream::Status::ok) {
        if (m_closed) return std::unexpected(IMAPError::closed());
        return std::unexpected(fail(r.status == TlsStream::Status::closed ? IMAPError::closed() : streamError(r)));
    }
    QByteArray greeting;
    if (auto read = readResponse(greeting, deadlineAfter(m_timeouts.greeting)); !read)
        return std::unexpected(read.error());
    takeCapabilities(greeting);
    return {};
}

QString IMAPConnection::statusText(const QByteArray& response, const QByteArray& tag) {
    const auto isBlank = [](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x09 || (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029 ||
               c.category() == QChar::Separator_Space;
    };
    QString text = QString::fromUtf8(response);
    while (!text.isEmpty() && isBlank(text.front())) text.remove(0, 1);
    while (!text.isEmpty() && isBlank(text.back())) text.chop(1);
    const QString tagText = QString::fromUtf8(tag) + QLatin1Char(' ');
    if (text.startsWith(tagText)) text.remove(0, tagText.size());
    for (const char* prefix : {"NO ", "BAD ", "OK "}) {
        const QLatin1String p(prefix);
        if (text.toUpper().startsWith(p)) text.remove(0, p.size());
    }
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close >= 0) text = text.mid(close + 1);
    }
    while (!text.isEmpty() && (text.front() == u' ' || text.front() == u'\t')) text.remove(0, 1);
    while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\t')) text.chop(1);
    return text;
}

std::expected<QList<QByteArray>, IMAPError> IMAPConnection::command(const QString& text, Duration timeout) {
    if (m_closed || m_broken) return std::unexpected(IMAPError::closed());
    // A line break would end the command early and let the rest be read as a command of its own.
    if (holdsLineBreak(text)) return std::unexpected(IMAPError::unsupported(lineBreakRefusal));
    const QByteArray tag = nextTag();
    if (auto sent = send(tag + ' ' + text.toUtf8() + "\r\n", deadlineAfter(timeout)); !sent)
        return std::unexpected(sent.error());
    m_framer.startCommand();
    const QByteArray tagged = tag + ' ';
    QList<QByteArray> untagged;
    for (;;) {
        QByteArray response;
        if (auto read = readResponse(response, deadlineAfter(timeout)); !read) return std::unexpected(read.error());
        if (response.startsWith(tagged)) {
            takeCapabilities(response);
            const QByteArray status = response.mid(tagged.size(), 3).toUpper();
            if (status.startsWith("OK")) return untagged;
            return std::unexpected(IMAPError::rejected(statusText(response, tag)));
        }
        if (response.left(13).toUpper().startsWith("* CAPABILITY")) takeCapabilities(response);
        noteCount(response, false);
        untagged.append(std::move(response));
    }
}

std::expected<void, IMAPError> IMAPConnection::login(const QString& username, const QString& password) {
    if (m_capabilities.contains(QStringLiteral("LOGINDISABLED")))
        return std::unexpected(
            IMAPError::unsupported(QStringLiteral("O servidor não aceita login com senha nesta conexão.")));
    auto reply = command(QStringLiteral("LOGIN ") + IMAPResponse::quote(username) + QLatin1Char(' ') +
                             IMAPResponse::quote(password),
                         m_timeouts.login);
    if (!reply) {
        if (reply.error().kind == IMAPError::Kind::rejected && reply.error().text.isEmpty())
            return std::unexpected(IMAPError::rejected(QStringLiteral("usuário ou senha de app incorretos.")));
        return std::unexpected(reply.error());
    }
    if (supportsIDLE() && m_capabilities.size() > 3) return {};
    auto caps = command(QStringLiteral("CAPABILITY"), m_timeouts.command);
    if (!caps) return std::unexpected(caps.error());
    for (const QByteArray& response : *caps) takeCapabilities(response);
    return {};
}

void IMAPConnection::logout() { (void)command(QStringLiteral("LOGOUT"), m_timeouts.logout); }

std::expected<QList<QByteArray>, IMAPError> IMAPConnection::listMailboxes(bool specialUse) {
    return command(specialUse ? QStringLiteral("LIST \"\" \"*\" RETURN (SPECIAL-USE)") : QStringLiteral("LIST \"\" \"*\""),
                   m_timeouts.command);
}

std::expected<MailMailboxes, IMAPError> IMAPConnection::mailboxes() {
    auto listed = listMailboxes(m_capabilities.contains(QStringLiteral("SPECIAL-USE")));
    if (!listed) {
        listed = listMailboxes(false);
        if (!listed) return std::unexpected(listed.error());
    }
    MailMailboxes boxes;
    QStringList names;
    for (const QByteArray& response : *listed) {
        const auto entry = IMAPResponse::list(response);
        if (!entry) continue;
        names.append(entry->name);
        for (const QString& attribute : entry->attributes) {
            const QString a = attribute.toLower();
            if (a == u"\\archive") boxes.archive = entry->name;
            else if (a == u"\\trash") boxes.trash = entry->name;
            else if (a == u"\\all") boxes.all = entry->name;
        }
    }
    auto byName = [&](const QStringList& wanted) -> std::optional<QString> {
        for (const QString& name : names)
            if (wanted.contains(lastPathPiece(name))) return name;
        return std::nullopt;
    };
    if (!boxes.trash) boxes.trash = byName(trashNames());
    if (!boxes.archive) boxes.archive = byName(archiveNames());
    return boxes;
}

void IMAPConnection::noteCount(const QByteArray& response, bool inIdle) {
    if (const auto exists = IMAPResponse::count(response, QStringLiteral("EXISTS"))) {
        if (!inIdle && m_knownExists >= 0 && *exists != m_knownExists) m_newsOutsideIdle = true;
        m_knownExists = *exists;
    } else if (IMAPResponse::count(response, QStringLiteral("EXPUNGE")) && m_knownExists > 0) {
        --m_knownExists;
    }
}

std::expected<IMAPConnection::Selected, IMAPError> IMAPConnection::select(const QString& mailbox) {
    // Another mailbox's count says nothing about this one's.
    m_knownExists = -1;
    auto responses = command(QStringLiteral("SELECT ") + IMAPResponse::quote(mailbox), m_timeouts.command);
    m_newsOutsideIdle = false;
    if (!responses) return std::unexpected(responses.error());
    Selected selected;
    for (const QByteArray& response : *responses) {
        if (auto exists = IMAPResponse::count(response, QStringLiteral("EXISTS"))) selected.exists = *exists;
        if (auto validity = IMAPResponse::code(QStringLiteral("UIDVALIDITY"), response)) selected.uidValidity = *validity;
    }
    return selected;
}

std::expected<QList<MailMessage>, IMAPError> IMAPConnection::fetchMessages(const QString& set, bool byUID,
                                                                          const QUuid& accountID) {
    QString items = QStringLiteral("(UID FLAGS INTERNALDATE");
    if (isGmail()) items += QStringLiteral(" X-GM-THRID");
    items += QStringLiteral(" BODY.PEEK[]<0.65536>)");
    const QString text = (byUID ? QStringLiteral("UID ") : QString()) + QStringLiteral("FETCH ") + set + QLatin1Char(' ') + items;
    auto responses = command(text, m_timeouts.fetch);
    if (!responses) return std::unexpected(responses.error());
    QList<MailMessage> messages;
    for (const QByteArray& response : *responses) {
        const auto fetch = IMAPResponse::fetch(response);
        if (!fetch || !fetch->uid || !fetch->body) continue;
        messages.append(MailMessage::fromRaw(accountID, *fetch->uid, *fetch->body, fetch->isSeen(),
                                             fetch->internalDate, fetch->gmailThreadID));
    }
    return messages;
}

std::expected<QHash<quint32, bool>, IMAPError> IMAPConnection::flags(quint32 fromUID) {
    auto responses = command(QStringLiteral("UID FETCH %1:* (UID FLAGS)").arg(fromUID), m_timeouts.command);
    if (!responses) return std::unexpected(responses.error());
    QHash<quint32, bool> seen;
    for (const QByteArray& response : *responses) {
        const auto fetch = IMAPResponse::fetch(response);
        if (fetch && fetch->uid) seen.insert(*fetch->uid, fetch->isSeen());
    }
    return seen;
}

std::expected<void, IMAPError> IMAPConnection::markRead(quint32 uid) {
    auto r = command(QStringLiteral("UID STORE %1 +FLAGS.SILENT (\\Seen)").arg(uid), m_timeouts.command);
    if (!r) return std::unexpected(r.error());
    return {};
}

std::expected<void, IMAPError> IMAPConnection::move(quint32 uid, const QString& mailbox) {
    const QString target = IMAPResponse::quote(mailbox);
    if (m_capabilities.contains(QStringLiteral("MOVE"))) {
        auto r = command(QStringLiteral("UID MOVE %1 ").arg(uid) + target, m_timeouts.command);
        if (!r) return std::unexpected(r.error());
        return {};
    }
    if (auto r = command(QStringLiteral("UID COPY %1 ").arg(uid) + target, m_timeouts.command); !r)
        return std::unexpected(r.error());
    if (auto r = command(QStringLiteral("UID STORE %1 +FLAGS.SILENT (\\Deleted)").arg(uid), m_timeouts.command); !r)
        return std::unexpected(r.error());
    // Without UIDPLUS the message stays marked deleted: a plain EXPUNGE would also remove what
    // other clients marked.
    if (m_capabilities.contains(QStringLiteral("UIDPLUS")))
        if (auto r = command(QStringLiteral("UID EXPUNGE %1").arg(uid), m_timeouts.command); !r)
            return std::unexpected(r.error());
    return {};
}

// ---- IDLE ---------------------------------------------------------------------------------------

void IMAPConnection::interruptIdle() {
    if (!m_idleOpen.load()) return;
    m_interrupt = true;
    m_stream->wake();
}

std::expected<void, IMAPError> IMAPConnection::sendDone() {
    m_doneSent = true;
    // A terminator that cannot be sent is left to the read time-out that follows.
    return send("DONE\r\n", deadlineAfter(m_timeouts.afterDone));
}

std::expected<QList<QByteArray>, IMAPError> IMAPConnection::idle(Duration duration) {
    if (m_closed || m_broken) return std::unexpected(IMAPError::closed());
    if (std::exchange(m_newsOutsideIdle, false)) return QList<QByteArray>{};
    m_interrupt = false;
    m_doneSent = false;
    m_idleOpen = true;
    struct RoundGuard {
        std::atomic<bool>& open;
        ~RoundGuard() { open = false; }
    } guard{m_idleOpen};

    const QByteArray tag = nextTag();
    if (auto sent = send(tag + " IDLE\r\n", deadlineAfter(m_timeouts.idleContinuation)); !sent)
        return std::unexpected(sent.error());
    m_framer.startCommand();

    QByteArray response;
    const Time continuationDeadline = deadlineAfter(m_timeouts.idleContinuation);
    for (;;) {
        auto event = readResponse(response, continuationDeadline, std::nullopt, true);
        if (!event) return std::unexpected(event.error());
        if (*event == ReadEvent::response) break;
        // A wake before the continuation: remembered in m_interrupt, honoured below.
    }
    if (response.isEmpty() || response[0] != '+')
        return std::unexpected(IMAPError::rejected(statusText(response, tag)));

    const Time roundEnd = deadlineAfter(duration);
    const QByteArray tagged = tag + ' ';
    QList<QByteArray> untagged;
    for (;;) {
        if (!m_doneSent && m_interrupt.exchange(false)) (void)sendDone();
        const Time deadline =
            m_doneSent ? deadlineAfter(m_timeouts.afterDone) : deadlineAfter(duration + m_timeouts.idleGrace);
        auto event = readResponse(response, deadline, m_doneSent ? std::nullopt : std::optional<Time>(roundEnd), true);
        if (!event) return std::unexpected(event.error());
        if (*event == ReadEvent::timer) {
            (void)sendDone();
            continue;
        }
        if (*event == ReadEvent::woken) continue;
        if (response.startsWith(tagged)) return untagged;
        const QByteArray head = response.left(60).toUpper();
        noteCount(response, true);
        untagged.append(response);
        if (!m_doneSent && (head.contains(" EXISTS") || head.contains(" EXPUNGE") || head.contains(" FETCH")))
            (void)sendDone();
    }
}

}  // namespace velto
