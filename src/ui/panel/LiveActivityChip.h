#pragma once

// One running activity as a ring with its title and a status line, redrawn once a second so
// that countdowns and running times move on their own.
//
//   auto* chip = new LiveActivityChip(center.live().front(), clock);
//   chip->setActivity(updated);          // same widget, new progress or detail

#include "core/activity/LiveActivity.h"

#include <QColor>
#include <QLocale>
#include <QWidget>

#include <optional>

namespace velto {

class Clock;
namespace kit {
class ProgressRing;
class Text;
class TimelineClock;
}  // namespace kit

// The status line of a chip at a moment, by the first rule that applies: the running time since
// `startedAt` (as TimerFormat writes it), the time left of the countdown, the progress as a
// whole percentage, the detail.
struct ChipStatus {
    QString text;
    bool equalWidthDigits = false;  // times and percentages: medium weight; a detail: regular
    bool operator==(const ChipStatus&) const = default;
};
std::optional<ChipStatus> chipStatus(const LiveActivity& activity, const QDateTime& at, const QLocale& locale);

class LiveActivityChip : public QWidget {
    Q_OBJECT
public:
    LiveActivityChip(const LiveActivity& activity, Clock& clock, QWidget* parent = nullptr);

    void setActivity(const LiveActivity& activity);
    const LiveActivity& activity() const { return m_activity; }

    kit::ProgressRing* ring() const { return m_ring; }
    kit::Text* titleText() const { return m_title; }
    kit::Text* statusText() const { return m_status; }

    // The ring's colour.
    static QColor ringTint();

private:
    // Ring and status line for the clock's present moment.
    void refresh();

    LiveActivity m_activity;
    Clock& m_clock;
    kit::ProgressRing* m_ring;
    kit::Text* m_title;
    kit::Text* m_status;
    kit::TimelineClock* m_timeline;
    bool m_statusDigits = false;  // the status line's current weight: medium when true
};

}  // namespace velto
