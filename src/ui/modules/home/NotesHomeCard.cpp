#include "ui/modules/home/NotesHomeCard.h"

#include "core/activity/ActivityCenter.h"
#include "core/notes/NotesStore.h"
#include "core/support/AppLocale.h"
#include "core/support/Clock.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/panel/ClockText.h"

#include <QBoxLayout>

namespace velto {

NotesHomeCard::NotesHomeCard(NotesStore& notes, ActivityCenter& activity, Clock& clock, const ModuleContext& context,
                             QWidget* parent)
    : CardFrame(HomeCard::notes, [context](const QString& id) { context.select(id); }, parent),
      m_notes(notes),
      m_activity(activity),
      m_clock(clock) {
    m_field = new kit::NotchTextField(home_texts::notePlaceholder,
                                      kit::Binding<QString>([this] { return m_draft; },
                                                            [this](const QString& text) { m_draft = text; }),
                                      QStringLiteral("square.and.pencil"), [this] { submit(); });
    m_list = new QWidget;
    kit::Stack::vertical(6).crossAlignment({}).install(m_list);
    setContent(kit::container(kit::Stack::vertical(6).crossAlignment({}).add(m_field).add(m_list).spring()));
    connect(&m_notes, &NotesStore::notesChanged, this, &NotesHomeCard::refresh);
    connect(&m_notes, &NotesStore::tasksChanged, this, &NotesHomeCard::refresh);
    refresh();
}

void NotesHomeCard::setDraft(const QString& draft) {
    m_draft = draft;
    m_field->refresh();
}

void NotesHomeCard::submit() {
    const QString text = m_draft.trimmed();
    if (text.isEmpty()) return;
    const Note note = m_notes.createNote(text);
    // Written now rather than after the usual pause, so that a store that cannot write says so
    // while the text is still in the field.
    if (!m_notes.flush()) {
        const QString problem = m_notes.lastSaveError().value_or(
            m_notes.loadIssue().value_or(QStringLiteral("O arquivo das notas não pode ser gravado.")));
        m_notes.deleteNote(note.id);
        m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("exclamationmark.triangle.fill"),
                                            QStringLiteral("A nota não foi salva"), FeedbackStyle::error,
                                            QStringLiteral("notes"), problem),
                        ActivityCenter::Presentation::transientOnly);
        return;  // the draft stays
    }
    setDraft(QString());
    m_activity.post(ActivityEvent::make(m_clock, QStringLiteral("note.text"), home_texts::noteSaved,
                                        FeedbackStyle::success, QStringLiteral("notes")),
                    ActivityCenter::Presentation::transientOnly);
}

void NotesHomeCard::refresh() {
    const int open = m_notes.openTaskCount();
    setBadge(open > 0 ? QString::number(open) : QString());
    QLayout* list = m_list->layout();
    while (QLayoutItem* item = list->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    m_rowTexts.clear();
    m_completes.clear();
    m_emptyShown = false;
    const QDateTime now = m_clock.now();
    const QLocale& locale = appLocale();
    int shown = 0;
    for (const TaskItem& task : m_notes.sortedTasks()) {
        if (task.isDone) continue;
        if (shown++ == 3) break;
        const QUuid id = task.id;
        auto* complete = new kit::NotchIconButton(QStringLiteral("circle"), home_texts::complete, 16,
                                                  [this, id] { m_notes.toggleTask(id); });
        complete->setAccessibleName(home_texts::complete);
        m_completes.push_back(complete);
        auto* title = new kit::Text(task.title, 11.5);
        title->setLineLimit(1);
        kit::Stack row = kit::Stack::horizontal(6);
        row.add(complete).add(title).stretch(title);
        if (task.due) {
            const QDateTime due = task.due->toLocalTime();
            const QString text = due.date() == now.toLocalTime().date()
                                     ? ClockText::shortTime(due, locale)
                                     : ClockText::abbreviatedDateShortTime(due, locale);
            auto* when = new kit::Text(text, 10, kit::Weight::medium);
            if (*task.due < now) when->setColor(kit::srgb(1.0, 0.42, 0.4));
            else when->setRole(kit::PaletteRole::tertiary);
            row.add(when);
        }
        list->addWidget(kit::container(row));
        m_rowTexts.push_back(task.title);
    }
    if (!m_rowTexts.empty()) return;
    const QList<Note> notes = m_notes.sortedNotes();
    for (qsizetype i = 0; i < std::min<qsizetype>(notes.size(), 3); ++i) {
        const QString title = notes[i].title().isEmpty() ? home_texts::untitledNote : notes[i].title();
        auto* row = new kit::Text(title, 11.5);
        row->setRole(kit::PaletteRole::secondary);
        row->setLineLimit(1);
        list->addWidget(row);
        m_rowTexts.push_back(title);
    }
    if (notes.isEmpty()) {
        auto* empty = new kit::Text(home_texts::notesEmpty, 11);
        empty->setRole(kit::PaletteRole::tertiary);
        empty->setWrapWidth(220);
        list->addWidget(empty);
        m_emptyShown = true;
    }
}

}  // namespace velto
