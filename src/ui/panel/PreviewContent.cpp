#include "ui/panel/PreviewContent.h"

#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "system/calendar/CalendarService.h"
#include "system/hotkeys/HotKeyTexts.h"
#include "system/media/MediaService.h"
#include "ui/kit/GlassCard.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/NotchCard.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/RepeatingClock.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Stack.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/kit/TimelineClock.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/notch/SmartContextSource.h"
#include "ui/panel/MediaWidgets.h"
#include "ui/panel/ClockText.h"
#include "ui/panel/ContextStrip.h"
#include "ui/panel/LiveActivityChip.h"
#include "ui/panel/LiveEar.h"
#include "ui/panel/PulsingDot.h"
#include "ui/panel/SideTools.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
constexpr int kPadding = 18;
constexpr int kSpacing = 14;
constexpr int kMinGap = 8;

// The calendar's colour as a short upright bar.
class ColourBar : public QWidget {
public:
    explicit ColourBar(const QColor& color) : m_color(color) {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(3, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(kit::roundedRect(QRectF(rect()), 2), m_color);
    }

private:
    QColor m_color;
};
}  // namespace

PreviewContent::Item PreviewContent::item(bool hasLive, bool hasTrack, std::optional<double> secondsToNextEvent) {
    if (hasLive) return Item::liveActivity;
    if (hasTrack) return Item::nowPlaying;
    if (secondsToNextEvent && *secondsToNextEvent < 7200) return Item::event;
    return Item::hint;
}

QString PreviewContent::eventTimeLine(const QDateTime& start, const QDateTime& now, const QLocale& locale) {
    if (start <= now) return QStringLiteral("Agora");
    return QStringLiteral("às %1").arg(ClockText::shortTime(start, locale));
}

PreviewContent::PreviewContent(Clock& clock, ActivityCenter* activity, const HotKeyTexts* hotKeys,
                               CalendarService* calendar, MediaService* media, NotchViewModel* model,
                               SmartContextSource* smart, bool blended, QLocale locale, QWidget* parent)
    : QWidget(parent), m_clockSource(clock), m_activity(activity), m_hotKeys(hotKeys), m_calendar(calendar), m_media(media),
      m_model(model), m_smart(smart), m_blended(blended), m_locale(std::move(locale)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_time = new kit::Text(QString(), 19, kit::Weight::semibold);
    m_time->setFont(kit::systemFont(19, kit::Weight::semibold, kit::Design::rounded));
    m_date = new kit::Text(QString(), 11, kit::Weight::medium);
    m_date->setRole(kit::PaletteRole::secondary);
    m_clock = kit::container(kit::Stack::vertical(1).crossAlignment(Qt::AlignLeft).add(m_time).add(m_date), this);
    m_minutes = new kit::TimelineClock(m_clock, 60, [this] { tickClock(); }, clock);
    if (m_activity) connect(m_activity, &ActivityCenter::liveChanged, this, &PreviewContent::refresh);
    if (m_calendar) connect(m_calendar, &CalendarService::refreshed, this, &PreviewContent::refresh);
    if (m_media) connect(m_media, &MediaService::trackChanged, this, &PreviewContent::refresh);
    if (m_model) connect(m_model, &NotchViewModel::showsSmartStripChanged, this, &PreviewContent::refreshContext);
    if (m_smart) connect(m_smart, &SmartContextSource::changed, this, &PreviewContent::refreshContext);
    tickClock();
    refresh();
    refreshContext();
}

void PreviewContent::refreshContext() {
    const std::optional<SmartContext> context =
        (m_model && m_smart) ? m_smart->context() : std::optional<SmartContext>();
    // A strip still shown takes the new keys itself, springing when the application changed.
    const bool keepsStrip = m_strip && context && m_model->showsSmartStrip();
    // Either may be the one whose click brought this change: they go once the click is over.
    for (QWidget* old : {keepsStrip ? nullptr : static_cast<QWidget*>(m_strip.data()), static_cast<QWidget*>(m_toggle.data())}) {
        if (!old) continue;
        old->hide();
        old->deleteLater();
    }
    if (!keepsStrip) m_strip = nullptr;
    m_toggle = nullptr;
    if (context) {
        m_toggle = new SmartToggle(*m_model, context->app.name, m_smart->iconFor(context->app.bundleID), this);
        m_toggle->show();
        if (keepsStrip) {
            // The panel's own motion: none without a compositor or with animations switched off.
            const bool moves = m_blended && m_model->motion(true).kind() != kit::Animation::Kind::none;
            m_strip->setContext(*context, m_smart->iconFor(context->app.bundleID), moves);
        } else if (m_model->showsSmartStrip()) {
            NotchViewModel* model = m_model;
            SmartContextSource* smart = m_smart;
            m_strip = new ContextStrip(*context, smart->iconFor(context->app.bundleID), 9,
                                       [model, smart](const ProfileItem& key) { smart->run(key, model); }, m_media, this);
            connect(m_strip, &ContextStrip::extentChanged, this, &PreviewContent::place);
            m_strip->show();
        }
    }
    // The strip takes the clock's and the item's place; a running activity's chip stays after it.
    const bool strip = m_strip != nullptr;
    m_clock->setVisible(!strip);
    if (m_item) m_item->setVisible(!strip || m_itemKind == Item::liveActivity);
    place();
}

PreviewContent::~PreviewContent() { delete m_minutes; }

