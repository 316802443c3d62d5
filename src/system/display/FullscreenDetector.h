#pragma once

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QObject;

namespace velto {

class Clock;
class ScreenList;
class WindowList;

// Which displays show another application in full screen. The window list is read a few times
// after each desktop switch, activation or change of a window's state and, while anything is full-screen, every 1.5 s.
// Our own windows never count: their activation, the focus handed back from them to the window
// that had it, and changes of their state are not read for (the panel's own opening and closing
// sets them off).
// A display that turns full-screen is reported once two readings in a row agree; one that stops
// being full-screen is reported at once. Main thread.
class FullscreenDetector {
public:
    FullscreenDetector(WindowList& windows, ScreenList& screens, Clock& clock, qint64 ownPid);
    ~FullscreenDetector();
    FullscreenDetector(const FullscreenDetector&) = delete;
    FullscreenDetector& operator=(const FullscreenDetector&) = delete;

    // Called with the new set after each change.
    std::function<void(const std::set<quint32>&)> onChange;

    const std::set<quint32>& fullscreenDisplays() const { return m_fullscreen; }
    // Observes desktop switches, activations and window states, and evaluates once at once.
    void start();
    // Reads the windows again a few times over the next seconds (after a change of screens).
    void scheduleEvaluation();

private:
    void scheduleConfirmation();
    void updateRecheck(bool active);
    void armRecheck();
    void evaluate();
    std::set<quint32> detect() const;
    void activationChanged();
    bool isOwn(quint32 window);

    WindowList& m_windows;
    ScreenList& m_screens;
    Clock& m_clock;
    qint64 m_ownPid;
    std::set<quint32> m_fullscreen;
    std::optional<std::set<quint32>> m_candidate;
    std::vector<quint64> m_pending;
    std::set<quint64> m_confirmations;
    quint64 m_recheck = 0;
    std::map<quint32, bool> m_owners;  // whether a window is ours; an X window keeps its client
    std::optional<quint32> m_lastActive;  // the last active window not ours
    bool m_ownActive = false;
    std::unique_ptr<QObject> m_observers;
};

}  // namespace velto
