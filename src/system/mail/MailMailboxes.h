#pragma once

#include <QString>

#include <optional>

namespace velto {

// An account's special mailboxes, named exactly as the server lists them.
struct MailMailboxes {
    std::optional<QString> archive;
    std::optional<QString> trash;
    std::optional<QString> all;  // Gmail's "all mail"

    // Where archiving moves a message: the archive, else all mail.
    std::optional<QString> archiveTarget() const { return archive ? archive : all; }
    bool operator==(const MailMailboxes&) const = default;
};

}  // namespace velto