bool PreviewContent::clockIsTicking() const { return m_minutes->isRunning(); }

void PreviewContent::setNotchHeight(double height) {
    if (height == m_notchHeight) return;
    m_notchHeight = height;
    place();
}

void PreviewContent::tickClock() {
    const QDateTime now = m_clockSource.now();
    m_time->setText(ClockText::hourMinute(now, m_locale));
    m_date->setText(ClockText::weekdayDayMonth(now, m_locale));
    place();
}

QWidget* PreviewContent::makeHint() {
    auto* text = new kit::Text(QStringLiteral("Clique para abrir"), 11, kit::Weight::medium);
    text->setRole(kit::PaletteRole::tertiary);
    auto row = kit::Stack::horizontal(6).add(text);
    if (m_hotKeys)
        if (auto keys = m_hotKeys->displayString(HotKeyAction::toggle); keys && !keys->isEmpty())
            row.add(new kit::KeyCap(*keys));
    return kit::container(row);
}

QWidget* PreviewContent::makeEventItem(const CalendarEvent& event) {
    auto* title = new kit::Text(event.title, 12, kit::Weight::semibold);
    title->setLineLimit(1);
    title->setMaximumWidth(170);
    auto* when = new kit::Text(eventTimeLine(event.start, m_clockSource.now(), m_locale), 10.5);
    when->setRole(kit::PaletteRole::secondary);
    when->setLineLimit(1);
    when->setMaximumWidth(170);
    auto* column = kit::container(kit::Stack::vertical(0).crossAlignment(Qt::AlignLeft).add(title).add(when));
    column->setMaximumWidth(170);
    const QColor colour = QColor::fromRgbF(float(event.color.r), float(event.color.g), float(event.color.b));
    return kit::container(kit::Stack::horizontal(8).add(new ColourBar(colour)).add(column));
}

void PreviewContent::refresh() {
    const QDateTime now = m_clockSource.now();
    const bool live = m_activity && !m_activity->live().isEmpty();
    QWidget* playing = (!live && m_media) ? media_widgets::nowPlaying(*m_media) : nullptr;
    std::optional<CalendarEvent> event;
    if (!live && !playing && m_calendar) event = m_calendar->nextEvent(now);
    std::optional<double> toEvent;
    if (event) toEvent = static_cast<double>(now.msecsTo(event->start)) / 1000.0;
    const Item next = item(live, playing != nullptr, toEvent);

    // A running activity's chip updates in place, the track's item follows the player itself;
    // everything else is rebuilt.
    if (next == Item::liveActivity && m_itemKind == next && m_item) {
        if (auto* chip = qobject_cast<LiveActivityChip*>(m_item.data())) chip->setActivity(m_activity->live().front());
        return;
    }
    if (next == Item::nowPlaying && m_itemKind == next && m_item) {
        delete playing;
        place();
        return;
    }

    delete m_item.data();
    m_itemKind = next;
    switch (next) {
    case Item::liveActivity: m_item = new LiveActivityChip(m_activity->live().front(), m_clockSource); break;
    case Item::nowPlaying: m_item = playing; break;
    case Item::event: m_item = makeEventItem(*event); break;
    case Item::hint: m_item = makeHint(); break;
    }
    m_item->setParent(this);
    m_item->setVisible(!m_strip || next == Item::liveActivity);
    place();
}

void PreviewContent::resizeEvent(QResizeEvent*) { place(); }

void PreviewContent::place() {
    const int top = static_cast<int>(std::lround(m_notchHeight));
    const int innerLeft = kPadding, innerRight = width() - kPadding;
    auto centred = [top](QWidget* view, int x, QSize size) {
        view->setGeometry(x, top + (kRowHeight - size.height()) / 2, size.width(), size.height());
    };
    if (m_strip) {
        // Strip row: the strip, the toggle back, then the running activity's chip.
        const QSize stripSize = m_strip->sizeHint();
        centred(m_strip, innerLeft, stripSize);
        // After the row as it springs, not after keys fading out beyond it.
        int x = innerLeft + int(std::lround(m_strip->extent())) + kStripSpacing;
        if (m_toggle) {
            centred(m_toggle, x, m_toggle->sizeHint());
            x += m_toggle->sizeHint().width() + kStripSpacing;
        }
        if (m_item && m_itemKind == Item::liveActivity) centred(m_item, x, m_item->sizeHint());
        return;
    }
    int right = innerRight;
    if (m_toggle) {
        const QSize toggleSize = m_toggle->sizeHint();
        centred(m_toggle, innerRight - toggleSize.width(), toggleSize);
        right -= toggleSize.width() + kSpacing;
    }
    const QSize clockSize = m_clock->sizeHint();
    m_clock->setGeometry(innerLeft, top + (kRowHeight - clockSize.height()) / 2, clockSize.width(), clockSize.height());
    if (!m_item) return;
    // The item keeps its size at the trailing end, leaving at least 8 points after the clock
    // (plus the row's spacing on both sides of the gap).
    const int room = std::max(0, right - (innerLeft + clockSize.width() + 2 * kSpacing + kMinGap));
    QSize size = m_item->sizeHint();
    size.setWidth(std::min(size.width(), room));
    m_item->setGeometry(right - size.width(), top + (kRowHeight - size.height()) / 2, size.width(),
                        size.height());
}

}  // namespace velto
