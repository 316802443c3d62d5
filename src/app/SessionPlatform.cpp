#include "app/SessionPlatform.h"

#include "core/logging/Log.h"

#include <QFileInfo>
#include <QLibraryInfo>

namespace velto {

SessionPlatform SessionPlatform::choose(const std::function<QByteArray(const char*)>& variable, bool hasXcb) {
    const bool wayland = !variable("WAYLAND_DISPLAY").isEmpty() || variable("XDG_SESSION_TYPE") == "wayland";
    if (!wayland) return {};
    if (const QByteArray chosen = variable("QT_QPA_PLATFORM"); !chosen.isEmpty())
        return {{}, QStringLiteral("Sessão Wayland: a plataforma de QT_QPA_PLATFORM (%1) é mantida")
                        .arg(QString::fromLocal8Bit(chosen))};
    if (!hasXcb)
        return {{}, QStringLiteral("Sessão Wayland sem o plug-in xcb do Qt: o notch e os atalhos globais não funcionam")};
    // Without XWayland the xcb plug-in cannot start at all.
    if (variable("DISPLAY").isEmpty())
        return {{}, QStringLiteral("Sessão Wayland sem X11 (XWayland): o notch e os atalhos globais não funcionam")};
    return {"xcb", QStringLiteral("Sessão Wayland: usando X11 (XWayland), plataforma xcb")};
}

bool SessionPlatform::xcbPluginInstalled() {
    QStringList folders;
    if (const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty()) folders << own;
    // Where Qt looks before the application object exists (and without reading it into a cache).
    for (const QString& path : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (QFileInfo(folder + QStringLiteral("/libqxcb.so")).isFile()) return true;
    return false;
}

void SessionPlatform::apply() {
    const SessionPlatform chosen = choose([](const char* name) { return qgetenv(name); }, xcbPluginInstalled());
    if (!chosen.platform.isEmpty()) qputenv("QT_QPA_PLATFORM", chosen.platform);
    if (!chosen.note.isEmpty()) Log::info(Log::app(), chosen.note);
}

}  // namespace velto
