#pragma once

// The one settings window of the process: made the first time it is asked for, then kept. It
// opens on the pane asked for (or where it was left), comes to the front for the launch that
// asked, writes the stores when closed and remembers its frame between runs in a state file.
//
//   controller.show(SettingsPane::privacy);   // also when already open on another pane

#include "core/settings/SettingsPane.h"
#include "ui/settings/SettingsSources.h"
#include "ui/settings/SettingsWindow.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QAction;

namespace velto {

class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    // `frameFile`: where the window's frame is kept (empty: nowhere); `makeStateFolder` creates
    // its folder before the first write.
    SettingsWindowController(SettingsSources sources, QString frameFile, std::function<bool()> makeStateFolder = {},
                             QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // `selection` goes with the request to the pane, which selects it as it comes on screen.
    void show(std::optional<SettingsPane> pane, const QString& selection = {});
    // The startup id of the launch the next show() answers (a second `velto`).
    void setPendingStartupID(QString id) { m_startupID = std::move(id); }

    // The main menu's commands with their shortcuts, which the window carries.
    void setWindowActions(QList<QAction*> actions);

    SettingsNavigation& navigation() { return m_navigation; }
    SettingsWindow* window() const { return m_window.get(); }
    // Runs after each close, once the stores are written (tests).
    std::function<void()> afterClose;

private:
    void create();
    void closed();
    void restoreFrame();
    void saveFrame();

    SettingsSources m_sources;
    QString m_frameFile;
    std::function<bool()> m_makeStateFolder;
    SettingsNavigation m_navigation;
    std::unique_ptr<SettingsWindow> m_window;
    QList<QAction*> m_actions;
    QString m_startupID;
};

}  // namespace velto
