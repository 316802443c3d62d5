#include "ui/modules/home/AgendaCard.h"

#include "core/support/AppLocale.h"
#include "core/support/Clock.h"
#include "system/calendar/CalendarService.h"
#include "system/context/MeetingActions.h"
#include "ui/calendar/GoogleCalendarWindow.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/panel/ClockText.h"

#include <QBoxLayout>
#include <QPainter>

#include <set>

namespace velto {

namespace {
const QString kCalendar = QStringLiteral("calendar");

// The colour bar of a row: the primary colour while the event runs, its own otherwise.
class EventBar : public QWidget {
public:
    EventBar(QColor color, bool running) : m_color(color), m_running(running) { setFixedSize(3, 32); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::roundedRect(rect(), 1.5), m_running ? kit::paletteOf(this).primary : m_color);
    }

private:
    QColor m_color;
    bool m_running;
};

// "Entrar" on the accent gradient.
class JoinButton : public kit::HoverButton {
public:
    JoinButton(const QString& tip, std::function<void()> action) : kit::HoverButton(std::move(action)) {
        setToolTip(tip);
        setAccessibleName(tip);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(QFontMetrics(kit::systemFont(11, kit::Weight::bold)).horizontalAdvance(home_texts::join) + 18, 22);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& palette = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        fillAccent(p, kit::roundedRect(rect(), 7), this);
        p.setFont(kit::systemFont(11, kit::Weight::bold));
        p.setPen(palette.onAccent);
        p.drawText(rect(), Qt::AlignCenter, home_texts::join);
    }
};

// The next five days from today, a dot under those with an event; any day opens the Agenda.
class WeekStrip : public QWidget {
public:
    explicit WeekStrip(std::function<void()> open) : m_open(std::move(open)) {
        setFixedHeight(40);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Próximos dias"));
    }
    void set(QDate today, std::set<QDate> busy) {
        if (today == m_today && busy == m_busy) return;
        m_today = today;
        m_busy = std::move(busy);
        update();
        kit::contentChanged(this);
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override {
        if (m_open) m_open();
    }
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& palette = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double cell = (width() - 4 * 4) / 5.0;
        const QLocale& locale = appLocale();
        for (int i = 0; i < 5; ++i) {
            const QDate day = m_today.addDays(i);
            const QRectF r(i * (cell + 4), 0, cell, height());
            if (i == 0) p.fillPath(kit::roundedRect(r, 8), palette.surfaceHover);
            p.setFont(kit::systemFont(9.5, kit::Weight::medium));
            p.setPen(palette.tertiary);
            p.drawText(QRectF(r.x(), 3, cell, 12), Qt::AlignCenter,
                       ClockText::withSkeleton("EEE", QDateTime(day, QTime(12, 0)), locale));
            p.setFont(kit::systemFont(12.5, kit::Weight::bold, kit::Design::monospaced));
            p.setPen(palette.primary);
            p.drawText(QRectF(r.x(), 15, cell, 16), Qt::AlignCenter, QString::number(day.day()));
            if (m_busy.contains(day)) {
                p.setPen(Qt::NoPen);
                p.setBrush(palette.secondary);
                p.drawEllipse(QRectF(r.center().x() - 1.5, 33, 3, 3));
            }
        }
    }

private:
    std::function<void()> m_open;
    QDate m_today;
    std::set<QDate> m_busy;
};
}  // namespace

AgendaCard::AgendaCard(CalendarService& calendar, MeetingActions* meetings, Clock& clock, const ModuleContext& context,
                       QWidget* parent)
    : CardFrame(HomeCard::agenda, [context](const QString& id) { context.select(id); }, parent),
      m_calendar(calendar),
      m_meetings(meetings),
      m_clock(clock),
      m_context(context) {
    auto* plus = new kit::NotchIconButton(QStringLiteral("plus"), home_texts::newEvent, 22,
                                          [this] { m_context.select(kCalendar); });
    plus->setAccessibleName(home_texts::newEvent);
    m_plus = plus;
    setAccessory(plus);

    m_rows = new QWidget;
    kit::Stack::vertical(6).crossAlignment({}).install(m_rows);
    m_strip = new WeekStrip([this] { m_context.select(kCalendar); });
    m_connected = kit::container(kit::Stack::vertical(6).crossAlignment({}).add(m_rows).spring().add(m_strip));

    auto* pitch = new kit::Text(home_texts::agendaPitch, 11.5);
    pitch->setRole(kit::PaletteRole::secondary);
    pitch->setWrapWidth(220);
    m_connect = new kit::NotchActionButton(home_texts::connect, QStringLiteral("calendar.badge.plus"), true, false, [this] {
        QPointer<AgendaCard> self(this);
        m_calendar.requestAccess([self] {
            if (self) self->m_calendar.start();
        });
    });
    auto* google = new kit::NotchActionButton(home_texts::google, QStringLiteral("g.circle"), false, false,
                                              [this] { GoogleCalendarWindow::open(m_calendar, kit::paletteOf(this).isDark); });
    m_pitch = kit::container(kit::Stack::vertical(8)
                                 .crossAlignment(Qt::AlignLeft)
                                 .add(pitch)
                                 .add(kit::container(kit::Stack::horizontal(6).add(m_connect).add(google))));
    auto* body = kit::container(kit::Stack::vertical().crossAlignment({}).add(m_connected).add(m_pitch));
    setContent(body);

    for (auto signal : {&CalendarService::accessChanged, &CalendarService::subscriptionsChanged,
                        &CalendarService::upcomingChanged})
        connect(&m_calendar, signal, this, &AgendaCard::refresh);
    m_timeline = new kit::TimelineClock(this, 30, [this] { refresh(); }, clock);
    if (m_calendar.isConnected()) m_calendar.start();
    refresh();
}

