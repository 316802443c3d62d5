#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace velto {

// One top-level window of some application, as the window manager lists it.
struct WindowInfo {
    enum class Type { normal, dialog, utility, dock, desktop, other };

    quint32 id = 0;       // the client window
    QRect bounds;         // the client area in window-system pixels, root coordinates (y down)
    QMargins frame;       // the window manager's decorations around it (_NET_FRAME_EXTENTS)
    qint64 pid = 0;       // the owner's process id; 0 when the window does not say
    QString wmClass;      // WM_CLASS class, the application id when there is no desktop file
    QString wmInstance;   // WM_CLASS instance
    // The desktop-file id the window names itself by (_GTK_APPLICATION_ID, else
    // _KDE_NET_WM_DESKTOP_FILE, without ".desktop"); empty when it names none.
    QString applicationID;
    QString title;
    Type type = Type::normal;
    bool isViewable = false;    // shown now: mapped, not minimised, on the current desktop
    bool isFullscreen = false;  // the window asked the window manager for full screen
    bool isHidden = false;      // minimised

    // The window as it shows on screen: the client area with its decorations.
    QRect frameBounds() const { return bounds.marginsAdded(frame); }

    bool operator==(const WindowInfo&) const = default;
};

// The window manager's list of application windows. Main thread.
class WindowList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False without a window manager that publishes its client list (or without X11).
    virtual bool isAvailable() const = 0;
    // Front to back: the topmost window first. Empty when unavailable.
    virtual std::vector<WindowInfo> windows() const = 0;
    virtual std::optional<quint32> activeWindow() const = 0;
    // One window as windows() describes it; none when it is not an application window.
    virtual std::optional<WindowInfo> window(quint32 id) const {
        for (WindowInfo& info : windows())
            if (info.id == id) return std::move(info);
        return std::nullopt;
    }
    // Asks the window manager to activate the window, as a pager or task list does; the manager may
    // decline. False when the request could not be sent.
    virtual bool requestActivation(quint32 id) = 0;
    // Asks the window manager to minimise a window (ICCCM WM_CHANGE_STATE to iconic); false when
    // the request could not be sent.
    virtual bool requestIconify(quint32 id) = 0;
    // Asks the window manager to close the window, as its close button does; the application may
    // ask the user first. False when the request could not be sent.
    virtual bool requestClose(quint32 id) = 0;

Q_SIGNALS:
    // Another window became the active one (an application was activated).
    void activeWindowChanged();
    // The current desktop (workspace) changed.
    void desktopChanged();
    // A window changed its state: entered or left full screen, was maximised or minimised. A
    // window going full screen stays on its desktop here and need not be activated anew.
    void windowStateChanged(quint32 window);
};

}  // namespace velto
