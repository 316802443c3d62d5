#pragma once

// The one owner of every note and task, kept in notes.json (sealed when the container hands it
// the data cipher). Main thread. Readers: the Notes module, and later the Home cards, the search,
// the calendar's meeting notes, the drop tray's and the text-recognition tool's "save as note",
// the new-note shortcut and the service wiring (task reminders).
//
//   NotesStore notes(services.location(StoreFile::notes), services.cipherFor(StoreFile::notes), clock);
//   Note n = notes.createNote(text);                     // appended; written 0.4 s later
//   notes.updateNote(n.id, text + "\n#ideia");            // nothing when the text is equivalent
//   for (const Note& note : notes.notesMatching("reunião", QStringLiteral("projeto"))) ...
//   notes.requestCompose(); commands.openModule("notes");   // the Notes module starts a note
//   Note m = notes.meetingNote(event.id, event.title, event.start, event.end);
//   notes.requestSelection(m.id); commands.openModule("notes");
//   connect(&notes, &NotesStore::taskReminderChanged, &reminders, &TaskReminders::changed);
//   notes.flush();                                        // at quit: written now
//
// Contract:
// - Every list answer is computed afresh in display order (only what is read out of each text,
//   its tags and its searchable form, is kept until the text changes). Notes: pinned
//   first, then the latest `updated` first, ties in stored order. Tasks: open before done; with a
//   due time (earliest first) before without (latest `created` first); ties in stored order.
// - Texts compare by canonical equivalence (NFC); what is stored is what was typed.
// - Each change that can move a reminder emits taskReminderChanged (directly), after the
//   list changed and before the save is scheduled: a task added with a due time, a toggle, a new
//   due time, and a deletion (with the task's due time cleared, so only the cancel happens).
// - A burst of changes is written once, kSaveDelay seconds after the last of them, on the clock
//   the store was given; flush() writes at once and cancels that write.
// - Nothing is ever lost without a word: a file that could not be read (set aside, or sealed
//   under a key this run lacks, which stays untouched) shows as loadIssue(), a failed write as
//   lastSaveError(), both labelled "Notas", until dismissIssues().
// - Signals fire only when what they name really changed.

#include "core/notes/Note.h"
#include "core/persistence/JSONFileStore.h"
#include "core/persistence/StoreIssues.h"
#include "core/search/SearchScorer.h"
#include "core/support/Clock.h"
#include "core/support/Revision.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace velto {

class NotesStore : public QObject {
    Q_OBJECT

public:
    // The content of notes.json.
    struct Snapshot {
        std::vector<Note> notes;
        std::vector<TaskItem> tasks;
    };
    using Store = JSONFileStore<Snapshot>;

    static constexpr double kSaveDelay = 0.4;
    // How the store's problems are labelled where the user sees them.
    static inline const QString kLabel = QStringLiteral("Notas");

    // Loads the file at `storeURL` at once; without one the store lives in memory and never
    // writes. A file that cannot be used leaves both lists empty (see loadIssue()).
    NotesStore(std::optional<QString> storeURL, std::optional<DataCipher> cipher, Clock& clock,
               QObject* parent = nullptr);
    ~NotesStore() override;

    // ---- notes ----
    // Every note in stored order: new notes at the end, new meeting notes at the front.
    const QList<Note>& notes() const { return m_notes; }
    // Changes with every change of notes(), before notesChanged.
    quint64 notesRevision() const { return m_notesRevision.value(); }
    // The first note with that id.
    const Note* note(const QUuid& id) const;
    QList<Note> sortedNotes() const;
    // The notes in display order that carry `tag` (compared as given) when one is given, and
    // whose text contains `query` (blanks trimmed from its ends; ignoring case, not accents) when
    // it is not blank.
    QList<Note> notesMatching(const QString& query, const std::optional<QString>& tag) const;
    // The note's text as the search scorer folds it (accents too, unlike notesMatching), kept
    // until the text or the locale's case rule changes.
    const SearchScorer::Folded& searchFolded(const Note& note, bool turkic) const;
    // Every tag of every note once, in order of first appearance in display order.
    QStringList allTags() const;

