#include "ui/radial/RadialMenuController.h"

#include "core/logging/Log.h"
#include "core/radial/RadialRingLayout.h"
#include "core/settings/SettingsStore.h"
#include "platform/DesktopPreferences.h"
#include "platform/PointerMonitor.h"
#include "platform/ScreenList.h"
#include "system/context/ContextService.h"
#include "system/media/MediaService.h"
#include "ui/kit/Animation.h"
#include "ui/kit/NotchPalette.h"
#include "ui/radial/RadialCatalog.h"
#include "ui/radial/RadialRingBuilder.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QPointer>

#include <cmath>

namespace velto {

namespace {
// With no screen at all, a screen of the commonest size at the origin.
const QRectF kFallbackScreen(0, 0, 1440, 900);
}  // namespace

RadialMenuController::RadialMenuController(RadialServices services, RadialKeyMonitor& keys, PointerMonitor& pointer,
                                           ScreenList& screens, DesktopPreferences& desktop, RadialPanelHost& panel,
                                           Clock& clock, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_keys(keys), m_pointer(pointer), m_screens(screens),
      m_desktop(desktop), m_panel(panel), m_clock(clock) {
    m_keys.onHoldBegan = [this] { prepare(true); };
    m_keys.onOpen = [this] { open(RadialState::Mode::hold); };
    m_keys.onRelease = [this] { commit(); };
    m_keys.onCancel = [this] { close(true); };
    m_keys.onScroll = [this](const RadialKeyMonitor::ScrollInput& input) { scroll(input); };
    m_observer = m_services.settings.observe([this](const AppSettings& before, const AppSettings& now) {
        if (before.radialEnabled != now.radialEnabled || before.radialTrigger != now.radialTrigger ||
            before.radialHoldDelay != now.radialHoldDelay)
            applySettings();
        // Whatever the change, the panel's pictures follow it before the next opening.
        schedulePrepare();
    });
    schedulePrepare();
    // A monitor refused (no keyboard listening yet) is tried again now and then, silently.
    armRetry();
}

RadialMenuController::~RadialMenuController() {
    m_services.settings.removeObserver(m_observer);
    m_keys.onHoldBegan = nullptr;
    m_keys.onOpen = nullptr;
    m_keys.onRelease = nullptr;
    m_keys.onCancel = nullptr;
    m_keys.onScroll = nullptr;
    if (m_retry) m_clock.cancel(m_retry);
    if (m_open) m_pointer.stopFor(this);
}

void RadialMenuController::armRetry() {
    m_retry = m_clock.schedule(kRetry, [this] {
        m_retry = 0;
        if (!m_keys.isActive()) applySettings();
        armRetry();
    });
}

void RadialMenuController::after(double seconds, std::function<void()> action) {
    // A step due after the controller is gone does nothing.
    std::weak_ptr<bool> alive = m_alive;
    m_clock.schedule(seconds, [alive, action = std::move(action)] {
        if (alive.lock()) action();
    });
}

QPointF RadialMenuController::pointer() const { return m_pointer.pointerLocation().value_or(m_center); }

QRectF RadialMenuController::frameAt(QPointF point, QPointF* centre) const {
    QRectF visible = kFallbackScreen;
    const std::vector<ScreenInfo> screens = m_screens.screens();
    if (!screens.empty()) {
        const auto found = std::find_if(screens.begin(), screens.end(), [&](const ScreenInfo& i) { return i.frame.contains(point); });
        const auto primary = std::find_if(screens.begin(), screens.end(), [](const ScreenInfo& i) { return i.isPrimary; });
        visible = (found != screens.end() ? *found : primary != screens.end() ? *primary : screens.front()).visibleFrame;
    }
    const QPointF c = RadialGeometry::clampedCenter(point, kExtent * scale(m_services.settings.settings().radialSize), visible);
    if (centre) *centre = c;
    return QRectF(c.x() - kPanelSide / 2, c.y() - kPanelSide / 2, kPanelSide, kPanelSide);
}

void RadialMenuController::applySettings() {
    const AppSettings& s = m_services.settings.settings();
    m_keys.setTrigger(s.radialTrigger);
    m_keys.setHoldDelay(s.radialHoldDelay);
    if (s.radialEnabled && s.radialTrigger != RadialTrigger::off) m_keys.start();
    else m_keys.stop();
}

RadialMenuController::Arranged RadialMenuController::arranged(std::vector<RadialRing> rings, RadialRingKind start,
                                                              bool contextual, bool musicPlaying) {
    if (!contextual && start == RadialRingKind::context) start = RadialRingKind::general;
    std::vector<RadialRingKind> kinds;
    for (const RadialRing& r : rings) kinds.push_back(r.kind);
    const RadialRingArrangement arrangement = RadialRingLayout::arrange(kinds, start, musicPlaying);
    Arranged out;
    std::vector<RadialRingKind> placed;
    for (std::size_t i = 0; i < arrangement.order.size(); ++i) {
        const RadialRingKind kind = arrangement.order[i];
        // Two rings of one kind share an id: the first is kept.
        if (std::find(placed.begin(), placed.end(), kind) != placed.end()) continue;
        const auto first = std::find_if(rings.begin(), rings.end(), [kind](const RadialRing& r) { return r.kind == kind; });
        if (first == rings.end()) continue;
        if (int(i) == arrangement.startIndex) out.start = int(out.rings.size());
        placed.push_back(kind);
        out.rings.push_back(*first);
    }
    return out;
}

void RadialMenuController::schedulePrepare() {
    // What a click's opening shows may have changed too.
    m_clickPrepared = false;
    if (m_preparePending) return;
    m_preparePending = true;
    after(kPrepareDelay, [this] { prepareWhenButtonsUp(false); });
}

void RadialMenuController::prepareWhenButtonsUp(bool heldBefore) {
    // A held button is a click or a drag under way, maybe onto the notch: the prepare holds the
    // main thread for tens of milliseconds, enough to lose a drop. It waits until the buttons
    // have been up a moment, so that the drop is taken first.
    if (m_pointer.heldButtons() != Qt::NoButton) {
        after(kButtonRecheck, [this] { prepareWhenButtonsUp(true); });
        return;
    }
    if (heldBefore) {
        after(kAfterRelease, [this] { prepareWhenButtonsUp(false); });
        return;
    }
    m_preparePending = false;
    prepare();
}

void RadialMenuController::prepareForClick() {
    if (m_shown || m_clickPrepared || m_pointer.heldButtons() != Qt::NoButton) return;
    m_clickPrepared = true;
    prepare(true, QStringLiteral(" ao apontar o botão"));
}

void RadialMenuController::prepare(bool imminent) { prepare(imminent, imminent ? QStringLiteral(" ao segurar") : QString()); }

void RadialMenuController::prepare(bool imminent, const QString& why) {
    if (m_shown) return;
    const AppSettings& s = m_services.settings.settings();
    if (!s.radialEnabled) return;
    QElapsedTimer took;
    took.start();
    const std::optional<FrontApp>& front = m_services.toolbar.context.frontApp();
    present(RadialState::Mode::hold, front && front->bundleID == RadialCatalog::kFinderID);
    m_panel.prepare(imminent);
    // The screen under the dial is read while the trigger is held, not after the delay.
    if (imminent) m_panel.readBehind(frameAt(pointer()));
    Log::debug(Log::input(), QStringLiteral("Radial Actions preparado%1 em %2 ms")
                                 .arg(why)
                                 .arg(took.nsecsElapsed() / 1e6, 0, 'f', 2));
}

void RadialMenuController::present(RadialState::Mode mode, bool finder) {
    const AppSettings& s = m_services.settings.settings();
    m_state.setMode(mode);
    m_state.setScale(scale(s.radialSize));
    m_state.setShowsLabels(s.radialShowsLabels);
    m_state.setLabelsOutside(s.radialLabelsOutside);
    m_state.setStyle(s.radialStyle);
    m_state.setAccent(kit::NotchPalette::forScheme(ColorScheme::dark, s.accent).accent);
    m_state.setReduceMotion(m_desktop.prefersReducedMotion());
    m_state.setSelection(RadialGeometry::Selection::none());
    m_state.setFiredID(std::nullopt);
    // Only the file manager's selection is read after opening; here no file manager answers.
    const RadialRingBuilder::Selection selection = finder ? RadialRingBuilder::Selection{} : QList<QUrl>{};
    Arranged order = arranged(RadialRingBuilder::rings(m_services, selection), s.radialStartRing, s.radialContextual,
                              m_services.media.isPlaying());
    m_state.setRings(std::move(order.rings));
    m_state.setRingIndex(order.start);
}

void RadialMenuController::open(RadialState::Mode mode, std::optional<QPointF> at) {
    const AppSettings& s = m_services.settings.settings();
    if (mode == RadialState::Mode::hold && !s.radialEnabled) return;
    m_panel.opening();
    const QPointF point = at ? *at : pointer();
    const QRectF frame = frameAt(point, &m_center);

    const std::optional<FrontApp>& front = m_services.toolbar.context.frontApp();
    const bool finder = front && front->bundleID == RadialCatalog::kFinderID;
    present(mode, finder);
    m_gestureSwitched = false;
    m_swipe = 0;
    if (finder) loadFinderSelection();

    m_panel.show(frame);
    const RadialRing* shown = m_state.ring();
    Log::debug(Log::input(), QStringLiteral("Radial Actions aberto (%1) em %2,%3 no anel %4")
                                 .arg(mode == RadialState::Mode::hold ? QStringLiteral("segurar") : QStringLiteral("clique"))
                                 .arg(m_center.x())
                                 .arg(m_center.y())
                                 .arg(shown ? shown->id() : QStringLiteral("nenhum")));
    m_open = true;
    m_shown = true;
    ++m_opening;
    Q_EMIT openChanged(true);
    m_keys.setOpen(true);
    m_pressInPanel = false;
    m_movedTo.reset();
    m_pointer.startFor(this);
    connect(&m_pointer, &PointerMonitor::pointerEvent, this, &RadialMenuController::pointerEvent, Qt::UniqueConnection);
    const quint64 opening = m_opening;
    after(0, [this, opening] {
        if (m_open && m_opening == opening) m_state.setVisible(true);
    });
    updateSelection(pointer());
}

void RadialMenuController::close(bool animated) {
    if (!m_open) return;
    Log::debug(Log::input(), QStringLiteral("Radial Actions fechado"));
    m_open = false;
    m_movedTo.reset();
    m_keys.setOpen(false);
    Q_EMIT openChanged(false);
    disconnect(&m_pointer, &PointerMonitor::pointerEvent, this, &RadialMenuController::pointerEvent);
    m_pointer.stopFor(this);
    m_state.setVisible(false);
    const bool quick = !animated || m_state.reduceMotion();
    after(quick ? 0 : kOrderOut, [this] {
        // A menu opened again meanwhile keeps its panel.
        if (m_open) return;
        m_panel.hide();
        m_shown = false;
        // The next opening starts on the start ring again, which may not be the ring last shown.
        schedulePrepare();
        m_state.setSelection(RadialGeometry::Selection::none());
        m_state.setFiredID(std::nullopt);
    });
}

void RadialMenuController::updateSelection(QPointF p) {
    if (!m_open) return;
    // Global coordinates grow upwards, the dial's downwards.
    const QPointF vector(p.x() - m_center.x(), m_center.y() - p.y());
    m_state.pointAt(vector);
}

void RadialMenuController::takeMove() {
    if (const std::optional<QPointF> to = std::exchange(m_movedTo, std::nullopt)) updateSelection(*to);
}

void RadialMenuController::commit() {
    if (!m_open) return;
    // A move still waiting for its frame is where the pointer was released.
    takeMove();
    const RadialItem* item = m_state.item(m_state.selection());
    if (!item || !item->isEnabled || item->isPlaceholder || !item->perform) {
        close(true);
        return;
    }
    m_state.setFiredID(item->id);
    Log::debug(Log::input(), QStringLiteral("Radial Actions disparou %1").arg(item->id));
    const std::function<void()> perform = item->perform;
    if (item->keepsOpen) {
        perform();
        m_state.setMode(RadialState::Mode::click);
        const quint64 opening = m_opening;
        after(kFlash, [this, opening] {
            if (m_opening == opening) m_state.setFiredID(std::nullopt);
        });
        refreshMusic(kMusicRefresh);
        return;
    }
    after(m_state.reduceMotion() ? kCloseAfterFireReduced : kCloseAfterFire, [this, perform] {
        close(true);
        // The action captured what it acts on, so it runs also when the menu was opened again
        // meanwhile; but the commands and services it reaches live no longer than this controller,
        // so it is dropped with it (the application quitting) rather than left on the clock.
        after(kActionAfterClose, perform);
    });
}

void RadialMenuController::scroll(const RadialKeyMonitor::ScrollInput& input) {
    if (!m_open || m_state.rings().size() < 2) return;
    const double delta = std::abs(input.dy) < std::abs(input.dx) ? input.dx : input.dy;
    if (input.isPrecise) {
        if (input.began) {
            m_swipe = 0;
            m_gestureSwitched = false;
        }
        if (input.ended) {
            m_swipe = 0;
            m_gestureSwitched = false;
            return;
        }
        if (input.isMomentum || m_gestureSwitched) return;
        m_swipe -= delta;
        if (std::abs(m_swipe) >= kSwipe) {
            m_gestureSwitched = true;
            switchRing(m_swipe > 0 ? 1 : -1);
            m_swipe = 0;
        }
        return;
    }
    if (delta == 0) return;
    if (m_lastSwitch && m_clock.elapsed() - *m_lastSwitch <= kWheelInterval) return;
    switchRing(delta < 0 ? 1 : -1);
}

void RadialMenuController::switchRing(int step) {
    const int target = m_state.ringIndex() + step;
    // No wrap: the ends stay put.
    if (target < 0 || target >= int(m_state.rings().size())) return;
    m_lastSwitch = m_clock.elapsed();
    m_state.setRingIndex(target);
    Log::debug(Log::input(), QStringLiteral("Radial Actions no anel %1").arg(m_state.ring()->id()));
    m_state.setSelection(RadialGeometry::Selection::none());
    const bool reduce = m_state.reduceMotion();
    m_state.setDialRotation(reduce ? 0 : step * kTurn);
    // The dial turns back with its spring from the next turn on.
    if (!reduce) after(0, [this] { m_state.setDialRotation(0); });
    updateSelection(pointer());
}

void RadialMenuController::pointerEvent(const PointerEvent& event) {
    if (!m_open) return;
    switch (event.kind) {
    case PointerEvent::Kind::moved:
        // One place a frame: the moves until the next frame leave only the last, which is drawn
        // with that frame's animations instead of in a frame of its own.
        m_movedTo = event.location;
        if (!m_moveQueued) {
            m_moveQueued = true;
            std::weak_ptr<bool> alive = m_alive;
            kit::AnimationDriver::shared().beforeNextFrame([this, alive] {
                if (!alive.lock()) return;
                m_moveQueued = false;
                takeMove();
            });
        }
        break;
    case PointerEvent::Kind::pressed:
        // A left or right press elsewhere, or the right button anywhere, closes; the left button in the
        // panel fires on its release. The middle button does neither.
        if (event.button == Qt::LeftButton && m_panel.owns(event.window)) m_pressInPanel = true;
        else if (event.button == Qt::LeftButton || event.button == Qt::RightButton) close(true);
        break;
    case PointerEvent::Kind::released:
        if (event.button != Qt::LeftButton || !m_pressInPanel) break;
        m_pressInPanel = false;
        m_movedTo.reset();  // the release's place is the newer
        updateSelection(event.location);
        if (m_state.selection().kind == RadialGeometry::Selection::Kind::none) close(true);
        else commit();
        break;
    }
}

void RadialMenuController::loadFinderSelection() {
    auto* watcher = new QFutureWatcher<std::expected<QList<QUrl>, ContextService::ContextError>>(this);
    const quint64 opening = m_opening + 1;  // the open under way
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, opening] {
        watcher->deleteLater();
        if (!m_open || m_opening != opening) return;
        const auto result = watcher->future().resultCount() > 0 ? watcher->result() : std::expected<QList<QUrl>, ContextService::ContextError>{};
        const QList<QUrl> files = result ? *result : QList<QUrl>{};
        const RadialRing* shown = m_state.ring();
        const std::optional<RadialRingKind> kind = shown ? std::optional(shown->kind) : std::nullopt;
        const AppSettings& s = m_services.settings.settings();
        Arranged order = arranged(RadialRingBuilder::rings(m_services, files), s.radialStartRing, s.radialContextual,
                                  m_services.media.isPlaying());
        int index = m_state.ringIndex();
        for (int i = 0; i < int(order.rings.size()); ++i)
            if (kind && order.rings[size_t(i)].kind == *kind) {
                index = i;
                break;
            }
        m_state.setRings(std::move(order.rings));
        m_state.setRingIndex(index);
    });
    watcher->setFuture(m_services.toolbar.context.finderSelection());
}

void RadialMenuController::refreshMusic(double delay) {
    const quint64 opening = m_opening;
    after(delay, [this, opening] {
        if (!m_open || m_opening != opening) return;
        const auto& rings = m_state.rings();
        const auto music = std::find_if(rings.begin(), rings.end(), [](const RadialRing& r) { return r.kind == RadialRingKind::music; });
        if (music == rings.end()) return;
        const std::size_t index = std::size_t(music - rings.begin());
        m_services.media.refresh();
        after(kMusicRebuild, [this, opening, index] {
            if (!m_open || m_opening != opening || index >= m_state.rings().size()) return;
            std::vector<RadialRing> rings = m_state.rings();
            rings[index] = RadialRingBuilder::musicRing(m_services);
            m_state.setRings(std::move(rings));
        });
    });
}

}  // namespace velto
