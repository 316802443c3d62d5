#pragma once

#include "core/persistence/JsonCoding.h"

#include <QDateTime>
#include <QUuid>

#include <cstdint>

namespace velto {

// One completed focus phase of the history.
struct PomodoroRecord {
    QUuid id;
    QDateTime date;            // the phase's scheduled end
    std::int64_t minutes = 0;  // its length in whole minutes

    PomodoroRecord() = default;
    PomodoroRecord(QUuid id, QDateTime date, std::int64_t minutes)
        : id(id), date(std::move(date)), minutes(minutes) {}

    bool operator==(const PomodoroRecord&) const = default;
};

// "id", "date", "minutes", all required.
Json toJson(const PomodoroRecord& record);
void fromJson(const Json& j, PomodoroRecord& record);

}  // namespace velto
