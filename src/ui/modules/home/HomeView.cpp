#include "ui/modules/home/HomeView.h"

#include "core/notes/NotesStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "core/timers/TimerCenter.h"
#include "system/calendar/CalendarService.h"
#include "system/capture/CaptureActions.h"
#include "system/media/MediaService.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/EdgeFade.h"
#include "ui/kit/NotchPalette.h"
#include "ui/modules/home/CardFrame.h"
#include "ui/modules/home/HomeCardViews.h"
#include "ui/modules/home/WelcomeCard.h"
#include "ui/support/AppCommands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace velto {

// The scroll area around the row: no scroll bars, no frame, and the rubber band's shift kept on
// the row whatever the scroll area does with it.
class HomeRowArea : public QScrollArea {
public:
    explicit HomeRowArea(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(false);
        setAttribute(Qt::WA_TranslucentBackground);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setFocusPolicy(Qt::NoFocus);
    }
    void setShift(double shift) {
        m_shift = shift;
        place();
    }
    void place() {
        if (widget()) widget()->move(-horizontalScrollBar()->value() + int(std::lround(m_shift)), 0);
        if (onScrolled) onScrolled();
    }
    std::function<void()> onScrolled;

protected:
    void scrollContentsBy(int, int) override { place(); }
    // The wheel is left to the panel: the row moves by drag and keys.
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }

private:
    double m_shift = 0;
};

namespace {
// The row: the panel's own ground under the cards, so that the gaps between them are drawn again
// whenever the cards move.
class RowGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* e) override { QPainter(this).fillRect(e->rect(), kit::paletteOf(this).background); }
};

// Paints over the row what fades: the cards that leave the visible area (the panel's own ground
// laid over them, stronger as they leave) and, while the row scrolls, its trailing 28 points.
class PhaseVeil : public QWidget {
public:
    PhaseVeil(QWidget* parent, std::function<std::vector<std::pair<QRect, double>>()> phases)
        : QWidget(parent), m_phases(std::move(phases)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The viewport takes its size only when first shown, after the row was laid out: the veil
        // follows it rather than keeping a child's default 100 × 30 over the first card.
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    void setEdgeFade(bool on) {
        if (on == m_edge) return;
        m_edge = on;
        update();
        kit::contentChanged(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == parentWidget() && e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QColor ground = kit::paletteOf(this).background;
        if (m_edge) {
            const double from = std::max(0, width() - int(kit::EdgeFade::defaultWidth));
            QLinearGradient ramp(from, 0, width(), 0);
            QColor clear = ground;
            clear.setAlphaF(0);
            ramp.setColorAt(0, clear);
            ramp.setColorAt(1, ground);
            p.fillRect(QRectF(from, 0, width() - from, height()), ramp);
        }
        for (const auto& [rect, phase] : m_phases()) {
            if (phase == 0) continue;
            ground.setAlphaF(float(1 - home::phaseOpacity(phase)));
            // The shrink about the card's inner edge shows as the ground eating its outer edge.
            const double scale = home::phaseScale(phase);
            const int shrink = int(std::lround(rect.width() * (1 - scale)));
            QRect kept = rect;
            if (phase < 0) kept.setLeft(kept.left() + shrink);
            else kept.setRight(kept.right() - shrink);
            p.fillRect(rect, ground);
            ground.setAlphaF(1);
            p.fillRect(phase < 0 ? QRect(rect.left(), rect.top(), shrink, rect.height())
                                 : QRect(kept.right() + 1, rect.top(), shrink, rect.height()),
                       ground);
        }
    }

private:
    std::function<std::vector<std::pair<QRect, double>>()> m_phases;
    bool m_edge = false;
};
}  // namespace

HomeView::HomeView(SettingsStore& settings, Clock& clock, HomeCardParts cards, const ModuleContext& context,
                   QWidget* parent)
    : QWidget(parent),
      m_settings(settings),
      m_clock(clock),
      m_cards(cards),
      m_context(context),
      m_position(0.0, [this] { scrollArea()->horizontalScrollBar()->setValue(int(std::lround(m_position.value()))); }),
      m_overscroll(0.0, [this] { applyOverscroll(); }) {
    m_area = new HomeRowArea(this);
    m_row = new RowGround;
    m_area->setWidget(m_row);
    m_veil = new PhaseVeil(m_area->viewport(), [this] {
        std::vector<std::pair<QRect, double>> out;
        if (!m_scrolling) return out;
        const home::ScrollBox b = box();
        for (QWidget* child : m_row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisible()) continue;
            const double phase = home::scrollPhase(child->x(), child->width(), b);
            if (phase != 0) out.emplace_back(child->geometry().translated(m_row->pos()), phase);
        }
        return out;
    });
    m_area->onScrolled = [this] { m_veil->update(); };
    m_edit = new EditHomeTile(
        [this] {
            AppCommands& commands = m_context.commands();
            commands.closePanel();
            commands.openSettings(SettingsPane::modules);
        },
        m_row);

