#pragma once

#include "core/activity/ActivityEvent.h"

#include <QDateTime>
#include <QList>
#include <QUrl>
#include <QWidget>

namespace velto {

class RevealFilesButton;
class SymbolDisc;
class Workspace;
namespace kit {
class Text;
}  // namespace kit

// One past result: its symbol on a small disc in the style's colour, title, detail, the reveal
// control when it produced files, and its time relative to now.
class ActivityRow : public QWidget {
    Q_OBJECT
public:
    // The reveal control asks `workspace` to show the result's files that still exist.
    ActivityRow(const ActivityEvent& event, bool compact, Workspace& workspace, QWidget* parent = nullptr);

    void setEvent(const ActivityEvent& event);
    const ActivityEvent& event() const { return m_event; }
    // Rewrites the relative time (and what a screen reader says) for `now`.
    void refresh(const QDateTime& now);

    kit::Text* titleText() const { return m_title; }
    kit::Text* detailText() const { return m_detail; }
    kit::Text* timeText() const { return m_time; }
    RevealFilesButton* revealButton() const { return m_reveal; }
    QColor symbolTint() const;

private:
    ActivityEvent m_event;
    bool m_compact;
    SymbolDisc* m_badge;
    kit::Text* m_title;
    kit::Text* m_detail;
    RevealFilesButton* m_reveal;
    kit::Text* m_time;
    Workspace& m_workspace;
    QDateTime m_now;
};

}  // namespace velto
