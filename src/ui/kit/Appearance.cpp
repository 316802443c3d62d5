#include "ui/kit/Appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleHints>

namespace velto::kit {

namespace {
ColorScheme g_scheme = ColorScheme::dark;

std::optional<ColorScheme> fromQt() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    if (auto* hints = QGuiApplication::styleHints()) {
        switch (hints->colorScheme()) {
        case Qt::ColorScheme::Dark: return ColorScheme::dark;
        case Qt::ColorScheme::Light: return ColorScheme::light;
        default: break;
        }
    }
#endif
    return std::nullopt;
}

uint unwrapPortalValue(QVariant v, bool* ok) {
    // The value arrives wrapped once or twice in a variant depending on the portal's version.
    for (int i = 0; i < 2 && v.canConvert<QDBusVariant>(); ++i) v = v.value<QDBusVariant>().variant();
    return v.toUInt(ok);
}

std::optional<ColorScheme> fromPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // The portal may be missing or slow to activate; never hold start-up for long.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 800);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    bool ok = false;
    const uint value = unwrapPortalValue(reply.arguments().constFirst(), &ok);
    return ok ? schemeFromPortalValue(value) : std::nullopt;
}

std::optional<QString> gsettings(const QString& key) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(program, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"), key});
    if (!p.waitForFinished(1000)) {
        p.kill();
        p.waitForFinished(200);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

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

void loadDesktopAppearance() {
    std::optional<ColorScheme> s = fromQt();
    if (!s) s = fromPortal();
    if (!s) {
        if (auto out = gsettings(QStringLiteral("color-scheme"))) s = schemeFromGnomeColorScheme(*out);
    }
    if (!s) {
        if (auto out = gsettings(QStringLiteral("gtk-theme"))) s = schemeFromGtkThemeName(*out);
    }
    setDesktopColorScheme(s.value_or(ColorScheme::dark));
    static bool watching = false;
    if (!watching) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        watching = bus.isConnected() &&
                   bus.connect(QString(), QStringLiteral("/org/freedesktop/portal/desktop"),
                               QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"), QStringLiteral("ssv"),
                               &DesktopAppearance::shared(),
                               SLOT(portalSettingChanged(QDBusMessage)));
    }
}

ColorScheme desktopColorScheme() { return g_scheme; }

void setDesktopColorScheme(ColorScheme scheme) {
    if (g_scheme == scheme) return;
    g_scheme = scheme;
    Q_EMIT DesktopAppearance::shared().changed();
}

DesktopAppearance& DesktopAppearance::shared() {
    static DesktopAppearance* instance = new DesktopAppearance;  // lives as long as the process
    return *instance;
}

void DesktopAppearance::portalSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() != 3 || args[0].toString() != QLatin1String("org.freedesktop.appearance") ||
        args[1].toString() != QLatin1String("color-scheme"))
        return;
    bool ok = false;
    const uint raw = unwrapPortalValue(args[2], &ok);
    if (!ok) return;
    // "No preference" reads as dark, as at start-up.
    setDesktopColorScheme(schemeFromPortalValue(raw).value_or(ColorScheme::dark));
}

}  // namespace velto::kit