std::vector<CalendarEvent> AgendaCard::listed(const QList<CalendarEvent>& upcoming, const QDateTime& now) {
    std::vector<CalendarEvent> out;
    for (const CalendarEvent& e : upcoming) {
        if (out.size() == 2) break;
        if (!e.isAllDay && e.end > now) out.push_back(e);
    }
    return out;
}

bool AgendaCard::joinable(const CalendarEvent& event, const QDateTime& now) {
    return event.meeting && now.secsTo(event.start) < 3600;
}

std::vector<std::pair<QString, QString>> AgendaCard::rowTexts() const {
    std::vector<std::pair<QString, QString>> out;
    if (m_looks)
        for (const RowLook& look : *m_looks) out.emplace_back(look.title, look.when);
    return out;
}

void AgendaCard::refresh() {
    const QDateTime now = m_clock.now();
    const QLocale& locale = appLocale();
    setBadge(ClockText::withSkeleton("EEEd", now.toLocalTime(), locale));
    const bool connected = m_calendar.isConnected();
    m_connected->setVisible(connected);
    m_pitch->setVisible(!connected);
    m_plus->setVisible(connected);
    const QDate today = now.toLocalTime().date();
    std::set<QDate> busy;
    for (const CalendarEvent& e : m_calendar.upcoming()) {
        const QDate day = e.start.toLocalTime().date();
        if (day >= today && day < today.addDays(5)) busy.insert(day);
    }
    static_cast<WeekStrip*>(m_strip)->set(today, std::move(busy));

    // The rows as they would look now: rebuilt only when that differs from what they show, so a
    // timeline's tick that changes nothing visible says nothing.
    m_events = connected ? listed(m_calendar.upcoming(), now) : std::vector<CalendarEvent>{};
    std::optional<std::vector<RowLook>> looks;
    if (connected) {
        looks.emplace();
        for (const CalendarEvent& e : m_events)
            looks->push_back({e.title, home::agendaWhen(e.start, e.end, now, locale, QTimeZone::systemTimeZone()),
                              QColor::fromRgbF(float(e.color.r), float(e.color.g), float(e.color.b)),
                              e.isHappening(now),
                              joinable(e, now) ? home_texts::joinPrefix + MeetingLink::rawValue(e.meeting->provider)
                                               : QString()});
    }
    if (looks == m_looks) return;
    m_looks = std::move(looks);
    // Rows built in a hidden card show no part and their removal is not heard: say it here.
    kit::contentChanged(m_rows);

    QLayout* rows = m_rows->layout();
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    m_joins.clear();
    if (!m_looks) return;
    if (m_looks->empty()) {
        auto* none = new kit::Text(home_texts::noEvents, 12);
        none->setRole(kit::PaletteRole::secondary);
        rows->addWidget(none);
        return;
    }
    for (std::size_t i = 0; i < m_looks->size(); ++i) {
        const RowLook& look = (*m_looks)[i];
        auto* title = new kit::Text(look.title, 12, kit::Weight::semibold);
        title->setLineLimit(1);
        auto* when = new kit::Text(look.when, 10.5);
        when->setRole(kit::PaletteRole::secondary);
        when->setLineLimit(1);
        kit::Stack line = kit::Stack::horizontal(7);
        line.add(new EventBar(look.color, look.running), Qt::AlignTop);
        QWidget* texts = kit::container(kit::Stack::vertical(1).crossAlignment(Qt::AlignLeft).add(title).add(when));
        line.add(texts).stretch(texts);
        if (!look.join.isEmpty()) {
            auto* join = new JoinButton(look.join, [this, i] {
                // The row stays while it looks the same: it joins the event listed now. Joining
                // times the meeting only when the link opened.
                if (m_meetings && i < m_events.size()) m_meetings->join(m_events[i]);
            });
            line.add(join, Qt::AlignTop);
            m_joins.push_back(join);
        }
        rows->addWidget(kit::container(line));
    }
}

}  // namespace velto
