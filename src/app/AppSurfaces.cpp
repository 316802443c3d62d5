#include "app/AppSurfaces.h"

#include "app/AppServices.h"
#include "core/logging/Log.h"
#include "platform/HotKeyGrabber.h"
#include "ui/radial/RadialActions.h"
#include "ui/search/FloatingSearch.h"

#include <QCoreApplication>
#include <QCursor>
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
    const RadialActions::Sources sources{.desktopControl = *services.desktopControl(),
                                         .activity = services.activity(),
                                         .keyMap = *services.keyMap(),
                                         .windows = services.windows(),
                                         .apps = services.apps(),
                                         .keyTap = *services.keyTap(),
                                         .pointer = *services.pointerMonitor(),
                                         .screens = services.screens(),
                                         .desktop = services.desktop(),
                                         .clock = services.clock(),
                                         .grabber = services.grabber(),
                                         .ownPid = QCoreApplication::applicationPid()};
    AppServices* s = &services;
    auto radial = std::make_unique<RadialActions>(sources, [s](SystemItems& system, AppsRing& apps) {
        return RadialServices{.files = {s->jobs(), s->activity(), s->commands(), s->clock(), s->textRecognizer()},
                              .toolbar = s->toolbarServices(),
                              .settings = s->settings(),
                              .clipboard = s->clipboard(),
                              .clipboardMonitor = s->clipboardMonitor(),
                              .media = s->media(),
                              .audio = s->audio(),
                              .share = s->share(),
                              .system = system,
                              .apps = apps,
                              .pointer = [] { return QCursor::pos(); }};
    });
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
    auto search =
        std::make_unique<FloatingSearch>(services.searchSources(), services.clock(), QDir::homePath(), services.grabber());
    QPointer<FloatingSearch> weak(search.get());
    HotKeyGrabber* grabber = &services.hotKeyGrabber();
    // Opened by the hot key, the window asks for the keyboard with the press's time.
    services.commands().bindSearch([weak, grabber] {
        if (weak) weak->open(grabber->pressTime());
    });
    return search;
}

}  // namespace velto
