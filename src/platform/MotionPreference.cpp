#include "platform/MotionPreference.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>

namespace velto::desktop {

namespace {

std::atomic<bool> g_reduced{false};

const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

std::optional<bool> fromPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << gnomeInterface << animationsKey;
    // The portal may be missing or slow to activate; never hold start-up for long.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 800);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    QVariant v = reply.arguments().constFirst();
    // Wrapped once or twice in a variant depending on the portal's version.
    for (int i = 0; i < 2 && v.canConvert<QDBusVariant>(); ++i) v = v.value<QDBusVariant>().variant();
    if (v.typeId() != QMetaType::Bool) return std::nullopt;
    return !v.toBool();
}

std::optional<bool> fromGsettings() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(program, {QStringLiteral("get"), gnomeInterface, animationsKey});
    if (!p.waitForFinished(1000)) {
        p.kill();
        p.waitForFinished(200);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return reducedMotionFromGnomeAnimations(QString::fromUtf8(p.readAllStandardOutput()));
}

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
    std::optional<bool> reduced = fromPortal();
    if (!reduced) reduced = fromGsettings();
    g_reduced.store(reduced.value_or(false));
}

}  // namespace velto::desktop
