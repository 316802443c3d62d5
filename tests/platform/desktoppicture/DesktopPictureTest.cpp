// The desktop picture as GNOME's settings name it, read through the desktop's own settings tool
// over a schema folder and settings file of the test's own.

#include "platform/linux/LinuxDesktopPreferences.h"
#include "support/PrivateGSettings.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace velto;

namespace {

constexpr char schemas[] = R"(<schemalist>
  <enum id="org.gnome.desktop.GDesktopColorScheme">
    <value nick="default" value="0"/>
    <value nick="prefer-dark" value="1"/>
    <value nick="prefer-light" value="2"/>
  </enum>
  <schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="color-scheme" enum="org.gnome.desktop.GDesktopColorScheme"><default>'default'</default></key>
  </schema>
  <schema id="org.gnome.desktop.background" path="/org/gnome/desktop/background/">
    <key name="picture-uri" type="s"><default>''</default></key>
    <key name="picture-uri-dark" type="s"><default>''</default></key>
  </schema>
</schemalist>
)";

const bool prepared = [] {
    static test::PrivateGSettings made(schemas);
    // No settings portal: the scheme comes from GNOME's settings as well.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + made.folder.filePath(QStringLiteral("no-bus")).toUtf8());
    return made.compiled;
}();

// Sets a string (or enumeration) value, written as the tool's text form.
void gsettingsSet(const QString& schema, const QString& key, const QString& value) {
    const QString text = QLatin1Char('\'') + value + QLatin1Char('\'');
    EXPECT_EQ(QProcess::execute(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, text}), 0);
}

}  // namespace

TEST(DesktopPicture, TheSchemesPictureWhenItNamesOne) {
    ASSERT_TRUE(prepared);
    struct Case {
        const char* scheme;
        const char* light;
        const char* dark;
        std::optional<QString> picture;
    };
    for (const Case& c : {Case{"prefer-light", "file:///fotos/claro.jpg", "file:///fotos/escuro.jpg", "/fotos/claro.jpg"},
                          Case{"prefer-dark", "file:///fotos/claro.jpg", "file:///fotos/escuro.jpg", "/fotos/escuro.jpg"},
                          Case{"prefer-dark", "file:///fotos/claro.jpg", "", "/fotos/claro.jpg"},
                          Case{"prefer-light", "file:///fotos/dia.xml", "file:///fotos/escuro.jpg", std::nullopt},
                          Case{"prefer-light", "", "", std::nullopt}}) {
        SCOPED_TRACE(std::string(c.scheme) + " " + c.light + " " + c.dark);
        gsettingsSet("org.gnome.desktop.interface", "color-scheme", c.scheme);
        gsettingsSet("org.gnome.desktop.background", "picture-uri", c.light);
        gsettingsSet("org.gnome.desktop.background", "picture-uri-dark", c.dark);
        const LinuxDesktopPreferences desktop;
        EXPECT_EQ(desktop.desktopPicture(), c.picture);
    }
}
