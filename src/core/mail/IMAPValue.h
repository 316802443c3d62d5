#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace velto {

// One value of an IMAP server response: a bare word, a string (quoted or literal, kept as
// bytes), a parenthesised list, or NIL.
class IMAPValue {
public:
    enum class Kind { atom, string, list, none };

    IMAPValue() = default;  // NIL
    static IMAPValue atom(QString text);
    static IMAPValue string(QByteArray bytes);
    static IMAPValue list(std::vector<IMAPValue> items);
    static IMAPValue none() { return {}; }

    Kind kind() const { return m_kind; }
    // An atom's text, a string's bytes as UTF-8 (invalid sequences as U+FFFD); none for lists and NIL.
    std::optional<QString> text() const;
    // A string's bytes, undecoded; empty for the other kinds.
    const QByteArray& bytes() const { return m_bytes; }
    // A list's elements; none for the other kinds.
    const std::vector<IMAPValue>* items() const { return m_kind == Kind::list ? &m_items : nullptr; }

    bool operator==(const IMAPValue&) const = default;

private:
    Kind m_kind = Kind::none;
    QString m_atom;
    QByteArray m_bytes;
    std::vector<IMAPValue> m_items;
};

}  // namespace velto
