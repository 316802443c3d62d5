#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace velto {

// Cuts the byte stream of an IMAP connection into responses: a line up to its LF, plus the
// bytes of every literal the line announces and the line after each literal. Caps what a server
// can make the client hold: a line or a literal of 1 MiB, and 64 MiB for all responses of one
// command. A response past a cap, or a negative literal size, is an overflow: the connection
// must then be dropped.
class IMAPFramer {
public:
    static constexpr qsizetype maxLine = 1 << 20;
    static constexpr qsizetype maxLiteral = 1 << 20;
    static constexpr qsizetype maxPerCommand = qsizetype(64) << 20;

    enum class Status { needMore, response, overflow };

    // Appends received bytes.
    void feed(QByteArrayView bytes);
    // Takes the next complete response out of the buffer into `response`.
    Status next(QByteArray& response);
    // Starts the count of bytes of one command's responses anew.
    void startCommand() { m_commandBytes = 0; }
    // Bytes received and not yet part of a returned response.
    qsizetype buffered() const { return m_buffer.size() - m_pos; }

    // The size a line announces with a closing "{n}" (or "{n+}"); none when it announces no
    // literal; a negative number is returned as it is (the caller refuses it). A number too
    // large for 64 bits reads as the largest value.
    static std::optional<qint64> literalLength(QByteArrayView line);

private:
    void compact();

    QByteArray m_buffer;
    qsizetype m_pos = 0;            // start of the response being assembled
    qsizetype m_scan = 0;           // where the search for the next LF resumes
    qsizetype m_lineStart = 0;      // start of the current line of that response
    qint64 m_literalNeeded = -1;    // bytes of a literal still to come, -1 when reading a line
    qsizetype m_commandBytes = 0;
    bool m_failed = false;
};

}  // namespace velto
