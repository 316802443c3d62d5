#include "platform/linux/LinuxDesktopPreferences.h"

#include "platform/linux/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QStyleHints>

namespace velto {

namespace {

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
const QString kInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kAnimations = QStringLiteral("enable-animations");

std::optional<ColorScheme> schemeFromQt() {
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

std::optional<ColorScheme> schemeFromPortal() {
    const auto value = desktop::readPortalSetting(kAppearance, kColorScheme);
    bool ok = false;
    const uint raw = value ? value->toUInt(&ok) : 0;
    return ok ? desktop::schemeFromPortalValue(raw) : std::nullopt;
}

ColorScheme readScheme() {
    std::optional<ColorScheme> s = schemeFromQt();
    if (!s) s = schemeFromPortal();
    if (!s) {
        if (auto out = desktop::gnomeInterfaceSetting(kColorScheme)) s = desktop::schemeFromGnomeColorScheme(*out);
    }
    if (!s) {
        if (auto out = desktop::gnomeInterfaceSetting(QStringLiteral("gtk-theme")))
            s = desktop::schemeFromGtkThemeName(*out);
    }
    return s.value_or(ColorScheme::dark);
}

bool readReducedMotion() {
    std::optional<bool> reduced;
    if (const auto value = desktop::readPortalSetting(kInterface, kAnimations); value && value->typeId() == QMetaType::Bool)
        reduced = !value->toBool();
    if (!reduced) {
        if (const auto output = desktop::gnomeInterfaceSetting(kAnimations))
            reduced = desktop::reducedMotionFromGnomeAnimations(*output);
    }
    return reduced.value_or(false);
}

}  // namespace

LinuxDesktopPreferences::LinuxDesktopPreferences(QObject* parent) : DesktopPreferences(parent) {
    // Read once here, at start-up: choosing a colour or an animation must never wait for the desktop.
    m_scheme = readScheme();
    m_reducedMotion = readReducedMotion();
    const QString background = QStringLiteral("org.gnome.desktop.background");
    if (const auto out = desktop::gnomeSetting(background, QStringLiteral("picture-uri")))
        m_picture = desktop::pictureFromGnomeUri(*out);
    if (const auto out = desktop::gnomeSetting(background, QStringLiteral("picture-uri-dark")))
        m_darkPicture = desktop::pictureFromGnomeUri(*out);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(QString(), QStringLiteral("/org/freedesktop/portal/desktop"),
                    QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"),
                    QStringLiteral("ssv"), this, SLOT(portalSettingChanged(QDBusMessage)));
}

std::optional<QString> LinuxDesktopPreferences::desktopPicture() const {
    if (m_scheme == ColorScheme::dark && m_darkPicture) return m_darkPicture;
    return m_picture;
}

void LinuxDesktopPreferences::set(ColorScheme scheme, bool reducedMotion) {
    if (scheme == m_scheme && reducedMotion == m_reducedMotion) return;
    m_scheme = scheme;
    m_reducedMotion = reducedMotion;
    Q_EMIT changed();
}

void LinuxDesktopPreferences::portalSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() != 3) return;
    const QString group = args[0].toString(), key = args[1].toString();
    const QVariant value = desktop::unwrapPortalValue(args[2]);
    if (group == kAppearance && key == kColorScheme) {
        bool ok = false;
        const uint raw = value.toUInt(&ok);
        if (!ok) return;
        // "No preference" reads as dark, as at start-up.
        set(desktop::schemeFromPortalValue(raw).value_or(ColorScheme::dark), m_reducedMotion);
    } else if (group == kInterface && key == kAnimations && value.typeId() == QMetaType::Bool) {
        set(m_scheme, !value.toBool());
    }
}

}  // namespace velto
