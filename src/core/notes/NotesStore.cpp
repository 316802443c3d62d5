#include "core/notes/NotesStore.h"

#include "core/support/AppLocale.h"
#include "core/logging/Log.h"
#include "core/notes/NoteParsing.h"
#include "core/support/DateText.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace velto {

namespace {

// Positions in display order, so that answers copy only the notes they return.
std::vector<qsizetype> noteOrder(const QList<Note>& notes) {
    std::vector<qsizetype> order(static_cast<size_t>(notes.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const Note& x = notes.at(a);
        const Note& y = notes.at(b);
        if (x.isPinned != y.isPinned) return x.isPinned;
        return x.updated > y.updated;
    });
    return order;
}

bool taskBefore(const TaskItem& a, const TaskItem& b) {
    if (a.isDone != b.isDone) return !a.isDone;
    if (a.due && b.due) return *a.due < *b.due;
    if (a.due.has_value() != b.due.has_value()) return a.due.has_value();
    return a.created > b.created;
}

// Text as the search compares it: canonical equivalents made equal, case folded (one code unit
// for one), so that a plain search finds what a case-insensitive one would. Accents stay.
QString searchForm(const QString& text) { return text.normalized(QString::NormalizationForm_C).toCaseFolded(); }

}  // namespace

Json toJson(const NotesStore::Snapshot& snapshot) {
    Json j = Json::object();
    j["notes"] = json::encode(snapshot.notes);
    j["tasks"] = json::encode(snapshot.tasks);
    return j;
}

void fromJson(const Json& j, NotesStore::Snapshot& snapshot) {
    snapshot.notes = json::field<std::vector<Note>>(j, "notes");
    snapshot.tasks = json::field<std::vector<TaskItem>>(j, "tasks");
}

NotesStore::NotesStore(std::optional<QString> storeURL, std::optional<DataCipher> cipher, Clock& clock,
                       QObject* parent)
    : QObject(parent), m_clock(clock), m_save(clock, kSaveDelay, [this] { flush(); }) {
    if (!storeURL) return;
    m_store.emplace(*storeURL, std::move(cipher), clock);
    // The file layer logs every failed load itself; the problem stays visible until dismissed.
    auto loaded = m_store->load();
    m_issues.setLoadIssue(loaded.issue(kLabel));
    if (loaded.kind != Store::LoadResult::Kind::loaded || !loaded.value) return;
    m_notes = QList<Note>(loaded.value->notes.begin(), loaded.value->notes.end());
    m_tasks = QList<TaskItem>(loaded.value->tasks.begin(), loaded.value->tasks.end());
}

NotesStore::~NotesStore() = default;

// ---- notes ----------------------------------------------------------------------------------

const Note* NotesStore::note(const QUuid& id) const {
    auto it = std::find_if(m_notes.begin(), m_notes.end(), [&](const Note& n) { return n.id == id; });
    return it == m_notes.end() ? nullptr : &*it;
}

QList<Note> NotesStore::sortedNotes() const {
    QList<Note> out;
    out.reserve(m_notes.size());
    for (qsizetype i : noteOrder(m_notes)) out.append(m_notes.at(i));
    return out;
}

const NotesStore::Indexed& NotesStore::indexOf(const Note& note) const {
    auto it = m_index.find(note.id);
    if (it != m_index.end()) {
        const QString& seen = it->text;
        // The same text shares its characters with the note's, unless it was typed again.
        if ((seen.constData() == note.text.constData() && seen.size() == note.text.size()) || seen == note.text)
            return *it;
    } else {
        it = m_index.insert(note.id, {});
    }
    it->text = note.text;
    it->tags = NoteParsing::tags(note.text);
    it->composedTags.clear();
    for (const QString& tag : it->tags) it->composedTags.append(tag.normalized(QString::NormalizationForm_C));
    it->searchable = searchForm(note.text);
    it->scorerForm.reset();
    return *it;
}

const SearchScorer::Folded& NotesStore::searchFolded(const Note& note, bool turkic) const {
    const Indexed& index = indexOf(note);
    auto& form = const_cast<Indexed&>(index).scorerForm;
    if (!form || form->turkic != turkic) form = SearchScorer::fold(note.text, turkic);
    return *form;
}

QList<Note> NotesStore::notesMatching(const QString& query, const std::optional<QString>& tag) const {
    const QString needle = searchForm(NoteParsing::trimmedBlanks(query));
    const QString composedTag = tag ? tag->normalized(QString::NormalizationForm_C) : QString();
    QList<Note> out;
    out.reserve(m_notes.size());
    for (qsizetype i : noteOrder(m_notes)) {
        const Note& note = m_notes.at(i);
        if (!tag && needle.isEmpty()) {
            out.append(note);
            continue;
        }
        const Indexed& index = indexOf(note);
        if (tag && !index.composedTags.contains(composedTag)) continue;
        if (!needle.isEmpty() && !index.searchable.contains(needle)) continue;
        out.append(note);
    }
    return out;
}

