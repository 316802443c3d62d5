#include "platform/MotionPreference.h"

#include "platform/DesktopSettings.h"

#include <atomic>

namespace velto::desktop {

namespace {

std::atomic<bool> g_reduced{false};

}  // namespace

std::optional<bool> reducedMotionFromGnomeAnimations(const QString& output) {
    const QString v = output.trimmed();
    if (v == QLatin1String("false")) return true;
    if (v == QLatin1String("true")) return false;
    return std::nullopt;
}

bool prefersReducedMotion() { return g_reduced.load(); }

void setPrefersReducedMotion(bool reduced) { g_reduced.store(reduced); }

void loadMotionPreference() {
    const QString animations = QStringLiteral("enable-animations");
    std::optional<bool> reduced;
    if (const auto value = readPortalSetting(QStringLiteral("org.gnome.desktop.interface"), animations);
        value && value->typeId() == QMetaType::Bool)
        reduced = !value->toBool();
    if (!reduced) {
        if (const auto output = gnomeInterfaceSetting(animations)) reduced = reducedMotionFromGnomeAnimations(*output);
    }
    g_reduced.store(reduced.value_or(false));
}

}  // namespace velto::desktop
