#pragma once

#include "core/notes/Note.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

class QPlainTextEdit;

namespace velto {

class NoteLink;
class NotesStore;
class Workspace;
namespace kit {
class NotchIconButton;
}  // namespace kit

// The editor of the selected note: its text area over the links of the text (at most two), the
// pin, copy and delete buttons. Every change the user makes goes to the store at once, the whole
// text; the editor keeps no text of its own. It takes a new text from the store only when the
// store's differs from what it shows, so the cursor stays where the user types.
class NoteEditor : public QWidget {
    Q_OBJECT
public:
    // `remove` deletes the note shown; links open through `workspace`.
    NoteEditor(NotesStore& store, Workspace& workspace, std::function<void()> remove, QWidget* parent = nullptr);

    // Shows `note`: another note replaces the text, the same note only a text that differs.
    void setNote(const Note& note);
    const Note& note() const { return m_note; }
    // Puts the keyboard focus in the text area.
    void focusText();

    QPlainTextEdit* textArea() const { return m_text; }
    QList<NoteLink*> links() const;
    kit::NotchIconButton* pinButton() const { return m_pin; }
    kit::NotchIconButton* copyButton() const { return m_copy; }
    kit::NotchIconButton* deleteButton() const { return m_delete; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    void edited();
    void refreshLinks();
    void refreshPin();
    void applyPalette();

    NotesStore& m_store;
    Workspace& m_workspace;
    Note m_note;
    // What the text area shows, as the store last had it or the user last typed it.
    QString m_shown;
    bool m_loading = false;
    QPlainTextEdit* m_text;
    QWidget* m_linkRow;
    std::vector<std::pair<QUrl, QString>> m_linkKeys;
    kit::NotchIconButton* m_pin;
    kit::NotchIconButton* m_copy;
    kit::NotchIconButton* m_delete;
};

}  // namespace velto
