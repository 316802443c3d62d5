#include "ui/modules/home/AgendaCard.h"

#include "core/support/Clock.h"
#include "system/calendar/CalendarService.h"
#include "system/context/MeetingActions.h"
#include "ui/kit/Fonts.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/modules/calendar/GoogleCalendarWindow.h"
#include "ui/modules/home/HomeListing.h"
#include "ui/views/ClockText.h"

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
    WeekStrip(CalendarService& calendar, Clock& clock, std::function<void()> open)
        : m_calendar(calendar), m_clock(clock), m_open(std::move(open)) {
        setFixedHeight(40);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Próximos dias"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override {
        if (m_open) m_open();
    }
    void paintEvent(QPaintEvent*) override {
        const kit::NotchPalette& palette = kit::paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QDate today = m_clock.now().toLocalTime().date();
        std::set<QDate> busy;
        for (const CalendarEvent& e : m_calendar.upcoming()) busy.insert(e.start.toLocalTime().date());
        const double cell = (width() - 4 * 4) / 5.0;
        const QLocale locale;
        for (int i = 0; i < 5; ++i) {
            const QDate day = today.addDays(i);
            const QRectF r(i * (cell + 4), 0, cell, height());
            if (i == 0) p.fillPath(kit::roundedRect(r, 8), palette.surfaceHover);
            p.setFont(kit::systemFont(9.5, kit::Weight::medium));
            p.setPen(palette.tertiary);
            p.drawText(QRectF(r.x(), 3, cell, 12), Qt::AlignCenter,
                       ClockText::withSkeleton("EEE", QDateTime(day, QTime(12, 0)), locale));
            p.setFont(kit::systemFont(12.5, kit::Weight::bold, kit::Design::monospaced));
            p.setPen(palette.primary);
            p.drawText(QRectF(r.x(), 15, cell, 16), Qt::AlignCenter, QString::number(day.day()));
            if (busy.contains(day)) {
                p.setPen(Qt::NoPen);
                p.setBrush(palette.secondary);
                p.drawEllipse(QRectF(r.center().x() - 1.5, 33, 3, 3));
            }
        }
    }

private:
    CalendarService& m_calendar;
    Clock& m_clock;
    std::function<void()> m_open;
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
    m_strip = new WeekStrip(calendar, clock, [this] { m_context.select(kCalendar); });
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
    m_timeline = new kit::TimelineClock(this, 30, [this] { refresh(); }, &clock);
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

std::vector<std::pair<QString, QString>> AgendaCard::rowTexts() const { return m_rowTexts; }

void AgendaCard::refresh() {
    const QDateTime now = m_clock.now();
    const QLocale locale;
    setBadge(ClockText::withSkeleton("EEEd", now.toLocalTime(), locale));
    const bool connected = m_calendar.isConnected();
    m_connected->setVisible(connected);
    m_pitch->setVisible(!connected);
    m_plus->setVisible(connected);
    QLayout* rows = m_rows->layout();
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    m_joins.clear();
    m_rowTexts.clear();
    if (!connected) return;
    const std::vector<CalendarEvent> events = listed(m_calendar.upcoming(), now);
    if (events.empty()) {
        auto* none = new kit::Text(home_texts::noEvents, 12);
        none->setRole(kit::PaletteRole::secondary);
        rows->addWidget(none);
        return;
    }
    for (const CalendarEvent& e : events) {
        const bool running = e.isHappening(now);
        auto* title = new kit::Text(e.title, 12, kit::Weight::semibold);
        title->setLineLimit(1);
        const QString whenText = home::agendaWhen(e.start, e.end, now, locale, QTimeZone::systemTimeZone());
        auto* when = new kit::Text(whenText, 10.5);
        when->setRole(kit::PaletteRole::secondary);
        when->setLineLimit(1);
        m_rowTexts.emplace_back(e.title, whenText);
        kit::Stack line = kit::Stack::horizontal(7);
        line.add(new EventBar(QColor::fromRgbF(float(e.color.r), float(e.color.g), float(e.color.b)), running),
                 Qt::AlignTop);
        QWidget* texts = kit::container(kit::Stack::vertical(1).crossAlignment(Qt::AlignLeft).add(title).add(when));
        line.add(texts).stretch(texts);
        if (joinable(e, now)) {
            auto* join = new JoinButton(home_texts::joinPrefix + MeetingLink::rawValue(e.meeting->provider), [this, e] {
                // Joining times the meeting only when the link opened.
                if (m_meetings) m_meetings->join(e);
            });
            line.add(join, Qt::AlignTop);
            m_joins.push_back(join);
        }
        rows->addWidget(kit::container(line));
    }
}

}  // namespace velto
