#pragma once

// The window the open radial menu is drawn in: 780 × 780 points centred on the menu, without a
// frame, above every window, never focused and left alone by the window manager. With a
// compositor it is translucent; without one it is cut to what the dial draws. Only what is drawn
// takes the pointer, so a click beside the dial reaches the window below (and closes the menu
// through the pointer monitor). The dial's glass shows what lies under it, read from the screen
// before the window maps (kit::WindowBackdrop); without a grabber it keeps its dark fill. Main
// thread.

#include "ui/kit/WindowBackdrop.h"
#include "ui/radial/RadialMenuController.h"

#include <QRegion>
#include <QWidget>

#include <optional>

namespace velto {

class Clock;
class ScreenGrabber;
class RadialState;
class RadialView;

class RadialPanel : public QWidget, public RadialPanelHost {
    Q_OBJECT
public:
    // A backdrop read ahead serves an opening at the same place this long after (seconds).
    static constexpr double kBackdropFresh = 1.0;

    // `grabber`: what reads the screen under the dial (none: the dial keeps its dark fill).
    RadialPanel(RadialState& state, const Clock& clock, ScreenGrabber* grabber = nullptr);
    ~RadialPanel() override;

    // `frame` in global coordinates, y up.
    void show(const QRectF& frame) override;
    void hide() override;
    bool owns(const QWindow* window) const override;
    void opening() override;
    // While hidden: the view's pictures for its state; when `imminent` also the window's buffer and
    // the view's frame, written once so that the first frame finds their pages in memory.
    void prepare(bool imminent) override;
    void readBehind(const QRectF& frame) override;

    RadialView& view() const { return *m_view; }
    bool isComposited() const { return m_composited; }

protected:
    bool event(QEvent* event) override;

private:
    void applyShape();
    // What lies under the view's glass with the window's top-left at `origin` (Qt's coordinates).
    std::optional<kit::WindowBackdrop> readAt(QPoint origin) const;
    QPoint originOf(const QRectF& frame) const;
    // Whether Qt hears of the native window's structure (see overlay::muteStructureNotices).
    void mute(bool muted);

    const Clock& m_clock;
    ScreenGrabber* m_grabber;
    // Read ahead while the trigger is held (the view holds it): where the window was to lie, and when.
    struct Ahead {
        QPoint origin;
        double at = 0;
    };
    std::optional<Ahead> m_ahead;
    RadialView* m_view = nullptr;
    bool m_composited = false;
    QPoint m_origin;  // where the window rests; the nudge moves it from there
    QPoint m_nudge;
    bool m_muted = false;  // Qt hears nothing of the nudge's moves
    QRegion m_visible;  // the native window's shape without a compositor
    bool m_visibleSet = false;
    QRegion m_input;  // the native window's input shape
    bool m_inputSet = false;
};

}  // namespace velto
