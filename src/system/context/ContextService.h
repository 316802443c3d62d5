#pragma once

// The one place that knows which application is in front: its id, name and process, followed as
// the active window changes, with one callback on every change. While a browser is in front, the
// title of its focused window is read every 2 seconds and the web meeting it shows is kept, with the
// browser where a meeting was last seen. Beside that: an installed application's icon, the titles of
// a process's windows, and the address of the front browser's tab. Main thread.
//
// Activating one of this program's own windows leaves the application that was in front before; so
// does a moment without any active window (while the window manager switches).

#include "core/context/FrontApp.h"
#include "core/context/SmartContext.h"
#include "core/context/WebMeeting.h"

#include <QFuture>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>

namespace velto {

class Accessibility;
class AppCatalog;
class Clock;
class ProfileStore;
class WindowList;
struct AppSettings;

class ContextService : public QObject {
    Q_OBJECT
public:
    static constexpr double titlePoll = 2;
    // The tab's address is read off the main thread and given up after this long.
    static constexpr double tabTimeout = 3;

    // The errors the callers show, by their description.
    struct ContextError {
        enum class Kind { unsupported, failed, noSelection };
        Kind kind = Kind::failed;
        QString text;  // the application's name for `unsupported`, the message for `failed`
        QString description() const;
        bool operator==(const ContextError&) const = default;
    };
    struct BrowserTab {
        QUrl url;
        QString title;
        bool operator==(const BrowserTab&) const = default;
    };

    ContextService(WindowList& windows, AppCatalog& apps, Accessibility& accessibility, Clock& clock,
                   QObject* parent = nullptr);
    ~ContextService() override;

    // Takes the application in front now and follows activations; a second call does nothing.
    void start();

    const std::optional<FrontApp>& frontApp() const { return m_frontApp; }
    const std::optional<WebMeeting>& webMeeting() const { return m_webMeeting; }
    // The browser where a meeting was last recognised; never cleared.
    std::optional<qint64> meetingBrowserPID() const { return m_meetingBrowserPID; }
    const std::optional<QString>& meetingBrowserBundleID() const { return m_meetingBrowserBundleID; }

    // The installed application's icon (its entry's icon through the icon theme), kept once found;
    // a null icon when it is not installed or has none.
    QIcon icon(const QString& bundleID);

    // The titles of the process's windows, front to back, as the window manager has them (no
    // accessibility needed).
    QStringList windowTitles(qint64 pid) const;
    // Its active window's title, else its topmost window's; none without a window.
    std::optional<QString> focusedWindowTitle(qint64 pid) const;

    // The address and title of the front browser's tab, read from its web document's accessibility
    // ("DocURL" in Firefox, "URI" in Chromium's family) on the accessibility thread, 3 s at most.
    QFuture<std::expected<BrowserTab, ContextError>> currentTab();
    // No file manager here hands its selection to another program: fails at once. Virtual: a test
    // stands in a file manager.
    virtual QFuture<std::expected<QList<QUrl>, ContextError>> finderSelection();

Q_SIGNALS:
    // After each change of the front application.
    void frontAppChanged();
    void webMeetingChanged();

private:
    void update(bool activation);
    void setFrontApp(std::optional<FrontApp> app);
    void watchMeetingTitle();
    void pollTitle(qint64 pid, const QString& bundleID);

    WindowList& m_windows;
    AppCatalog& m_apps;
    Accessibility& m_accessibility;
    Clock& m_clock;
    bool m_started = false;
    std::optional<FrontApp> m_frontApp;
    std::optional<WebMeeting> m_webMeeting;
    std::optional<qint64> m_meetingBrowserPID;
    std::optional<QString> m_meetingBrowserBundleID;
    quint64 m_titleTimer = 0;
    QHash<QString, QIcon> m_icons;
};

// The toolbar's answer for the application in front now (none when the toolbar is off, nothing is in
// front, or the application is ignored), from the settings, the service and the profiles.
std::optional<SmartContext> currentSmartContext(const AppSettings& settings, const ContextService& context,
                                                const ProfileStore& profiles);

}  // namespace velto
