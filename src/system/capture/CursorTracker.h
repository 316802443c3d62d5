#pragma once

#include "core/studio/CursorTrack.h"

#include <QObject>
#include <QRectF>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace velto {

class KeyMonitor;
class PointerMonitor;
struct KeyEvent;
struct PointerEvent;

// Whether one of this program's windows has the keyboard now: keys typed there are our own.
class KeyboardFocus {
public:
    virtual ~KeyboardFocus() = default;
    virtual bool isOurs() const = 0;
};

// This process's answer: one of its windows is focused. Main thread.
class ApplicationFocus final : public KeyboardFocus {
public:
    bool isOurs() const override;
};

// Beside a studio-mode recording: the pointer's path sampled 60 times a second, left and right
// clicks, and (when asked) shortcuts, on the recording's own time line. Positions are normalised
// to the recorded area (global points, y up) with y from its top. Nothing is recorded while
// `recorded` answers none (paused), and nothing that happens in our own windows. Main thread.
class CursorTracker : public QObject {
    Q_OBJECT
public:
    // The monitors are shared with other parts, which start and stop them on their own; keys
    // typed while `focus` says ours are left out.
    CursorTracker(QRectF area, bool recordKeys, std::function<std::optional<double>()> recorded,
                  PointerMonitor& pointer, KeyMonitor& keys, const KeyboardFocus& focus, QObject* parent = nullptr);
    ~CursorTracker() override;

    static constexpr double kStillMove = 0.0005;
    static constexpr double kStillSeconds = 0.5;
    static constexpr double kClickMargin = 0.02;

    // Starts the timer and the monitors and takes a first sample.
    void start();
    // Stops them and returns the track; later calls return the same track.
    CursorTrack stop();
    const CursorTrack& track() const { return m_track; }

    // One tick of the timer.
    void sample();
    void pointerEvent(const PointerEvent& event);
    void keyEvent(const KeyEvent& event);

    // The badge for a key pressed with these modifiers ("⌃⌥←", "⌘C"); none for plain typing
    // (neither Ctrl, Alt nor Super held) or a key with no name. Pure.
    static std::optional<QString> keyLabel(quint32 keysym, bool control, bool alt, bool shift, bool super);

private:
    std::optional<QPointF> normalised() const;

    QRectF m_area;
    bool m_recordKeys;
    std::function<std::optional<double>()> m_recorded;
    PointerMonitor& m_pointer;
    KeyMonitor& m_keys;
    const KeyboardFocus& m_focus;
    QTimer m_timer;
    CursorTrack m_track;
    bool m_running = false;
    bool m_control[2] = {false, false};
    bool m_alt[2] = {false, false};
    bool m_shift[2] = {false, false};
    bool m_super[2] = {false, false};
};

// What a studio recording's cursor track is read from: the shared monitors and our own focus.
class CursorTracking {
public:
    CursorTracking(PointerMonitor& pointer, KeyMonitor& keys, const KeyboardFocus& focus)
        : m_pointer(pointer), m_keys(keys), m_focus(focus) {}

    // A tracker of `area` (global points); `recorded` answers the recorded time, none while paused.
    std::unique_ptr<CursorTracker> track(QRectF area, bool recordKeys,
                                         std::function<std::optional<double>()> recorded) const {
        return std::make_unique<CursorTracker>(area, recordKeys, std::move(recorded), m_pointer, m_keys, m_focus);
    }

private:
    PointerMonitor& m_pointer;
    KeyMonitor& m_keys;
    const KeyboardFocus& m_focus;
};

}  // namespace velto