    // Appends a note with the text exactly as given (may be empty).
    Note createNote(const QString& text);
    // Sets the text and stamps `updated`, unless the note is missing or its text is equivalent.
    void updateNote(const QUuid& id, const QString& text);
    // Flips the pin; `updated` stays.
    void togglePin(const QUuid& id);
    // Removes every note with the id; a save follows even when none had it.
    void deleteNote(const QUuid& id);
    // Removes every note whose text is blank (white space and line breaks only).
    void discardEmptyNotes();
    // The note of a calendar event: the first one already linked to `eventID`, unchanged, or a
    // new one at the front: "Reunião: <title>", the start's weekday, day and month, " · ", the
    // start and end times joined by "–", and an empty line.
    Note meetingNote(const QString& eventID, const QString& title, const QDateTime& start, const QDateTime& end);
    // That text in a given locale and time zone (the store uses the user's).
    static QString meetingNoteText(const QString& title, const QDateTime& start, const QDateTime& end,
                                   const QLocale& locale, const QTimeZone& zone);

    // ---- requests to the Notes module (one-shot; a second replaces the first) ----
    bool pendingCompose() const { return m_pendingCompose; }
    void requestCompose();
    bool consumeComposeRequest();
    const std::optional<QUuid>& pendingSelection() const { return m_pendingSelection; }
    void requestSelection(const QUuid& id);
    std::optional<QUuid> consumeSelectionRequest();

    // ---- tasks ----
    const QList<TaskItem>& tasks() const { return m_tasks; }
    // Changes with every change of tasks(), before tasksChanged.
    quint64 tasksRevision() const { return m_tasksRevision.value(); }
    const TaskItem* task(const QUuid& id) const;
    QList<TaskItem> sortedTasks() const;
    int openTaskCount() const;
    // Trims white space and line breaks; a blank title adds nothing.
    std::optional<TaskItem> addTask(const QString& title, std::optional<QDateTime> due);
    // Flips done, stamping or clearing `completedAt`.
    void toggleTask(const QUuid& id);
    void setDue(const QUuid& id, std::optional<QDateTime> due);
    void deleteTask(const QUuid& id);
    // Removes every done task (no reminder signal); a save follows even when none was done.
    void clearCompletedTasks();

    // ---- saving ----
    // Writes now (whether or not anything changed) and cancels the delayed write. False when the
    // write failed or was refused (a file sealed under another key, an unwritable folder): the
    // reason is then lastSaveError(), or loadIssue() when that already says it.
    bool flush();
    bool isSavePending() const { return m_save.isPending(); }

    // ---- problems ----
    const std::optional<QString>& loadIssue() const { return m_issues.loadIssue(); }
    const std::optional<QString>& lastSaveError() const { return m_issues.lastSaveError(); }
    // Hides both until the next problem; a locked file stays untouched all the same.
    void dismissIssues();

Q_SIGNALS:
    // Every task whose reminder may have to be cancelled or planned again.
    void taskReminderChanged(const velto::TaskItem& task);
    void notesChanged();
    void tasksChanged();
    void pendingComposeChanged();
    void pendingSelectionChanged();
    void issuesChanged();

private:
    // What the answers read of a note's text, worked out once per text: the tag list, the tag
    // filter and the search read every note on every change, and a keystroke changes one note.
    struct Indexed {
        QString text;
        QStringList tags;
        QStringList composedTags;  // the same tags in NFC
        QString searchable;        // the text in NFC, case-folded
        std::optional<SearchScorer::Folded> scorerForm;  // folded on first search
    };
    const Indexed& indexOf(const Note& note) const;
    void setNotes(QList<Note> notes);
    void setTasks(QList<TaskItem> tasks);
    void setLastSaveError(std::optional<QString> error);
    void scheduleSave();
    void reminderChanged(const TaskItem& task);

    Clock& m_clock;
    std::optional<Store> m_store;
    QList<Note> m_notes;
    QList<TaskItem> m_tasks;
    Revision m_notesRevision, m_tasksRevision;
    bool m_pendingCompose = false;
    std::optional<QUuid> m_pendingSelection;
    StoreIssues m_issues;
    Debouncer m_save;
    mutable QHash<QUuid, Indexed> m_index;
};

Json toJson(const NotesStore::Snapshot& snapshot);
void fromJson(const Json& j, NotesStore::Snapshot& snapshot);

}  // namespace velto
