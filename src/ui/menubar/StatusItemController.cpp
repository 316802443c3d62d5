#include "ui/menubar/StatusItemController.h"

#include "core/logging/Log.h"
#include "core/settings/SettingsStore.h"
#include "platform/DesktopPreferences.h"
#include "system/AppUpdater.h"
#include "system/capture/CaptureActions.h"
#include "system/hotkeys/HotKeyController.h"
#include "ui/kit/Brand.h"
#include "ui/kit/SymbolCatalog.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/support/AppCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

namespace velto {

namespace {

// The notch glyph, drawn in the colour of text on the desktop's panels.
QIcon notchIcon(ColorScheme desktop) {
    const QColor ink = desktop == ColorScheme::dark ? Qt::white : Qt::black;
    QIcon icon;
    for (const double ratio : {1.0, 2.0}) {
        QImage glyph = kit::Brand::notchSymbol(18, ratio);
        QPainter painter(&glyph);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(glyph.rect(), ink);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(glyph));
    }
    return icon;
}

// A menu entry's symbol, drawn in the menu's text colour.
QIcon symbolIcon(const QString& name, const QColor& ink) {
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    kit::drawSymbol(painter, QRectF(0, 0, 16, 16), name, 12, ink);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

StatusItemController::StatusItemController(SettingsStore& settings, HotKeyController& hotKeys, AppUpdater& updater,
                                           AppCommands& commands, DesktopPreferences& desktop,
                                           NotchCoordinator* coordinator, CaptureActions& captures, QObject* parent)
    : QObject(parent), m_hotKeys(hotKeys), m_updater(updater), m_commands(commands), m_desktop(desktop),
      m_coordinator(coordinator), m_captures(captures) {
    apply(settings.settings().showMenuBarIcon);
    QPointer<StatusItemController> self(this);
    settings.observe([self](const AppSettings& before, const AppSettings& after) {
        if (self && before.showMenuBarIcon != after.showMenuBarIcon) self->apply(after.showMenuBarIcon);
    });
}

StatusItemController::~StatusItemController() { apply(false); }

QMenu* StatusItemController::menu() const { return m_menu; }

void StatusItemController::apply(bool visible) {
    if (visible && !m_item) {
        static bool reported = false;
        if (!QSystemTrayIcon::isSystemTrayAvailable() && !reported) {
            reported = true;
            Log::info(Log::app(), QStringLiteral("Área de status indisponível: o ícone do Velto Deck não aparece"));
        }
        m_item = new QSystemTrayIcon(this);
        m_item->setIcon(notchIcon(m_desktop.colorScheme()));
        m_item->setToolTip(kit::Brand::displayName());
        m_menu = new QMenu();
        connect(m_menu, &QMenu::aboutToShow, this, &StatusItemController::menuNeedsUpdate);
        m_item->setContextMenu(m_menu);
        // A click opens the same menu as the context click. A StatusNotifierItem host keeps the
        // icon's place to itself (the geometry is empty): the menu then opens at the pointer.
        connect(m_item, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::Trigger || !m_menu || !m_item) return;
            const QRect place = m_item->geometry();
            m_menu->popup(place.isValid() && !place.isEmpty() ? place.center() : QCursor::pos());
        });
        m_item->show();
    } else if (!visible && m_item) {
        m_item->hide();
        delete m_item;
        delete m_menu;
        m_item = nullptr;
        m_menu = nullptr;
    }
}

StatusMenuState StatusItemController::currentState() const {
    StatusMenuState state;
    state.updaterStarted = m_updater.isAvailable();
    state.pendingVersion = m_updater.pendingVersion();
    state.panelShortcut = m_hotKeys.displayString(HotKeyAction::toggle);
    state.searchShortcut = m_hotKeys.displayString(HotKeyAction::search);
    state.userHidden = m_coordinator && m_coordinator->isUserHidden();
    if (const ScreenRecorder* recorder = m_captures.recorder(); recorder && recorder->isRecording()) {
        state.recording = true;
        state.paused = recorder->isPaused();
    }
    return state;
}

void StatusItemController::menuNeedsUpdate() {
    if (!m_menu) return;
    m_menu->clear();
    for (const StatusMenuEntry& entry : statusMenuEntries(currentState())) {
        if (entry.isSeparator()) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(entry.title);
        if (!entry.symbol.isEmpty()) action->setIcon(symbolIcon(entry.symbol, m_menu->palette().color(QPalette::Text)));
        action->setShortcut(entry.key);
        const StatusMenuAction what = *entry.action;
        connect(action, &QAction::triggered, this, [this, what] { perform(what); });
    }
}

void StatusItemController::perform(StatusMenuAction action) {
    switch (action) {
    case StatusMenuAction::openPanel:
        if (m_coordinator) m_coordinator->open();
        break;
    case StatusMenuAction::toggleHidden:
        if (m_coordinator) {
            m_coordinator->writeUserHidden(!m_coordinator->isUserHidden());
            m_coordinator->applyVisibility();
        }
        break;
    case StatusMenuAction::stopRecording: m_captures.stopRecording(); break;
    case StatusMenuAction::togglePause: m_captures.togglePauseRecording(); break;
    // The menu closes by itself: nothing to dismiss.
    case StatusMenuAction::captureRegion: m_captures.screenshot(ScreenshotMode::region, {}); break;
    case StatusMenuAction::captureWindow: m_captures.screenshot(ScreenshotMode::window, {}); break;
    case StatusMenuAction::captureScreen: m_captures.screenshot(ScreenshotMode::screen, {}); break;
    case StatusMenuAction::openSearch:
        m_commands.openSearch();
        break;
    case StatusMenuAction::openSettings:
        m_commands.openSettings(std::nullopt);
        break;
    case StatusMenuAction::checkForUpdates: m_updater.checkForUpdates(); break;
    case StatusMenuAction::quit: QCoreApplication::quit(); break;
    }
}

}  // namespace velto
