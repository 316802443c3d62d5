#pragma once

// The hover preview: below the camera housing, the time and date and one item of what is going
// on (a running activity, the track in the player, the next meeting within two hours, else the
// hint how to open the panel).
//
//   auto* preview = new PreviewContent(clock, &activity, &hotKeys, &calendar);
//   preview->setNotchHeight(32);

#include "core/support/AppLocale.h"
#include "ui/panel/ContextStrip.h"
#include "ui/panel/SideTools.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace velto {

class ActivityCenter;
class CalendarService;
class Clock;
class ContextStrip;
struct CalendarEvent;
class HotKeyTexts;
class MediaService;
class NotchViewModel;
class SmartContextSource;
class SmartToggle;
namespace kit {
class Text;
class TimelineClock;
}  // namespace kit

class PreviewContent : public QWidget {
    Q_OBJECT
public:
    // What it reads; a missing one shows nothing of its part. `hotKeys`: the hint names the
    // toggle's keys (none: the hint stands alone). `calendar`: its next meeting, looked at again
    // at every refresh of the agenda (none: no meeting). `media`: the current track as an item
    // while one is known; the item follows the player itself, the preview asks again when the
    // track changes. `model` and `smart`, the screen's view model and the front application's
    // toolbar: with a context, a toggle at the row's end switches to the strip of its keys
    // (either none: never a strip). `blended`: whether the window's see-through parts are
    // blended; without a compositor the strip's keys change at once when the application does.
    explicit PreviewContent(Clock& clock, ActivityCenter* activity = nullptr, const HotKeyTexts* hotKeys = nullptr,
                            CalendarService* calendar = nullptr, MediaService* media = nullptr,
                            NotchViewModel* model = nullptr, SmartContextSource* smart = nullptr, bool blended = true,
                            QLocale locale = appLocale(), QWidget* parent = nullptr);
    ~PreviewContent() override;

    void setNotchHeight(double height);
    // Recomputes the information item (the clock keeps its own minute timeline).
    void refresh();

    enum class Item { liveActivity, nowPlaying, event, hint };
    // The one information item: an event counts only when it starts less than 7200 s from now
    // (one that has started counts too).
    static Item item(bool hasLiveActivity, bool hasTrack, std::optional<double> secondsToNextEvent);
    // "Agora" once the event has started, else "às" and its start time.
    static QString eventTimeLine(const QDateTime& start, const QDateTime& now, const QLocale& locale = appLocale());
    static constexpr int kRowHeight = 54;

    Item currentItem() const { return m_itemKind; }
    QWidget* itemView() const { return m_item; }
    kit::Text* timeText() const { return m_time; }
    kit::Text* dateText() const { return m_date; }
    bool clockIsTicking() const;
    // The strip row is on show (the toggle asked for it and a context exists).
    bool showsStrip() const { return m_strip != nullptr; }
    ContextStrip* strip() const { return m_strip; }
    SmartToggle* toggle() const { return m_toggle; }
    static constexpr int kStripSpacing = 10;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void tickClock();
    void place();
    QWidget* makeHint();
    QWidget* makeEventItem(const CalendarEvent& event);

    Clock& m_clockSource;
    ActivityCenter* m_activity;
    const HotKeyTexts* m_hotKeys;
    CalendarService* m_calendar;
    MediaService* m_media;
    NotchViewModel* m_model;
    SmartContextSource* m_smart;
    bool m_blended;
    QLocale m_locale;
    double m_notchHeight = 32;
    QWidget* m_clock;
    kit::Text* m_time;
    kit::Text* m_date;
    kit::TimelineClock* m_minutes;
    Item m_itemKind = Item::hint;
    QPointer<QWidget> m_item;
    void refreshContext();
    QPointer<ContextStrip> m_strip;
    QPointer<SmartToggle> m_toggle;
};

}  // namespace velto
