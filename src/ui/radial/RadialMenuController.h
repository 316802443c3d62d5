#pragma once

// The life of one radial menu: opened at the pointer by the held trigger (hold mode) or by a
// command (click mode), the selection kept under the pointer, the selected action fired on the
// trigger's release or a click, rings switched by the wheel, closed by Escape, another key or a
// click elsewhere. Every delay runs on the injected clock. Main thread.
//
//   RadialMenuController menu(services, keys, pointer, screens, desktop, panel, clock);
//   menu.applySettings();                    // starts the key monitor when the menu is enabled
//   commands.bindRadial([&menu] { menu.open(RadialState::Mode::click); });

#include "core/support/Clock.h"
#include "system/radial/RadialKeyMonitor.h"
#include "ui/radial/RadialServices.h"
#include "ui/radial/RadialState.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

class QWindow;

namespace velto {

class DesktopPreferences;
class PointerMonitor;
class ScreenList;
struct PointerEvent;

// The window that shows the open menu, never focused and above every other window.
class RadialPanelHost {
public:
    virtual ~RadialPanelHost() = default;
    // Moves the window to `frame` (its centre is the menu's) and puts it in front.
    virtual void show(const QRectF& frame) = 0;
    virtual void hide() = 0;
    // Whether a press landed on the panel.
    virtual bool owns(const QWindow* window) const = 0;
    // The menu is about to open (the hold delay has ended): its first frame is timed from here.
    virtual void opening() {}
    // The hidden panel draws ahead what an opening of the state as it is now shows first;
    // `imminent` (the trigger is held) also readies the window's buffers, held from then on.
    virtual void prepare(bool imminent) { (void)imminent; }
    // An opening at `frame` is about to come: what lies under it is read now, ahead of the hold
    // delay's end, for the dial's glass.
    virtual void readBehind(const QRectF& frame) { (void)frame; }
};

class RadialMenuController : public QObject {
    Q_OBJECT
public:
    static constexpr double kPanelSide = 780;
    static constexpr double kExtent = 236;  // at the regular size
    static constexpr double kCloseAfterFire = 0.11;
    static constexpr double kCloseAfterFireReduced = 0.02;
    static constexpr double kActionAfterClose = 0.05;
    static constexpr double kOrderOut = 0.16;
    static constexpr double kFlash = 0.25;
    static constexpr double kMusicRefresh = 0.45;
    static constexpr double kMusicRebuild = 0.3;
    static constexpr double kWheelInterval = 0.12;
    static constexpr double kSwipe = 12;
    static constexpr double kTurn = 70;
    static constexpr double kRetry = 5;
    // After start-up, and after a settings change, the start ring is drawn ahead this much later.
    static constexpr double kPrepareDelay = 1.0;
    // A prepare due while a button is held waits, looking again this often, and runs once the
    // buttons have been up this long.
    static constexpr double kButtonRecheck = 0.1;
    static constexpr double kAfterRelease = 0.3;

    RadialMenuController(RadialServices services, RadialKeyMonitor& keys, PointerMonitor& pointer,
                         ScreenList& screens, DesktopPreferences& desktop, RadialPanelHost& panel, Clock& clock,
                         QObject* parent = nullptr);
    ~RadialMenuController() override;

    RadialState& state() { return m_state; }
    const RadialState& state() const { return m_state; }
    bool isOpen() const { return m_open; }
    // The menu's centre in global coordinates (y up).
    QPointF center() const { return m_center; }

    // At `at`, or at the pointer. A hold open does nothing while the menu is disabled.
    void open(RadialState::Mode mode, std::optional<QPointF> at = std::nullopt);
    void close(bool animated);
    // Sets the state up as the next opening will and has the hidden panel draw it ahead, so that
    // the opening's first frame only copies pictures. Does nothing while the panel is shown.
    void prepare(bool imminent = false);
    // The pointer rests on a button that opens the menu in click mode, which no key going down
    // announces: prepares as the held trigger does, the window's buffers too, once until the next
    // opening or settings change. Not while a button is held: a drag passing over the button, maybe
    // to a drop on the notch, is taken first, as the prepare holds the main thread.
    void prepareForClick();
    // The trigger and the hold delay into the key monitor, started while the menu is enabled.
    void applySettings();

    // The ring order: the rings' kinds arranged around the start ring, the first ring of each kind.
    struct Arranged {
        std::vector<RadialRing> rings;
        int start = 0;
    };
    static Arranged arranged(std::vector<RadialRing> rings, RadialRingKind start, bool contextual, bool musicPlaying);

Q_SIGNALS:
    // Before the open menu takes Escape and the wheel from the desktop, and after it gave them back.
    void openChanged(bool open);

private:
    void commit();
    void scroll(const RadialKeyMonitor::ScrollInput& input);
    void switchRing(int step);
    void updateSelection(QPointF point);
    // The selection follows the last move not yet taken.
    void takeMove();
    void pointerEvent(const PointerEvent& event);
    void loadFinderSelection();
    void refreshMusic(double after);
    void after(double seconds, std::function<void()> action);
    void armRetry();
    void schedulePrepare();
    void prepare(bool imminent, const QString& why);  // `why` ends the debug log's line
    void prepareWhenButtonsUp(bool heldBefore);
    // The state as an opening shows it first, `finder` when the file manager is in front.
    void present(RadialState::Mode mode, bool finder);
    QPointF pointer() const;
    // Where the panel of a menu opened at `point` lies (global, y up), and its centre.
    QRectF frameAt(QPointF point, QPointF* centre = nullptr) const;

    RadialServices m_services;
    RadialKeyMonitor& m_keys;
    PointerMonitor& m_pointer;
    ScreenList& m_screens;
    DesktopPreferences& m_desktop;
    RadialPanelHost& m_panel;
    Clock& m_clock;
    RadialState m_state;

    QPointF m_center;
    double m_swipe = 0;
    std::optional<double> m_lastSwitch;  // on the clock's elapsed time
    bool m_gestureSwitched = false;
    bool m_open = false;
    bool m_shown = false;  // the panel is on screen (also while it fades out after a close)
    bool m_preparePending = false;
    bool m_clickPrepared = false;
    bool m_pressInPanel = false;
    std::optional<QPointF> m_movedTo;  // the last move, until its frame takes it
    bool m_moveQueued = false;
    quint64 m_opening = 0;  // counts the opens, so that a late step knows its menu
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Clock::TimerId m_retry = 0;
    QUuid m_observer;
};

}  // namespace velto