QStringList NotesStore::allTags() const {
    QStringList out;
    QSet<QString> seen;
    for (qsizetype i : noteOrder(m_notes)) {
        const Indexed& index = indexOf(m_notes.at(i));
        for (qsizetype t = 0; t < index.tags.size(); ++t) {
            if (seen.contains(index.composedTags.at(t))) continue;
            seen.insert(index.composedTags.at(t));
            out.append(index.tags.at(t));
        }
    }
    return out;
}

Note NotesStore::createNote(const QString& text) {
    Note note(QUuid::createUuid(), text, false, m_clock.now());
    QList<Note> next = m_notes;
    next.append(note);
    setNotes(std::move(next));
    scheduleSave();
    return note;
}

void NotesStore::updateNote(const QUuid& id, const QString& text) {
    auto it = std::find_if(m_notes.cbegin(), m_notes.cend(), [&](const Note& n) { return n.id == id; });
    if (it == m_notes.cend() || textsEquivalent(it->text, text)) return;
    QList<Note> next = m_notes;
    Note& note = next[it - m_notes.cbegin()];
    note.text = text;
    note.updated = m_clock.now();
    setNotes(std::move(next));
    scheduleSave();
}

void NotesStore::togglePin(const QUuid& id) {
    auto it = std::find_if(m_notes.cbegin(), m_notes.cend(), [&](const Note& n) { return n.id == id; });
    if (it == m_notes.cend()) return;
    QList<Note> next = m_notes;
    Note& note = next[it - m_notes.cbegin()];
    note.isPinned = !note.isPinned;
    setNotes(std::move(next));
    scheduleSave();
}

void NotesStore::deleteNote(const QUuid& id) {
    QList<Note> next = m_notes;
    next.removeIf([&](const Note& n) { return n.id == id; });
    setNotes(std::move(next));
    scheduleSave();
}

void NotesStore::discardEmptyNotes() {
    QList<Note> next = m_notes;
    next.removeIf([](const Note& n) { return NoteParsing::isBlankText(n.text); });
    if (next.size() == m_notes.size()) return;
    setNotes(std::move(next));
    scheduleSave();
}

Note NotesStore::meetingNote(const QString& eventID, const QString& title, const QDateTime& start,
                             const QDateTime& end) {
    for (const Note& note : m_notes)
        if (note.eventID && textsEquivalent(*note.eventID, eventID)) return note;
    Note note(QUuid::createUuid(), meetingNoteText(title, start, end, appLocale(), QTimeZone::systemTimeZone()), false,
              m_clock.now());
    note.eventID = eventID;
    QList<Note> next = m_notes;
    next.prepend(note);
    setNotes(std::move(next));
    scheduleSave();
    return note;
}

QString NotesStore::meetingNoteText(const QString& title, const QDateTime& start, const QDateTime& end,
                                    const QLocale& locale, const QTimeZone& zone) {
    using DateText::Style;
    return QStringLiteral("Reunião: ") + title + QLatin1Char('\n') +
           DateText::skeleton(start, QStringLiteral("EEEEdMMMM"), locale, zone) + QStringLiteral(" · ") +
           DateText::styled(start, Style::none, Style::shortStyle, locale, zone) + QChar(0x2013) +
           DateText::styled(end, Style::none, Style::shortStyle, locale, zone) + QStringLiteral("\n\n");
}

// ---- requests -------------------------------------------------------------------------------

void NotesStore::requestCompose() {
    if (m_pendingCompose) return;
    m_pendingCompose = true;
    Q_EMIT pendingComposeChanged();
}

bool NotesStore::consumeComposeRequest() {
    if (!m_pendingCompose) return false;
    m_pendingCompose = false;
    Q_EMIT pendingComposeChanged();
    return true;
}

void NotesStore::requestSelection(const QUuid& id) {
    if (m_pendingSelection == id) return;
    m_pendingSelection = id;
    Q_EMIT pendingSelectionChanged();
}

std::optional<QUuid> NotesStore::consumeSelectionRequest() {
    std::optional<QUuid> id;
    std::swap(id, m_pendingSelection);
    if (id) Q_EMIT pendingSelectionChanged();
    return id;
}

// ---- tasks ----------------------------------------------------------------------------------

const TaskItem* NotesStore::task(const QUuid& id) const {
    auto it = std::find_if(m_tasks.begin(), m_tasks.end(), [&](const TaskItem& t) { return t.id == id; });
    return it == m_tasks.end() ? nullptr : &*it;
}

