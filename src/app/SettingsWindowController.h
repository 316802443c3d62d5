#pragma once

// The one settings window of the process: made the first time it is asked for, then kept. It
// opens on the pane asked for (or where it was left), comes to the front for the launch that
// asked, tells when it was closed (the owner writes the stores) and remembers its frame between
// runs in a state file.
//
//   controller.show(SettingsPane::privacy);   // also when already open on another pane

#include "core/settings/SettingsPane.h"
#include "ui/settings/SettingsWindow.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace velto {

class DesktopPreferences;
class LaunchAtLoginService;
class PermissionsCenter;

class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    // `panes` makes the window's panes; `desktop` gives it its palette (none: light). Each showing
    // reads the permissions and the start with the session again (none: nothing is read).
    // `frameFile`: where the window's frame is kept (empty: nowhere); `makeStateFolder` creates
    // its folder before the first write.
    SettingsWindowController(SettingsPaneMaker& panes, DesktopPreferences* desktop, PermissionsCenter* permissions,
                             LaunchAtLoginService* launchAtLogin, QString frameFile,
                             std::function<bool()> makeStateFolder = {}, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // `selection` goes with the request to the pane, which selects it as it comes on screen.
    void show(std::optional<SettingsPane> pane, const QString& selection = {});
    // The startup id of the launch the next show() answers (a second `velto`).
    void setPendingStartupID(QString id) { m_startupID = std::move(id); }

    // The main menu's commands with their shortcuts, which the window carries.
    void setWindowActions(QList<QAction*> actions);

    SettingsNavigation& navigation() { return m_navigation; }
    SettingsWindow* window() const { return m_window.get(); }

Q_SIGNALS:
    // The user closed the window: the stores are written now, before its frame is kept.
    void closed();

private:
    void create();
    void windowClosed();
    void restoreFrame();
    void saveFrame();

    SettingsPaneMaker& m_panes;
    DesktopPreferences* m_desktop;
    PermissionsCenter* m_permissions;
    LaunchAtLoginService* m_launchAtLogin;
    QString m_frameFile;
    std::function<bool()> m_makeStateFolder;
    SettingsNavigation m_navigation;
    std::unique_ptr<SettingsWindow> m_window;
    QList<QAction*> m_actions;
    QString m_startupID;
};

}  // namespace velto
