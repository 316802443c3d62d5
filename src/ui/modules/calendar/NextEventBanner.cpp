#include "ui/modules/calendar/NextEventBanner.h"

#include "core/support/Clock.h"
#include "system/calendar/CalendarService.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/TimelineClock.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/modules/calendar/CalendarControls.h"


namespace velto {

NextEventBanner::NextEventBanner(CalendarService& service, Clock& clock, AgendaActions actions, QWidget* parent)
    : QWidget(parent), m_service(service), m_clock(clock), m_actions(std::move(actions)) {
    m_bar = new ColourBar(26);
    m_status = new kit::Text(QString(), 10.5, kit::Weight::semibold);
    m_status->setColor(calendar_colors::agendaBlue());
    m_title = new kit::Text(QString(), 12, kit::Weight::semibold);
    m_title->setLineLimit(1);
    auto* texts = kit::container(kit::Stack::vertical(0).crossAlignment(Qt::AlignLeft).add(m_status).add(m_title));
    texts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_note = new kit::NotchIconButton(QStringLiteral("note.text"), calendar_texts::meetingNote, 24, [this] {
        if (m_look) m_actions.note(m_look->event);
    });
    m_joinButton = new kit::NotchActionButton(calendar_texts::join, QStringLiteral("video.fill"), true, false, [this] {
        if (m_look) m_actions.join(m_look->event);
    });
    m_timerButton = new kit::NotchActionButton(calendar_texts::timeIt, QStringLiteral("timer"), false, false, [this] {
        if (m_look) m_actions.timer(m_look->event);
    });
    m_timerButton->setToolTip(calendar_texts::timeItHelp);
    // The 6 points below stand for the column's spacing, present only while the banner is.
    auto row = kit::Stack::horizontal(8).padding(0, 0, kTrailingRoom, 6).add(m_bar).add(texts);
    row.stretch(texts).add(m_note).add(m_joinButton).add(m_timerButton);
    m_content = kit::container(row, this);
    kit::Stack::vertical().crossAlignment(Qt::Alignment()).add(m_content).install(this);

    // The banner itself stays on screen (empty, no height) so that its minute tick keeps running.
    m_tick = new kit::TimelineClock(this, 60, [this] { refresh(); }, m_clock);
    connect(&m_service, &CalendarService::refreshed, this, &NextEventBanner::refresh);
    connect(&m_service, &CalendarService::upcomingChanged, this, &NextEventBanner::refresh);
    refresh();
}

NextEventBanner::~NextEventBanner() { delete m_tick; }

void NextEventBanner::refresh() {
    const QDateTime now = m_clock.now();
    m_look = bannerLook(m_service.nextEvent(now), now);
    m_content->setVisible(m_look.has_value());
    if (!m_look) return;
    m_bar->setColor(calendar_colors::of(m_look->event.color));
    m_status->setText(m_look->status);
    m_title->setText(m_look->event.title);
    m_joinButton->setVisible(m_look->button == BannerLook::Button::join);
    if (m_look->event.meeting) m_joinButton->setToolTip(calendar_texts::joinAndTimeHelp(*m_look->event.meeting));
    m_timerButton->setVisible(m_look->button == BannerLook::Button::timer);
}

}  // namespace velto
