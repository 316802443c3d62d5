#include "ui/kit/Appearance.h"

#include "platform/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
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

std::optional<ColorScheme> fromPortal() {
    const auto value =
        desktop::readPortalSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"));
    bool ok = false;
    const uint raw = value ? value->toUInt(&ok) : 0;
    return ok ? schemeFromPortalValue(raw) : std::nullopt;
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
        if (auto out = desktop::gnomeInterfaceSetting(QStringLiteral("color-scheme")))
            s = schemeFromGnomeColorScheme(*out);
    }
    if (!s) {
        if (auto out = desktop::gnomeInterfaceSetting(QStringLiteral("gtk-theme"))) s = schemeFromGtkThemeName(*out);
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
    const uint raw = desktop::unwrapPortalValue(args[2]).toUInt(&ok);
    if (!ok) return;
    // "No preference" reads as dark, as at start-up.
    setDesktopColorScheme(schemeFromPortalValue(raw).value_or(ColorScheme::dark));
}

}  // namespace velto::kit
