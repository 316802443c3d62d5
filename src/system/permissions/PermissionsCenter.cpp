#include "system/permissions/PermissionsCenter.h"

#include "core/logging/Log.h"
#include "platform/AudioOutput.h"
#include "platform/CalendarStore.h"
#include "platform/CaptureUse.h"
#include "platform/DeviceState.h"
#include "platform/Notifier.h"
#include "platform/TrustProbe.h"
#include "platform/Workspace.h"


namespace velto {

PermissionsCenter::PermissionsCenter(Notifier* notifier, AudioOutput* audio, DeviceState* devices, CaptureUse* capture,
                                     TrustProbe* trust, CalendarStore* calendar, Workspace* workspace,
                                     QObject* parent)
    : QObject(parent), m_notifier(notifier), m_audio(audio), m_devices(devices), m_capture(capture), m_trust(trust),
      m_calendar(calendar), m_workspace(workspace) {}

PermissionStatus PermissionsCenter::status(PermissionKind kind) const {
    const auto found = m_statuses.find(kind);
    return found == m_statuses.end() ? PermissionStatus::notDetermined() : found->second;
}

bool PermissionsCenter::hasNotificationService() const {
    return m_notifier && m_notifier->isAvailable();
}

void PermissionsCenter::refreshAll() {
    for (PermissionKind kind : allPermissionKinds) refresh(kind);
}

void PermissionsCenter::refresh(PermissionKind kind) { store(kind, read(kind)); }

PermissionStatus PermissionsCenter::request(PermissionKind kind) {
    Log::info(Log::permissions(), QStringLiteral("Solicitando permissão: %1").arg(id(kind)));
    switch (kind) {
    case PermissionKind::screenRecording:
        if (!read(kind).isGranted()) openSystemSettings(kind);
        break;
    case PermissionKind::automation:
    case PermissionKind::bluetooth: openSystemSettings(kind); break;
    default: break;  // nothing to ask: the answer is what the system allows now
    }
    const PermissionStatus now = read(kind);
    store(kind, now);
    return now;
}

QString PermissionsCenter::settingsPanel(PermissionKind kind) {
    switch (kind) {
    case PermissionKind::notifications: return QStringLiteral("notifications");
    case PermissionKind::calendar:
    case PermissionKind::reminders: return QStringLiteral("online-accounts");
    case PermissionKind::camera: return QStringLiteral("camera");
    case PermissionKind::microphone: return QStringLiteral("microphone");
    case PermissionKind::screenRecording:
    case PermissionKind::automation: return QStringLiteral("applications");
    case PermissionKind::accessibility: return QStringLiteral("universal-access");
    case PermissionKind::bluetooth: return QStringLiteral("bluetooth");
    }
    return {};
}

void PermissionsCenter::openSettingsPanel(const QString& panel) {
    if (m_workspace) m_workspace->openSettings(panel);
}

PermissionStatus PermissionsCenter::read(PermissionKind kind) {
    auto answered = [](bool yes) { return yes ? PermissionStatus::granted() : PermissionStatus::restricted(); };
    auto trusted = [](bool yes) { return yes ? PermissionStatus::granted() : PermissionStatus::notGranted(); };
    switch (kind) {
    case PermissionKind::notifications:
        if (!hasNotificationService()) return PermissionStatus::restricted();
        return answered(m_notifier->serverAnswers());
    case PermissionKind::calendar:
        return m_calendar ? m_calendar->access() : PermissionStatus::notDetermined();
    case PermissionKind::reminders: return PermissionStatus::granted();
    case PermissionKind::camera: {
        if (!m_capture) return PermissionStatus::restricted();
        switch (m_capture->cameraAccess()) {
        case CaptureUse::CameraAccess::granted: return PermissionStatus::granted();
        case CaptureUse::CameraAccess::denied: return PermissionStatus::denied();
        case CaptureUse::CameraAccess::none: return PermissionStatus::restricted();
        }
        return PermissionStatus::restricted();
    }
    case PermissionKind::microphone: return answered(m_audio && m_audio->serverAnswers());
    case PermissionKind::screenRecording: return trusted(m_trust && m_trust->check().screen);
    case PermissionKind::accessibility: return trusted(m_trust && m_trust->check().accessibility);
    case PermissionKind::automation: return PermissionStatus::perApp();
    case PermissionKind::bluetooth: return answered(m_devices && m_devices->isBluetoothAvailable());
    }
    return PermissionStatus::notDetermined();
}

void PermissionsCenter::store(PermissionKind kind, const PermissionStatus& status) {
    m_statuses.insert_or_assign(kind, status);
    Q_EMIT statusesChanged();
}

}  // namespace velto
