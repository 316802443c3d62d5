#include "system/AppUpdater.h"

#include "core/activity/ActivityCenter.h"

namespace velto {

AppUpdater::AppUpdater(QObject* parent) : QObject(parent) {}
AppUpdater::~AppUpdater() = default;

bool AppUpdater::isConfigured() { return false; }

void AppUpdater::start(ActivityCenter& activity) {
    if (m_started || !isConfigured()) return;
    m_activity = &activity;
    m_started = true;
}

void AppUpdater::checkForUpdates() { setPendingVersion(std::nullopt); }

void AppUpdater::setPendingVersion(std::optional<QString> version) {
    if (m_pendingVersion == version) return;
    m_pendingVersion = std::move(version);
    Q_EMIT pendingVersionChanged();
}

}  // namespace velto
