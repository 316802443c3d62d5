#pragma once

// The Activity module's content: what runs now, with its cancel buttons, then the past results
// with "Limpar", or the empty state when there is neither. Everything is read from the activity
// center; the list follows its running items and its history as they change.
//
//   auto* view = new ActivityView(center, clock, workspace);   // the palette of its parent
//   auto* view = new ActivityView(center, clock, workspace, kit::NotchPalette::light());

#include "ui/kit/NotchPalette.h"
#include "ui/modules/activity/ActivityRow.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace velto {

class ActivityCenter;
class Clock;
class LiveActivityRow;
class Workspace;
namespace kit {
class KeyedList;
class ModuleMessage;
class NotchLinkButton;
class Text;
class TimelineClock;
}  // namespace kit

class ActivityView : public QWidget {
    Q_OBJECT
public:
    // A result's files are revealed through `workspace`.
    ActivityView(ActivityCenter& center, Clock& clock, Workspace& workspace,
                 std::optional<kit::NotchPalette> palette = std::nullopt, QWidget* parent = nullptr);

    bool showsEmptyState() const;
    kit::ModuleMessage* emptyState() const { return m_empty; }
    kit::KeyedList* scrollArea() const { return m_list; }
    // The rows on screen, top to bottom.
    QList<LiveActivityRow*> liveRows() const;
    QList<ActivityRow*> resultRows() const;
    kit::Text* runningTitle() const { return m_runningTitle; }
    QWidget* recentHeader() const { return m_recentHeader; }
    kit::NotchLinkButton* clearButton() const { return m_clear; }

private:
    // Brings the list in line with the center, keeping the rows of items still listed.
    void sync();
    void refreshTimes();

    ActivityCenter& m_center;
    Clock& m_clock;
    Workspace& m_workspace;
    kit::ModuleMessage* m_empty;
    kit::KeyedList* m_list;
    kit::Text* m_runningTitle;
    QWidget* m_recentHeader;
    kit::NotchLinkButton* m_clear;
    kit::TimelineClock* m_timeline;
};

}  // namespace velto
