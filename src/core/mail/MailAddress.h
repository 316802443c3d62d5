#pragma once

#include <QString>

namespace velto {

// A sender as read from a From field.
struct MailAddress {
    QString name;     // possibly empty
    QString address;  // as written: never lower-cased or validated

    MailAddress() = default;
    MailAddress(QString name, QString address) : name(std::move(name)), address(std::move(address)) {}

    // The name when there is one, else the address.
    QString display() const { return name.isEmpty() ? address : name; }
    // The first letters of the first two words of the name (else of the address), upper-cased;
    // "?" when there is no word. Words are runs of letters and numbers.
    QString initials() const;

    bool operator==(const MailAddress&) const = default;
};

size_t qHash(const MailAddress& address, size_t seed = 0);

}  // namespace velto
