// XdgAppCatalog::launch, apart because it is the one file of the catalogue that talks to GIO (its
// flags stay on this file).
#include "platform/linux/XdgAppCatalog.h"

#include <gio/gdesktopappinfo.h>

namespace velto {

std::expected<void, QString> XdgAppCatalog::launch(const QString& id) {
    const std::optional<AppEntry> entry = application(id);
    if (!entry) return std::unexpected(QStringLiteral("O aplicativo não está instalado."));
    // GIO reads the entry's Exec line into an argument list and starts it without a shell.
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry->path.toUtf8().constData());
    if (!info) return std::unexpected(QStringLiteral("A entrada do aplicativo não pode ser lida."));
    GError* error = nullptr;
    const gboolean started = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    g_object_unref(info);
    if (!started) {
        const QString reason = error ? QString::fromUtf8(error->message) : QStringLiteral("O aplicativo não abriu.");
        if (error) g_error_free(error);
        return std::unexpected(reason);
    }
    return {};
}

}  // namespace velto