    connect(&m_settings, &SettingsStore::settingsChanged, this, &HomeView::rebuild);
    if (m_cards.music) connect(&m_cards.music->media, &MediaService::isPlayingChanged, this, &HomeView::rebuild);
    if (m_cards.agenda)
        connect(&m_cards.agenda->calendar, &CalendarService::upcomingChanged, this, &HomeView::rebuild);
    if (m_cards.focus) {
        connect(&m_cards.focus->timers, &TimerCenter::timersChanged, this, &HomeView::rebuild);
        connect(&m_cards.focus->timers, &TimerCenter::pomodoroChanged, this, &HomeView::rebuild);
    }
    if (m_cards.notes) connect(&m_cards.notes->notes, &NotesStore::tasksChanged, this, &HomeView::rebuild);
    if (ScreenRecorder* recorder = m_cards.captures ? m_cards.captures->actions.recorder() : nullptr)
        connect(recorder, &ScreenRecorder::stateChanged, this, &HomeView::rebuild);
    m_context.watchPageRequests(this, [this](int direction) { page(direction); });
    rebuild();
}

HomeView::~HomeView() {
    if (m_pressX || m_dragging) qApp->removeEventFilter(this);
}

QScrollArea* HomeView::scrollArea() const { return m_area; }

double HomeView::position() const { return m_area->horizontalScrollBar()->value(); }

HomeReadings HomeView::readings() const {
    HomeReadings r;
    const QDateTime now = m_clock.now();
    if (m_cards.music) r.musicPlaying = m_cards.music->media.isPlaying();
    if (m_cards.agenda)
        if (const auto next = m_cards.agenda->calendar.nextEvent(now)) r.nextEventStart = next->start;
    if (m_cards.focus) {
        const auto& pomodoro = m_cards.focus->timers.pomodoro();
        r.timerRunning = pomodoro && pomodoro->timer.isRunning();
        for (const CountdownTimer& t : m_cards.focus->timers.timers())
            r.timerRunning = r.timerRunning || t.isRunning();
    }
    if (m_cards.notes)
        for (const TaskItem& task : m_cards.notes->notes.tasks())
            if (!task.isDone && task.due && (!r.earliestOpenDue || *task.due < *r.earliestOpenDue))
                r.earliestOpenDue = task.due;
    r.battery = m_battery;
    if (m_cards.captures)
        if (const ScreenRecorder* recorder = m_cards.captures->actions.recorder())
            r.recording = recorder->isRecording();
    return r;
}

void HomeView::setBattery(std::optional<BatteryInfo> battery) {
    if (battery == m_battery) return;
    m_battery = std::move(battery);
    rebuild();
}

QWidget* HomeView::cardView(HomeCard card) const {
    const auto it = m_views.find(card);
    return it == m_views.end() ? nullptr : it->second.data();
}

QWidget* HomeView::viewFor(HomeCard card) {
    if (QWidget* existing = cardView(card)) return existing;
    QWidget* view = makeHomeCard(card, m_cards, m_settings, m_clock, m_context, this);
    if (view) m_views[card] = view;
    return view;
}

