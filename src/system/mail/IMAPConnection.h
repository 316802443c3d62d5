#pragma once

#include "core/mail/IMAPFramer.h"
#include "core/mail/MailMessage.h"
#include "platform/TlsStream.h"
#include "system/mail/IMAPError.h"
#include "system/mail/MailMailboxes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <expected>
#include <memory>
#include <optional>

namespace velto {

// The time-outs of a connection's exchanges.
struct IMAPTimeouts {
    using Duration = std::chrono::milliseconds;
    Duration connect = std::chrono::seconds(15);   // resolution, TCP and TLS handshake
    Duration greeting = std::chrono::seconds(20);
    Duration login = std::chrono::seconds(30);
    Duration command = std::chrono::seconds(60);   // CAPABILITY, LIST, SELECT, STORE, …, NOOP
    Duration fetch = std::chrono::seconds(90);     // FETCH with bodies
    Duration logout = std::chrono::seconds(5);
    Duration idleContinuation = std::chrono::seconds(30);
    Duration idleGrace = std::chrono::seconds(90);  // added to the round's length for each read
    Duration afterDone = std::chrono::seconds(30);
};

// One IMAP session with one server, over TLS from the first byte with the certificate always
// verified (there is no plain or unverified mode). Created, opened once, used for operations one
// after another, closed; after any transport failure or time-out it is unusable and the caller
// makes a new one.
//
// Threads: one thread owns the connection and calls every operation; each blocks until done.
// Only close() and interruptIdle() may come from other threads, at any time: they wake the
// owner's wait, and the owner itself then stops or sends the IDLE terminator, so the TLS session
// is never used by two threads. Time-outs are deadlines on the stream's clock, which keeps
// counting while the computer sleeps.
//
// Commands are tagged n1, n2, … in order. A text holding CR, LF or NUL (a user name, password,
// mailbox name or message set) is never sent: the operation fails with `unsupported` first.
// What a hostile server can make the client hold is capped (see IMAPFramer); past a cap the
// connection is dropped and the operation fails as `closed`.
class IMAPConnection {
public:
    using Duration = std::chrono::milliseconds;

    using Timeouts = IMAPTimeouts;

    // The result of select().
    struct Selected {
        qint64 exists = 0;        // from the last EXISTS; 0 when none came
        quint32 uidValidity = 0;  // from the last UIDVALIDITY code; 0 when none came
        bool operator==(const Selected&) const = default;
    };

    // The text of the failure for a command holding a line break or NUL.
    static const QString lineBreakRefusal;

    // Over a new, unconnected stream (the system's OpenSslTlsStream; a scripted one in tests).
    // The port is clamped to 0…65535, and 0 becomes 993.
    IMAPConnection(QString host, qint64 port, std::unique_ptr<TlsStream> stream, Timeouts timeouts = {});
    ~IMAPConnection();
    IMAPConnection(const IMAPConnection&) = delete;
    IMAPConnection& operator=(const IMAPConnection&) = delete;

    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

    // Connects, verifies the server, reads the greeting and the capabilities it announces.
    std::expected<void, IMAPError> open();
    // Ends the connection; a wait in progress ends as `closed`. Any thread; idempotent.
    void close();

    // The server's capability words (upper case) as last reported.
    const QSet<QString>& capabilities() const { return m_capabilities; }
    bool supportsIDLE() const { return m_capabilities.contains(QStringLiteral("IDLE")); }
    bool isGmail() const { return m_capabilities.contains(QStringLiteral("X-GM-EXT-1")); }

    // LOGIN with the password; refused without a reason as "usuário ou senha de app incorretos.".
    // Refreshes the capabilities unless the reply already listed IDLE among more than three words.
    std::expected<void, IMAPError> login(const QString& username, const QString& password);
    // LOGOUT; every outcome ignored.
    void logout();
    // The archive, trash and all-mail mailboxes: marked by the server (SPECIAL-USE), else by name.
    std::expected<MailMailboxes, IMAPError> mailboxes();
    std::expected<Selected, IMAPError> select(const QString& mailbox);
    // Messages of a sequence or UID set (e.g. "76:*"), at most the first 64 KiB of each, parsed,
    // in the server's order; without setting the seen flag. Responses without UID or body are skipped.
    std::expected<QList<MailMessage>, IMAPError> fetchMessages(const QString& set, bool byUID,
                                                               const QUuid& accountID);
    // Seen flag by UID for the messages from `fromUID` on (and the last message, as "n:*" includes it).
    std::expected<QHash<quint32, bool>, IMAPError> flags(quint32 fromUID);
    std::expected<void, IMAPError> markRead(quint32 uid);
    // MOVE; without it COPY, the deleted flag, and UID EXPUNGE when the server has UIDPLUS.
    std::expected<void, IMAPError> move(quint32 uid, const QString& mailbox);

    // One IDLE round of at most `duration`: ends at once on news (EXISTS, EXPUNGE or FETCH), on
    // interruptIdle(), or when the time is up; one "DONE" per round. Returns the untagged
    // responses of the round. A changed message count the server told during another command
    // since the last round is news too: the round then ends before it starts, sending nothing
    // (the server tells each count once, so an IDLE begun after it would wait for the next one).
    std::expected<QList<QByteArray>, IMAPError> idle(Duration duration);
    // Ends the IDLE round in progress now. Outside a round it does nothing. Any thread.
    void interruptIdle();

    // One tagged command: the untagged responses before the tagged reply, or `rejected` with the
    // server's explanation when the reply is not OK.
    std::expected<QList<QByteArray>, IMAPError> command(const QString& text, Duration timeout);

    // The explanation in a status reply: tag, status word and bracketed code removed.
    static QString statusText(const QByteArray& response, const QByteArray& tag);

private:
    enum class ReadEvent { response, woken, timer };
    using Time = TlsStream::Time;

    Time deadlineAfter(Duration d) const;
    QByteArray nextTag();
    std::expected<void, IMAPError> send(const QByteArray& bytes, Time deadline);
    std::expected<ReadEvent, IMAPError> readResponse(QByteArray& response, Time deadline,
                                                     std::optional<Time> timer = std::nullopt,
                                                     bool returnOnWake = false);
    IMAPError fail(IMAPError error);
    void takeCapabilities(const QByteArray& response);
    std::expected<QList<QByteArray>, IMAPError> listMailboxes(bool specialUse);
    std::expected<void, IMAPError> sendDone();

    QString m_host;
    quint16 m_port = 993;
    std::unique_ptr<TlsStream> m_stream;
    Timeouts m_timeouts;
    IMAPFramer m_framer;
    QByteArray m_chunk;
    qint64 m_tagCounter = 0;
    QSet<QString> m_capabilities;
    bool m_broken = false;
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_idleOpen{false};
    std::atomic<bool> m_interrupt{false};
    bool m_doneSent = false;
    // The mailbox's message count as the server last told it (-1 before any), and whether a
    // command other than IDLE heard it change.
    qint64 m_knownExists = -1;
    bool m_newsOutsideIdle = false;
    void noteCount(const QByteArray& response, bool inIdle);
};

}  // namespace velto
