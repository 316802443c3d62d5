#pragma once

// The notes tab: a search field with the new-note button, the tag chips and the note list on the
// left (200 points), the editor of the selected note on the right, or an invitation to write one.
// Its search, tag, selection and focus are its own: they start afresh each time it is shown.
// It takes the store's requests: a compose request starts a new note, a selection request
// selects its note; when it leaves the screen, blank notes go.
//
//   auto* pane = new NotesPane(store, clock, workspace);   // the palette of its parent

#include "ui/kit/NotchPalette.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

namespace velto {

class Clock;
class NoteEditor;
class NoteRow;
class NotesStore;
class TagChip;
class Workspace;
namespace kit {
class KeyedList;
class ModuleMessage;
class NotchIconButton;
class NotchTextField;
class Text;
class TimelineClock;
}  // namespace kit

class NotesPane : public QWidget {
    Q_OBJECT
public:
    NotesPane(NotesStore& store, Clock& clock, Workspace& workspace,
              std::optional<kit::NotchPalette> palette = std::nullopt, QWidget* parent = nullptr);
    // Blank notes go with the pane.
    ~NotesPane() override;

    // Starts a new note: filters cleared, blank notes discarded, an empty note selected and the
    // keyboard focus in its text on the next turn of the event loop.
    void compose();
    // Deletes a note and selects the first note of the whole store (filters ignored).
    void remove(const QUuid& id);
    // As a click on the note's row.
    void choose(const QUuid& id);
    void setQuery(const QString& query);
    void setTag(const std::optional<QString>& tag);

    const QString& query() const { return m_query; }
    const std::optional<QString>& tag() const { return m_tag; }
    const std::optional<QUuid>& selectedID() const { return m_selected; }

    kit::NotchTextField* searchField() const { return m_search; }
    kit::NotchIconButton* composeButton() const { return m_compose; }
    kit::KeyedList* chipList() const { return m_chips; }
    QList<TagChip*> chips() const;
    kit::KeyedList* noteList() const { return m_list; }
    QList<NoteRow*> rows() const;
    // The line under an empty list; hidden while the list has notes.
    kit::Text* emptyLine() const { return m_emptyText; }
    bool showsEmptyLine() const;
    NoteEditor* editor() const { return m_editor; }
    kit::ModuleMessage* emptyState() const { return m_message; }
    bool showsEditor() const;

private:
    void sync();
    void revealSelected();
    void refreshTimes();
    const QString& keyOf(const QUuid& id);
    void takeComposeRequest();
    void takeSelectionRequest();

    NotesStore& m_store;
    Clock& m_clock;
    QString m_query;
    std::optional<QString> m_tag;
    std::optional<QUuid> m_selected;
    kit::NotchTextField* m_search;
    kit::NotchIconButton* m_compose;
    kit::KeyedList* m_chips;
    kit::KeyedList* m_list;
    QWidget* m_emptyRow;
    kit::Text* m_emptyText;
    NoteEditor* m_editor;
    kit::ModuleMessage* m_message;
    kit::TimelineClock* m_timeline;
    QHash<QUuid, QString> m_keys;
    std::vector<NoteRow*> m_rows;  // the list's rows, in order (none while it is empty)
};

}  // namespace velto