QList<TaskItem> NotesStore::sortedTasks() const {
    QList<TaskItem> out = m_tasks;
    std::stable_sort(out.begin(), out.end(), taskBefore);
    return out;
}

int NotesStore::openTaskCount() const {
    return static_cast<int>(std::count_if(m_tasks.begin(), m_tasks.end(), [](const TaskItem& t) { return !t.isDone; }));
}

std::optional<TaskItem> NotesStore::addTask(const QString& title, std::optional<QDateTime> due) {
    const QString trimmed = NoteParsing::trimmedWhitespace(title);
    if (trimmed.isEmpty()) return std::nullopt;
    TaskItem task(QUuid::createUuid(), trimmed, std::move(due), m_clock.now());
    QList<TaskItem> next = m_tasks;
    next.append(task);
    setTasks(std::move(next));
    if (task.due) reminderChanged(task);
    scheduleSave();
    return task;
}

void NotesStore::toggleTask(const QUuid& id) {
    auto it = std::find_if(m_tasks.cbegin(), m_tasks.cend(), [&](const TaskItem& t) { return t.id == id; });
    if (it == m_tasks.cend()) return;
    QList<TaskItem> next = m_tasks;
    TaskItem& task = next[it - m_tasks.cbegin()];
    task.isDone = !task.isDone;
    task.completedAt = task.isDone ? std::optional<QDateTime>(m_clock.now()) : std::nullopt;
    const TaskItem changed = task;
    setTasks(std::move(next));
    reminderChanged(changed);
    scheduleSave();
}

void NotesStore::setDue(const QUuid& id, std::optional<QDateTime> due) {
    auto it = std::find_if(m_tasks.cbegin(), m_tasks.cend(), [&](const TaskItem& t) { return t.id == id; });
    if (it == m_tasks.cend()) return;
    QList<TaskItem> next = m_tasks;
    TaskItem& task = next[it - m_tasks.cbegin()];
    task.due = std::move(due);
    const TaskItem changed = task;
    setTasks(std::move(next));
    reminderChanged(changed);
    scheduleSave();
}

void NotesStore::deleteTask(const QUuid& id) {
    auto it = std::find_if(m_tasks.cbegin(), m_tasks.cend(), [&](const TaskItem& t) { return t.id == id; });
    if (it == m_tasks.cend()) return;
    TaskItem removed = *it;
    QList<TaskItem> next = m_tasks;
    next.removeAt(it - m_tasks.cbegin());
    setTasks(std::move(next));
    // Without its due time, so that only the cancellation happens.
    removed.due.reset();
    reminderChanged(removed);
    scheduleSave();
}

void NotesStore::clearCompletedTasks() {
    QList<TaskItem> next = m_tasks;
    next.removeIf([](const TaskItem& t) { return t.isDone; });
    setTasks(std::move(next));
    scheduleSave();
}

void NotesStore::reminderChanged(const TaskItem& task) {
    Q_EMIT taskReminderChanged(task);
}

// ---- state and saving -----------------------------------------------------------------------

void NotesStore::setNotes(QList<Note> notes) {
    if (notes == m_notes) return;
    m_notes = std::move(notes);
    m_notesRevision.bump();
    // What was read out of deleted notes goes now and then.
    if (m_index.size() > 2 * m_notes.size() + 64) m_index.clear();
    Q_EMIT notesChanged();
}

void NotesStore::setTasks(QList<TaskItem> tasks) {
    if (tasks == m_tasks) return;
    m_tasks = std::move(tasks);
    m_tasksRevision.bump();
    Q_EMIT tasksChanged();
}

void NotesStore::setLastSaveError(std::optional<QString> error) {
    if (m_issues.setSaveError(std::move(error))) Q_EMIT issuesChanged();
}

void NotesStore::dismissIssues() {
    if (m_issues.dismiss()) Q_EMIT issuesChanged();
}

void NotesStore::scheduleSave() {
    if (m_store) m_save.trigger();
}

bool NotesStore::flush() {
    m_save.cancel();
    if (!m_store) return true;
    const Snapshot snapshot{std::vector<Note>(m_notes.begin(), m_notes.end()),
                            std::vector<TaskItem>(m_tasks.begin(), m_tasks.end())};
    // A failed write changes nothing in memory: the next change or flush tries again.
    if (auto saved = m_store->save(snapshot); !saved) {
        Log::error(Log::storage(), QStringLiteral("Falha ao salvar notas: %1").arg(saved.error().description()));
        setLastSaveError(Store::saveIssue(saved.error(), kLabel, m_issues.loadIssue()));
        return false;
    }
    setLastSaveError(std::nullopt);
    return true;
}

}  // namespace velto
