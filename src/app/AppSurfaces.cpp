#include "app/AppSurfaces.h"

#include "app/AppServices.h"
#include "core/logging/Log.h"
#include "platform/HotKeyGrabber.h"
#include "system/radial/RadialKeyMonitor.h"
#include "ui/radial/AppsRing.h"
#include "ui/radial/RadialActions.h"
#include "ui/radial/SystemItems.h"
#include "ui/radial/SystemToggles.h"
#include "ui/search/FloatingSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace velto {

AppSurfaces::AppSurfaces(AppServices& services)
    : m_radial(makeRadialMenu(services)), m_search(makeFloatingSearch(services)) {}

AppSurfaces::~AppSurfaces() = default;

std::unique_ptr<RadialActions> AppSurfaces::makeRadialMenu(AppServices& services) {
    if (!services.keyTap() || !services.pointerMonitor() || !services.desktopControl() || !services.keyMap()) {
        Log::error(Log::app(), QStringLiteral("Radial Actions: o teclado, o mouse ou os ajustes da área de trabalho não estão disponíveis"));
        return nullptr;
    }
    Clock& clock = services.clock();
    const qint64 ownPid = QCoreApplication::applicationPid();
    m_toggles = std::make_unique<SystemToggles>(*services.desktopControl(), services.activity(), clock);
    m_systemItems = std::make_unique<SystemItems>(*m_toggles, *services.keyMap(), services.windows(), ownPid);
    m_apps = std::make_unique<AppsRing>(services.apps(), services.windows(), ownPid);
    m_radialKeys = std::make_unique<RadialKeyMonitor>(*services.keyTap(), clock);
    RadialServices rings{.files = {services.jobs(), services.activity(), services.commands(), clock,
                                   services.textRecognizer()},
                         .toolbar = services.toolbarServices(),
                         .settings = services.settings(),
                         .clipboard = services.clipboard(),
                         .clipboardMonitor = services.clipboardMonitor(),
                         .media = services.media(),
                         .audio = services.audio(),
                         .share = services.share(),
                         .system = *m_systemItems,
                         .apps = *m_apps};
    auto radial = std::make_unique<RadialActions>(std::move(rings), *m_radialKeys, *services.pointerMonitor(),
                                                  services.screens(), services.desktop(), clock, services.grabber());
    // Held weakly: the notch's button and the command reach the menu while it exists.
    QPointer<RadialActions> weak(radial.get());
    services.commands().bindRadial(
        [weak] {
            if (weak) weak->openClick();
        },
        [weak] {
            if (weak) weak->prepareClick();
        });
    return radial;
}

std::unique_ptr<FloatingSearch> AppSurfaces::makeFloatingSearch(AppServices& services) {
    auto search = std::make_unique<FloatingSearch>(services.searchEngine(), services.settings(), services.workspace(),
                                                   services.fileIndex(), services.clock(), QDir::homePath(),
                                                   services.grabber());
    QPointer<FloatingSearch> weak(search.get());
    HotKeyGrabber* grabber = &services.hotKeyGrabber();
    // Opened by the hot key, the window asks for the keyboard with the press's time.
    services.commands().bindSearch([weak, grabber] {
        if (weak) weak->open(grabber->pressTime());
    });
    return search;
}

}  // namespace velto
