#include "app/SettingsWindowController.h"

#include "core/logging/Log.h"
#include "core/persistence/AtomicFile.h"
#include "core/persistence/DataFileReader.h"
#include "platform/WindowActivation.h"
#include "system/login/LaunchAtLoginService.h"
#include "system/permissions/PermissionsCenter.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace velto {

SettingsWindowController::SettingsWindowController(SettingsPaneMaker& panes, DesktopPreferences* desktop,
                                                   PermissionsCenter* permissions, LaunchAtLoginService* launchAtLogin,
                                                   QString frameFile, std::function<bool()> makeStateFolder,
                                                   QObject* parent)
    : QObject(parent), m_panes(panes), m_desktop(desktop), m_permissions(permissions), m_launchAtLogin(launchAtLogin),
      m_frameFile(std::move(frameFile)), m_makeStateFolder(std::move(makeStateFolder)) {}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::setWindowActions(QList<QAction*> actions) {
    if (m_window)
        for (QAction* action : std::as_const(m_actions)) m_window->removeAction(action);
    m_actions = std::move(actions);
    if (m_window) m_window->addActions(m_actions);
}

void SettingsWindowController::create() {
    m_window = std::make_unique<SettingsWindow>(m_panes, m_navigation, m_desktop);
    m_window->addActions(m_actions);
    connect(m_window.get(), &SettingsWindow::closed, this, &SettingsWindowController::windowClosed);
    restoreFrame();
}

void SettingsWindowController::show(std::optional<SettingsPane> pane, const QString& selection) {
    // Before the pane changes: the pane made for it reads the selection as it shows.
    if (pane && !selection.isEmpty()) m_navigation.setSelection(*pane, selection);
    if (pane) m_navigation.setPane(pane);
    if (!m_window) create();
    const QString startupID = std::exchange(m_startupID, QString());
    m_window->winId();  // the native window exists before it maps, for the launch's id to go on it
    windowactivation::prepare(m_window->windowHandle(), startupID);
    if (m_window->isMinimized()) m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    windowactivation::activate(m_window->windowHandle(), startupID);
    // Reading the permissions may wait on the accessibility bus: the window is up first.
    if (PermissionsCenter* permissions = m_permissions)
        QTimer::singleShot(0, this, [permissions] { permissions->refreshAll(); });
    if (m_launchAtLogin) m_launchAtLogin->refresh();
}

void SettingsWindowController::windowClosed() {
    Q_EMIT closed();
    saveFrame();
}

void SettingsWindowController::restoreFrame() {
    const QRect available = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    bool restored = false;
    if (!m_frameFile.isEmpty()) {
        if (auto bytes = DataFileReader::read(m_frameFile, 4096); bytes && m_window->restoreGeometry(*bytes)) {
            // A frame left on a screen that is gone does not count.
            const QPoint centre = m_window->geometry().center();
            for (QScreen* screen : QGuiApplication::screens())
                if (screen->availableGeometry().contains(centre)) restored = true;
        }
    }
    m_window->setFixedSize(SettingsWindow::fixedSize);
    if (!restored && available.isValid()) {
        QRect frame(QPoint(), SettingsWindow::fixedSize);
        frame.moveCenter(available.center());
        m_window->move(frame.topLeft());
    }
}

void SettingsWindowController::saveFrame() {
    if (m_frameFile.isEmpty() || !m_window) return;
    if (m_makeStateFolder && !m_makeStateFolder()) return;
    if (auto written = AtomicFile::write(m_window->saveGeometry(), m_frameFile, AtomicFile::Access::privateFile); !written)
        Log::error(Log::storage(), QStringLiteral("Não foi possível guardar a posição dos ajustes: %1").arg(written.error().description));
}

}  // namespace velto
