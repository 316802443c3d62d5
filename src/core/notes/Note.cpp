#include "core/notes/Note.h"

#include "core/notes/NoteParsing.h"

namespace velto {

bool textsEquivalent(const QString& a, const QString& b) {
    if (a == b) return true;
    // normalized() returns text that is already composed (ASCII above all) without work.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

namespace {
bool optionalTextsEquivalent(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || textsEquivalent(*a, *b);
}
}  // namespace

Note::Note(QUuid id, QString text, bool isPinned, const QDateTime& date)
    : id(id), text(std::move(text)), isPinned(isPinned), created(date), updated(date) {}

QString Note::title() const { return NoteParsing::title(text); }
QStringList Note::tags() const { return NoteParsing::tags(text); }
QList<QUrl> Note::links() const { return NoteParsing::links(text); }

bool Note::operator==(const Note& other) const {
    return id == other.id && isPinned == other.isPinned && created == other.created && updated == other.updated &&
           textsEquivalent(text, other.text) && optionalTextsEquivalent(eventID, other.eventID);
}

TaskItem::TaskItem(QUuid id, QString title, std::optional<QDateTime> due, const QDateTime& date)
    : id(id), title(std::move(title)), due(std::move(due)), created(date) {}

bool TaskItem::isOverdue(const QDateTime& now) const { return !isDone && due && *due < now; }

bool TaskItem::operator==(const TaskItem& other) const {
    return id == other.id && isDone == other.isDone && due == other.due && created == other.created &&
           completedAt == other.completedAt && textsEquivalent(title, other.title);
}

Json toJson(const Note& note) {
    Json j = Json::object();
    j["created"] = json::encode(note.created);
    json::setOptional(j, "eventID", note.eventID);
    j["id"] = json::encode(note.id);
    j["isPinned"] = note.isPinned;
    j["text"] = json::encode(note.text);
    j["updated"] = json::encode(note.updated);
    return j;
}

void fromJson(const Json& j, Note& note) {
    note.created = json::field<QDateTime>(j, "created");
    note.eventID = json::optionalField<QString>(j, "eventID");
    note.id = json::field<QUuid>(j, "id");
    note.isPinned = json::field<bool>(j, "isPinned");
    note.text = json::field<QString>(j, "text");
    note.updated = json::field<QDateTime>(j, "updated");
}

Json toJson(const TaskItem& task) {
    Json j = Json::object();
    json::setOptional(j, "completedAt", task.completedAt);
    j["created"] = json::encode(task.created);
    json::setOptional(j, "due", task.due);
    j["id"] = json::encode(task.id);
    j["isDone"] = task.isDone;
    j["title"] = json::encode(task.title);
    return j;
}

void fromJson(const Json& j, TaskItem& task) {
    task.completedAt = json::optionalField<QDateTime>(j, "completedAt");
    task.created = json::field<QDateTime>(j, "created");
    task.due = json::optionalField<QDateTime>(j, "due");
    task.id = json::field<QUuid>(j, "id");
    task.isDone = json::field<bool>(j, "isDone");
    task.title = json::field<QString>(j, "title");
}

}  // namespace velto
