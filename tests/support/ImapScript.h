#pragma once

// A scripted IMAP server for the mail service's tests: each step waits for the client's command
// and answers with the next tag, so a test states a session as the exchange it expects.
//
//   auto stream = std::make_unique<ScriptedTlsStream>();
//   test::ImapScript(*stream).greet().login().list().select(3, 7).fetch({m1, m2, m3}).idleUntilWoken(&idling);

#include "platform/memory/ScriptedTlsStream.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>

#include <atomic>
#include <memory>
#include <mutex>
#include <deque>
#include <vector>

namespace velto::test {

// One message as the server holds it.
struct ServerMessage {
    quint32 uid = 0;
    QDateTime date;
    QString subject = QStringLiteral("Olá");
    QString body = QStringLiteral("Mensagem de teste.");
    bool seen = false;
    QString from = QStringLiteral("Ana Souza <ana@example.com>");

    QByteArray raw() const {
        const QString text = QStringLiteral("From: %1\r\nSubject: %2\r\nDate: %3\r\nMessage-ID: <m%4@example.com>\r\n"
                                            "Content-Type: text/plain; charset=utf-8\r\n\r\n%5\r\n")
                                 .arg(from, subject, QLocale::c().toString(date.toUTC(), "ddd, d MMM yyyy hh:mm:ss +0000"))
                                 .arg(uid)
                                 .arg(body);
        return text.toUtf8();
    }
};

class ImapScript {
public:
    static constexpr const char* kCapabilities = "IMAP4rev1 LITERAL+ IDLE MOVE UIDPLUS SPECIAL-USE";

    explicit ImapScript(ScriptedTlsStream& stream, QByteArray capabilities = kCapabilities)
        : m_s(stream), m_caps(std::move(capabilities)) {}

    ImapScript& greet() {
        m_s.send("* OK [CAPABILITY " + m_caps + "] ready\r\n");
        return *this;
    }
    // The login's reply carries the capabilities; without IDLE among them the client asks again.
    ImapScript& login() {
        ok({}, "[CAPABILITY " + m_caps + " NAMESPACE] Logged in");
        if (!m_caps.contains("IDLE")) ok("* CAPABILITY " + m_caps + "\r\n");
        return *this;
    }
    ImapScript& refuseLogin() { return no("[AUTHENTICATIONFAILED] Authentication failed."); }
    ImapScript& list(const QByteArray& archive = "Archive", const QByteArray& trash = "Trash") {
        QByteArray lines = "* LIST (\\HasNoChildren) \"/\" INBOX\r\n";
        if (!archive.isEmpty()) lines += "* LIST (\\HasNoChildren \\Archive) \"/\" \"" + archive + "\"\r\n";
        if (!trash.isEmpty()) lines += "* LIST (\\HasNoChildren \\Trash) \"/\" \"" + trash + "\"\r\n";
        return ok(lines);
    }
    ImapScript& select(qint64 exists, quint32 validity) {
        return ok("* " + QByteArray::number(exists) + " EXISTS\r\n* OK [UIDVALIDITY " + QByteArray::number(validity) +
                      "] UIDs valid\r\n",
                  "[READ-WRITE] selected");
    }
    ImapScript& fetch(const QList<ServerMessage>& messages, int firstSequence = 1) {
        QByteArray lines;
        int seq = firstSequence;
        for (const auto& m : messages) {
            const QByteArray raw = m.raw();
            lines += "* " + QByteArray::number(seq++) + " FETCH (UID " + QByteArray::number(m.uid) + " FLAGS (" +
                     (m.seen ? "\\Seen" : "") + ") INTERNALDATE \"" +
                     QLocale::c().toString(m.date.toUTC(), "dd-MMM-yyyy hh:mm:ss +0000").toLatin1() +
                     "\" BODY[]<0> {" + QByteArray::number(raw.size()) + "}\r\n" + raw + ")\r\n";
        }
        return ok(lines);
    }
    ImapScript& flags(const QList<std::pair<quint32, bool>>& seen) {
        QByteArray lines;
        int seq = 1;
        for (auto [uid, s] : seen)
            lines += "* " + QByteArray::number(seq++) + " FETCH (UID " + QByteArray::number(uid) + " FLAGS (" +
                     (s ? "\\Seen" : "") + "))\r\n";
        return ok(lines);
    }
    // An IDLE round that the server ends with news.
    ImapScript& idleWithNews(qint64 exists) {
        const QByteArray tag = nextTag();
        m_s.awaitLine().send("+ idling\r\n").send("* " + QByteArray::number(exists) + " EXISTS\r\n");
        m_s.awaitLine().send(tag + " OK IDLE terminated\r\n");
        return *this;
    }
    // An IDLE round that lasts until the client interrupts it (or the connection is closed);
    // `idling` is set once the client waits in it.
    ImapScript& idleUntilWoken(std::atomic<int>* idling = nullptr) {
        const QByteArray tag = nextTag();
        m_s.awaitLine().send("+ idling\r\n");
        if (idling) m_s.run([idling] { ++*idling; });
        m_s.awaitWake();
        m_s.awaitLine().send(tag + " OK IDLE terminated\r\n");
        return *this;
    }
    ImapScript& ok(const QByteArray& untagged = {}, const QByteArray& text = "done") {
        m_s.awaitLine().send(untagged + nextTag() + " OK " + text + "\r\n");
        return *this;
    }
    ImapScript& no(const QByteArray& text) {
        m_s.awaitLine().send(nextTag() + " NO " + text + "\r\n");
        return *this;
    }
    ImapScript& close() {
        m_s.closeConnection();
        return *this;
    }
    ImapScript& run(std::function<void()> action) {
        m_s.run(std::move(action));
        return *this;
    }

private:
    QByteArray nextTag() { return "n" + QByteArray::number(++m_tag); }

