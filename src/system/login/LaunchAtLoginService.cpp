#include "system/login/LaunchAtLoginService.h"

#include "core/logging/Log.h"

namespace velto {

LaunchAtLoginService::LaunchAtLoginService(LoginItem& item, QObject* parent) : QObject(parent), m_item(item) {
    m_status = m_item.status();
}

void LaunchAtLoginService::refresh() { setStatus(m_item.status()); }

void LaunchAtLoginService::setEnabled(bool enabled) {
    setLastError(std::nullopt);
    const auto changed = enabled ? m_item.registerItem() : m_item.unregisterItem();
    if (!changed) {
        setLastError(changed.error());
        Log::error(Log::app(), QStringLiteral("Falha ao alterar início automático: %1").arg(changed.error()));
    }
    // The switch shows what the system really holds, whatever happened.
    refresh();
}

void LaunchAtLoginService::openLoginItemsSettings() { m_item.openSettings(); }

void LaunchAtLoginService::setStatus(LoginItemStatus status) {
    if (status == m_status) return;
    m_status = status;
    Q_EMIT statusChanged();
}

void LaunchAtLoginService::setLastError(std::optional<QString> error) {
    if (error == m_lastError) return;
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

}  // namespace velto
