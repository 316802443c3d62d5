#pragma once

#include "ui/modules/calendar/AgendaActions.h"
#include "ui/modules/calendar/CalendarListing.h"

#include <QWidget>

#include <optional>

namespace velto {

class CalendarService;
class Clock;
class ColourBar;
namespace kit {
class NotchActionButton;
class NotchIconButton;
class Text;
class TimelineClock;
}  // namespace kit

// The next timed event when it starts within twelve hours or is under way: its colour, "Agora"
// or "em 25 min", its title, the meeting-note button and "Entrar" (with a link) or
// "Cronometrar" (under way, without one). Looks again at every minute boundary while on screen
// and at every change of the agenda; takes no room when there is nothing to show.
class NextEventBanner : public QWidget {
    Q_OBJECT
public:
    NextEventBanner(CalendarService& service, Clock& clock, AgendaActions actions, QWidget* parent = nullptr);
    ~NextEventBanner() override;

    static QString countdown(const QDateTime& to, const QDateTime& from) { return velto::countdown(to, from); }

    void refresh();
    const std::optional<BannerLook>& look() const { return m_look; }
    bool isShown() const { return m_look.has_value(); }
    kit::Text* statusText() const { return m_status; }
    kit::Text* titleText() const { return m_title; }
    kit::NotchIconButton* noteButton() const { return m_note; }
    kit::NotchActionButton* joinButton() const { return m_joinButton; }
    kit::NotchActionButton* timerButton() const { return m_timerButton; }
    kit::TimelineClock* minuteTick() const { return m_tick; }

    // Room left free at the trailing edge for the agenda's corner buttons.
    static constexpr int kTrailingRoom = 56;

private:
    CalendarService& m_service;
    Clock& m_clock;
    AgendaActions m_actions;
    std::optional<BannerLook> m_look;
    QWidget* m_content;
    ColourBar* m_bar;
    kit::Text* m_status;
    kit::Text* m_title;
    kit::NotchIconButton* m_note;
    kit::NotchActionButton* m_joinButton;
    kit::NotchActionButton* m_timerButton;
    kit::TimelineClock* m_tick;
};

}  // namespace velto
