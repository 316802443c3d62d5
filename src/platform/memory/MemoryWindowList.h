#pragma once

#include "platform/WindowList.h"

namespace velto {

// A window list set by a test or a probe; activation, desktop and state changes are announced
// by hand.
class MemoryWindowList final : public WindowList {
    Q_OBJECT
public:
    using WindowList::WindowList;

    bool isAvailable() const override { return true; }
    std::vector<WindowInfo> windows() const override {
        ++m_reads;
        return m_windows;
    }
    std::optional<quint32> activeWindow() const override { return m_active; }
    // One window, without counting as a read of the list.
    std::optional<WindowInfo> window(quint32 id) const override {
        for (const WindowInfo& info : m_windows)
            if (info.id == id) return info;
        return std::nullopt;
    }

    void setWindows(std::vector<WindowInfo> windows) { m_windows = std::move(windows); }
    void activate(std::optional<quint32> window) {
        m_active = window;
        Q_EMIT activeWindowChanged();
    }
    // A request is granted (the window becomes active) unless the test declines requests.
    bool requestActivation(quint32 id) override {
        requests.push_back(id);
        if (grantsActivation) activate(id);
        return true;
    }
    bool requestIconify(quint32 id) override {
        iconified.push_back(id);
        for (WindowInfo& w : m_windows)
            if (w.id == id) w.isHidden = true;
        return true;
    }
    std::vector<quint32> requests;
    std::vector<quint32> iconified;
    bool grantsActivation = true;
    // A closed window leaves the list at once.
    bool requestClose(quint32 id) override {
        std::erase_if(m_windows, [id](const WindowInfo& w) { return w.id == id; });
        if (m_active == id) activate(std::nullopt);
        return true;
    }
    void switchDesktop() { Q_EMIT desktopChanged(); }
    void changeWindowState(quint32 window = 0) { Q_EMIT windowStateChanged(window); }
    // How many times the list was read.
    int reads() const { return m_reads; }

private:
    std::vector<WindowInfo> m_windows;
    std::optional<quint32> m_active;
    mutable int m_reads = 0;
};

}  // namespace velto