    ScriptedTlsStream& m_s;
    QByteArray m_caps;
    int m_tag = 0;
};

// A stream the test keeps after the connection that used it is gone, to read what was written.
class KeptStream final : public TlsStream {
public:
    explicit KeptStream(std::shared_ptr<ScriptedTlsStream> s) : m_s(std::move(s)) {}
    Time now() const override { return m_s->now(); }
    Result connect(const QString& host, quint16 port, Time deadline) override { return m_s->connect(host, port, deadline); }
    Result read(char* buffer, qsizetype max, Time deadline) override { return m_s->read(buffer, max, deadline); }
    Result write(const char* data, qsizetype size, Time deadline) override { return m_s->write(data, size, deadline); }
    void wake() override { m_s->wake(); }
    void cancel() override { m_s->cancel(); }

private:
    std::shared_ptr<ScriptedTlsStream> m_s;
};

// Hands out the streams a test prepared, one per connection, in order; once they are used up,
// connections fail as an unreachable server's would. Any thread.
class StreamQueue {
public:
    ScriptedTlsStream& push() {
        std::lock_guard lock(m_mutex);
        m_ready.push_back(std::make_shared<ScriptedTlsStream>());
        m_all.push_back(m_ready.back());
        return *m_ready.back();
    }
    std::unique_ptr<TlsStream> next() {
        std::lock_guard lock(m_mutex);
        ++m_made;
        if (m_ready.empty()) {
            auto failing = std::make_unique<ScriptedTlsStream>();
            failing->failConnect(QStringLiteral("servidor inalcançável"));
            return failing;
        }
        auto s = std::move(m_ready.front());
        m_ready.pop_front();
        return std::make_unique<KeptStream>(std::move(s));
    }
    // Every stream pushed, used or not.
    ScriptedTlsStream& stream(int index) { return *m_all.at(index); }
    TlsStreamFactory factory() {
        return [this] { return next(); };
    }
    int made() const {
        std::lock_guard lock(m_mutex);
        return m_made;
    }

private:
    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<ScriptedTlsStream>> m_ready;
    std::vector<std::shared_ptr<ScriptedTlsStream>> m_all;
    int m_made = 0;
};

}  // namespace velto::test
