#pragma once

#include "core/permissions/PermissionKind.h"
#include "core/permissions/PermissionStatus.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <optional>

namespace velto {

class AudioOutput;
class CalendarStore;
class CaptureUse;
class DeviceState;
class Notifier;
class TrustProbe;
class Workspace;

// The program's one view of its nine privacy permissions. Linux asks no questions: a permission
// is what the system lets us do right now, so requesting one only reads it again (and, for a few,
// opens the desktop's settings). Reads are short and never prompt. Main thread.
//
//   notifications  granted when a notification server answers, else restricted
//   microphone     granted when the sound server answers, else restricted
//   bluetooth      granted when BlueZ answers, else restricted
//   camera         granted when a camera node may be opened, denied when none may, restricted
//                  without a camera
//   screen, accessibility   from the trust probe: granted or not granted
//   calendar                granted once the desktop's calendar store answers, else not
//                           determined (no per-application permission on Linux)
//   reminders               always granted (the desktop's lists are the user's own)
//   automation              per application
class PermissionsCenter : public QObject {
    Q_OBJECT
public:
    // Each source may be none: the kinds it answers then read as on a system without it (the
    // table above: restricted, not granted or not determined).
    PermissionsCenter(Notifier* notifier, AudioOutput* audio, DeviceState* devices, CaptureUse* capture,
                      TrustProbe* trust, CalendarStore* calendar, Workspace* workspace = nullptr,
                      QObject* parent = nullptr);

    // The last status read per kind; empty at creation.
    const std::map<PermissionKind, PermissionStatus>& statuses() const { return m_statuses; }
    // The stored status; notDetermined for a kind never read. Never reads the system.
    PermissionStatus status(PermissionKind kind) const;
    // Whether the desktop's notification service can be reached at all (a session bus exists).
    bool hasNotificationService() const;

    // Reads the nine kinds in order, storing each as soon as it is read.
    void refreshAll();
    void refresh(PermissionKind kind);
    // Reads the kind again after opening its settings where that is the only way to change it;
    // returns what was read.
    PermissionStatus request(PermissionKind kind);
    // Opens the desktop's settings page for the kind, when the desktop has a settings tool.
    void openSystemSettings(PermissionKind kind) { openSettingsPanel(settingsPanel(kind)); }
    // Opens a panel of the desktop's settings tool by its name ("keyboard"), when there is one
    // (through the workspace; without one nothing opens).
    void openSettingsPanel(const QString& panel);

    // The panel of GNOME's settings tool for a kind.
    static QString settingsPanel(PermissionKind kind);

Q_SIGNALS:
    // After every write of a status.
    void statusesChanged();

private:
    PermissionStatus read(PermissionKind kind);
    void store(PermissionKind kind, const PermissionStatus& status);

    Notifier* m_notifier;
    AudioOutput* m_audio;
    DeviceState* m_devices;
    CaptureUse* m_capture;
    TrustProbe* m_trust;
    CalendarStore* m_calendar;
    Workspace* m_workspace;
    std::map<PermissionKind, PermissionStatus> m_statuses;
};

}  // namespace velto
