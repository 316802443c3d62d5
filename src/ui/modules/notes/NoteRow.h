#pragma once

#include "core/notes/Note.h"
#include "ui/kit/HoverButton.h"

#include <QDateTime>

#include <functional>

class QMenu;

namespace velto {

// One note of the list: its title (or "Nova nota") over when it was last changed, and a pin for a
// pinned note, on the selection's surface when selected. A click runs the row's action; its menu
// pins or unpins and deletes, without asking. One widget that draws itself: a list may hold
// thousands.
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

    // What it shows: the title line, the time line, whether the pin is drawn.
    const QString& titleLine() const { return m_title; }
    const QString& timeLine() const { return m_time; }
    bool showsPin() const { return m_note.isPinned; }
    // The context menu as it opens for the note now.
    QMenu* makeMenu();

    // Two lines of text and the padding: the same height whatever the width, so that lists of
    // thousands of notes lay out without asking each row.
    static constexpr int kHeight = 38;
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return {0, kHeight}; }
    QSize minimumSizeHint() const override { return {0, kHeight}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    Note m_note;
    bool m_selected;
    Actions m_actions;
    QString m_title;
    QString m_time;
};

}  // namespace velto
