#pragma once

// The two records of notes.json: a note (free plain text whose first non-empty line is its title
// and whose "#words" are its tags) and a task (a one-line title with an optional due time that
// drives a reminder). Plain values, copied freely between the store and every view that reads it.
//
// Texts compare by canonical equivalence: a precomposed "ã" equals "a" followed by the combining
// tilde. The text itself is kept exactly as typed.

#include "core/persistence/JsonCoding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace velto {

// Whether two texts are canonically equivalent (equal once both are in NFC).
bool textsEquivalent(const QString& a, const QString& b);

struct Note {
    QUuid id;
    QString text;      // as typed, line breaks included; never trimmed
    bool isPinned = false;
    QDateTime created;
    QDateTime updated;  // the last change of `text`; pinning leaves it
    std::optional<QString> eventID;  // the calendar event of a meeting note

    Note() = default;
    // `date` becomes both `created` and `updated`; no event.
    Note(QUuid id, QString text, bool isPinned, const QDateTime& date);

    // The first non-empty line, blanks trimmed from both ends; empty when there is none. A first
    // line of blanks alone still counts, so such a note has an empty title.
    QString title() const;
    // NoteParsing::tags(in: text) and NoteParsing::links(in: text).
    QStringList tags() const;
    QList<QUrl> links() const;

    bool operator==(const Note& other) const;
};

struct TaskItem {
    QUuid id;
    QString title;
    bool isDone = false;
    std::optional<QDateTime> due;  // the reminder's time; none without a reminder
    QDateTime created;
    std::optional<QDateTime> completedAt;  // the last tick; none while open

    TaskItem() = default;
    // An open task created at `date`.
    TaskItem(QUuid id, QString title, std::optional<QDateTime> due, const QDateTime& date);

    // Open, with a due time strictly before `now`.
    bool isOverdue(const QDateTime& now) const;

    bool operator==(const TaskItem& other) const;
};

// notes.json: keys sorted, upper-case UUIDs, whole-second "Z" dates, absent optionals left out.
// Every key but the optionals is required; one bad record makes the whole file unreadable.
Json toJson(const Note& note);
void fromJson(const Json& j, Note& note);
Json toJson(const TaskItem& task);
void fromJson(const Json& j, TaskItem& task);

}  // namespace velto
