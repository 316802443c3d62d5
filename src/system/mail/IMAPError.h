#pragma once

#include <QString>

namespace velto {

// Why an IMAP operation failed; `description()` is the text the user sees.
struct IMAPError {
    enum class Kind {
        connection,   // the network or TLS failed; `text` says how
        rejected,     // the server refused a command; `text` is its explanation, possibly empty
        unsupported,  // not possible with this server or input; `text` is the whole message
        closed,       // the server ended the connection, or it was closed here
    };
    Kind kind = Kind::closed;
    QString text;

    static IMAPError connection(QString text) { return {Kind::connection, std::move(text)}; }
    static IMAPError rejected(QString text) { return {Kind::rejected, std::move(text)}; }
    static IMAPError unsupported(QString text) { return {Kind::unsupported, std::move(text)}; }
    static IMAPError closed() { return {Kind::closed, {}}; }

    QString description() const;
    bool operator==(const IMAPError&) const = default;
};

}  // namespace velto
