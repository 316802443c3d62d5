#include "platform/linux/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QUrl>
#include <QStandardPaths>

namespace velto::desktop {

QVariant unwrapPortalValue(QVariant value) {
    for (int i = 0; i < 2 && value.canConvert<QDBusVariant>(); ++i) value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<QVariant> readPortalSetting(const QString& group, const QString& key) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << group << key;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 800);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return unwrapPortalValue(reply.arguments().constFirst());
}

std::optional<QString> gnomeInterfaceSetting(const QString& key) {
    return gnomeSetting(QStringLiteral("org.gnome.desktop.interface"), key);
}

std::optional<QString> pictureFromGnomeUri(const QString& output) {
    QString v = output.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\''))) v = v.mid(1, v.size() - 2);
    if (v.isEmpty()) return std::nullopt;
    const QUrl url(v);
    QString path;
    if (url.isLocalFile()) path = url.toLocalFile();
    else if (url.scheme().isEmpty() && v.startsWith(QLatin1Char('/'))) path = v;
    if (path.isEmpty() || path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) return std::nullopt;
    return path;
}

std::optional<QString> gnomeSetting(const QString& schema, const QString& key) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(program, {QStringLiteral("get"), schema, key});
    if (!p.waitForFinished(1000)) {
        p.kill();
        p.waitForFinished(200);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

std::optional<ColorScheme> schemeFromPortalValue(uint value) {
    if (value == 1) return ColorScheme::dark;
    if (value == 2) return ColorScheme::light;
    return std::nullopt;
}

std::optional<ColorScheme> schemeFromGnomeColorScheme(const QString& output) {
    const QString v = output.trimmed().remove(QLatin1Char('\''));
    if (v == QLatin1String("prefer-dark")) return ColorScheme::dark;
    if (v == QLatin1String("prefer-light")) return ColorScheme::light;
    return std::nullopt;  // "default" states no preference
}

std::optional<ColorScheme> schemeFromGtkThemeName(const QString& output) {
    const QString v = output.trimmed().remove(QLatin1Char('\''));
    if (v.isEmpty()) return std::nullopt;
    return v.contains(QLatin1String("dark"), Qt::CaseInsensitive) ? ColorScheme::dark : ColorScheme::light;
}

std::optional<bool> reducedMotionFromGnomeAnimations(const QString& output) {
    const QString v = output.trimmed();
    if (v == QLatin1String("false")) return true;
    if (v == QLatin1String("true")) return false;
    return std::nullopt;
}

bool openGnomeSettings(const QString& panel) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    return !tool.isEmpty() && QProcess::startDetached(tool, {panel});
}

}  // namespace velto::desktop
