#pragma once

#include "core/persistence/JsonCoding.h"

#include <QString>

#include <array>
#include <optional>

namespace velto {

// The privacy permissions the application asks for, with the texts of their rows in the
// privacy pane. Never written to disk; the raw text is the kind's id.
enum class PermissionKind {
    notifications,
    calendar,
    reminders,
    camera,
    microphone,
    screenRecording,
    accessibility,
    automation,
    bluetooth,
};

inline constexpr std::array<PermissionKind, 9> allPermissionKinds{
    PermissionKind::notifications, PermissionKind::calendar,        PermissionKind::reminders,
    PermissionKind::camera,        PermissionKind::microphone,      PermissionKind::screenRecording,
    PermissionKind::accessibility, PermissionKind::automation,      PermissionKind::bluetooth};

template <>
struct json::EnumTable<PermissionKind> {
    static constexpr std::array<std::pair<PermissionKind, std::string_view>, 9> entries{{
        {PermissionKind::notifications, "notifications"},
        {PermissionKind::calendar, "calendar"},
        {PermissionKind::reminders, "reminders"},
        {PermissionKind::camera, "camera"},
        {PermissionKind::microphone, "microphone"},
        {PermissionKind::screenRecording, "screenRecording"},
        {PermissionKind::accessibility, "accessibility"},
        {PermissionKind::automation, "automation"},
        {PermissionKind::bluetooth, "bluetooth"},
    }};
};

// The raw text, which is also the id; building from a text matches exactly (case-sensitive).
QString id(PermissionKind kind);
std::optional<PermissionKind> permissionKind(const QString& rawValue);

QString title(PermissionKind kind);
QString symbol(PermissionKind kind);
QString usedBy(PermissionKind kind);
QString explanation(PermissionKind kind);
// Reminders are not asked for by this version.
bool isUsedInCurrentVersion(PermissionKind kind);

}  // namespace velto
