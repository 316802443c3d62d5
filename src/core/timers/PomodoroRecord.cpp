#include "core/timers/PomodoroRecord.h"

namespace velto {

Json toJson(const PomodoroRecord& record) {
    return Json{{"id", json::encode(record.id)}, {"date", json::encode(record.date)}, {"minutes", record.minutes}};
}

void fromJson(const Json& j, PomodoroRecord& record) {
    record.id = json::field<QUuid>(j, "id");
    record.date = json::field<QDateTime>(j, "date");
    record.minutes = json::field<std::int64_t>(j, "minutes");
}

}  // namespace velto