void HomeView::rebuild() {
    const AppSettings& settings = m_settings.settings();
    std::vector<HomeCard> cards = home::cards(settings, readings(), m_clock.now());
    if (!settings.hasCompletedOnboarding && !m_welcome) {
        m_welcome = new WelcomeCard(m_settings, m_context, m_row);
    } else if (settings.hasCompletedOnboarding && m_welcome) {
        m_welcome->deleteLater();
        m_welcome->hide();
        m_welcome = nullptr;
    }
    // Views of cards no longer shown go; those still shown keep their state (a note's draft).
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (std::find(cards.begin(), cards.end(), it->first) == cards.end()) {
            if (it->second) it->second->deleteLater(), it->second->hide();
            it = m_views.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<HomeCard> shown;
    for (HomeCard card : cards) {
        QWidget* view = viewFor(card);
        if (!view) continue;
        view->setParent(m_row);
        view->show();
        shown.push_back(card);
    }
    m_shown = std::move(shown);
    layoutRow();
}

void HomeView::layoutRow() {
    const AppSettings& settings = m_settings.settings();
    const double available = width();
    const double ideal = home::idealWidth(settings);
    m_scrolling = ideal > available;
    m_share = m_scrolling ? 0 : home::spareShare(m_shown, available - ideal);
    const int height = std::max(0, this->height());
    int x = 0;
    auto place = [&](QWidget* w, double widthOf) {
        // Fixed, so that no card's content widens it over its neighbour.
        w->setFixedSize(int(widthOf), height);
        w->move(x, 0);
        w->show();
        x += int(widthOf) + int(home::kSpacing);
    };
    if (m_welcome) place(m_welcome, home::kWelcomeWidth);
    for (HomeCard card : m_shown)
        place(cardView(card), homecard::baseWidth(card) + (homecard::takesSpareWidth(card) ? m_share : 0));
    place(m_edit, home::kEditTileWidth);
    m_row->resize(std::max(0, x - int(home::kSpacing)), height);
    m_area->setGeometry(rect());
    m_veil->setGeometry(m_area->viewport()->rect());
    m_veil->raise();
    static_cast<PhaseVeil*>(m_veil)->setEdgeFade(m_scrolling);
    if (!m_scrolling) setPosition(0, false);
    m_area->place();
}

void HomeView::resizeEvent(QResizeEvent*) { layoutRow(); }

home::ScrollBox HomeView::box() const {
    return {double(m_area->horizontalScrollBar()->value()), double(m_area->viewport()->width()),
            double(m_row->width())};
}

void HomeView::setPosition(double x, bool animated) {
    const double clamped = home::clampPosition(x, box());
    if (animated) {
        m_position.setImmediately(position());
        m_position.animateTo(clamped, kit::Animation::easeOut(0.35));
    } else {
        m_position.setImmediately(clamped);
        m_area->horizontalScrollBar()->setValue(int(std::lround(clamped)));
    }
}

void HomeView::apply(const home::ScrollStep& step) {
    if (step.position) setPosition(*step.position, step.animated);
    if (step.springBack) {
        m_overscroll.setImmediately(step.overscroll);
        m_overscroll.animateTo(0, kit::Animation::spring(step.springResponse, step.springDamping)
                                      .delayed(step.springDelay));
    } else if (step.overscroll != m_overscroll.value()) {
        m_overscroll.setImmediately(step.overscroll);
    }
    applyOverscroll();
}

void HomeView::applyOverscroll() { m_area->setShift(m_overscroll.value()); }

void HomeView::drag(double translation) {
    if (!m_dragStart) m_dragStart = position();
    apply(home::drag(*m_dragStart, translation, box()));
}

void HomeView::endDrag(double predicted) {
    m_dragStart.reset();
    apply(home::endDrag(m_overscroll.value(), predicted, box()));
}

void HomeView::page(int direction) {
    if (!isVisible()) return;
    apply(home::page(direction, box()));
}

void HomeView::showEvent(QShowEvent*) { qApp->installEventFilter(this); }

void HomeView::hideEvent(QHideEvent*) {
    qApp->removeEventFilter(this);
    m_pressX.reset();
    m_dragging = false;
}

bool HomeView::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !(widget == m_area->viewport() || m_area->viewport()->isAncestorOf(widget))) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const double x = mouse->globalPosition().x();
    const double now = m_clock.elapsed();
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_pressX = x;
        m_dragging = false;
        m_samples.clear();
        return false;
    }
    if (!m_pressX) return false;
    if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
        const double translation = x - *m_pressX;
        if (!m_dragging && std::abs(translation) < 6) return false;
        if (!m_dragging) {
            m_dragging = true;
            // The control under the press does not take the drag's release as a click.
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setDown(false);
        }
        m_samples.emplace_back(now, x);
        while (m_samples.size() > 1 && now - m_samples.front().first > 0.1) m_samples.pop_front();
        drag(translation);
        return true;
    }
    if (type == QEvent::MouseButtonRelease) {
        const bool dragged = m_dragging;
        m_pressX.reset();
        m_dragging = false;
        if (!dragged) return false;
        double velocity = 0;
        if (m_samples.size() > 1) {
            const auto& [t0, x0] = m_samples.front();
            const auto& [t1, x1] = m_samples.back();
            if (t1 > t0) velocity = (x1 - x0) / (t1 - t0);
        }
        m_samples.clear();
        endDrag(home::predictedTravel(velocity));
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setDown(false);
        return true;
    }
    return false;
}

}  // namespace velto
