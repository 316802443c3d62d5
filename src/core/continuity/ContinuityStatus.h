#pragma once

#include <QDateTime>
#include <QString>

#include <variant>

namespace velto {

// Where the synchronisation of a continuity list stands. No texts of its own, no JSON.
struct ContinuityStatus {
    struct Off {
        bool operator==(const Off&) const = default;
    };
    struct Syncing {
        bool operator==(const Syncing&) const = default;
    };
    struct UpToDate {
        QDateTime date;
        bool operator==(const UpToDate&) const = default;
    };
    struct Failed {
        QString text;
        bool operator==(const Failed&) const = default;
    };
    struct Unavailable {
        QString reason;
        bool operator==(const Unavailable&) const = default;
    };
    std::variant<Off, Syncing, UpToDate, Failed, Unavailable> value;

    bool operator==(const ContinuityStatus&) const = default;
};

}  // namespace velto
