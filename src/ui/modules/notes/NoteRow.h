#pragma once

#include "core/notes/Note.h"
#include "ui/kit/HoverButton.h"

#include <QDateTime>

#include <functional>

class QMenu;

namespace velto {

namespace kit {
class SymbolView;
class Text;
}  // namespace kit

// One note of the list: its title (or "Nova nota") over when it was last changed, and a pin for a
// pinned note, on the selection's surface when selected. A click runs the row's action; its menu
// pins or unpins and deletes, without asking.
class NoteRow : public kit::HoverButton {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> select;
        std::function<void()> togglePin;
        std::function<void()> remove;
    };
    // `now` is what the row's time is told against.
    NoteRow(const Note& note, const QDateTime& now, bool selected, Actions actions, QWidget* parent = nullptr);

    // Redraws for the note as it stands now, and its time for `now`.
    void setNote(const Note& note, const QDateTime& now);
    const Note& note() const { return m_note; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    kit::Text* titleText() const { return m_title; }
    kit::Text* timeText() const { return m_time; }
    kit::SymbolView* pinSymbol() const { return m_pin; }
    // The context menu as it opens for the note now.
    QMenu* makeMenu();

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Note m_note;
    bool m_selected;
    Actions m_actions;
    kit::Text* m_title;
    kit::Text* m_time;
    kit::SymbolView* m_pin;
};

}  // namespace velto
