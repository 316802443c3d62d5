#include "ui/kit/NotchPalette.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace velto;

namespace {
struct Rgba {
    double r, g, b, a;
};
void expectColor(const QColor& c, Rgba want, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(c.redF(), want.r, 1e-3);
    EXPECT_NEAR(c.greenF(), want.g, 1e-3);
    EXPECT_NEAR(c.blueF(), want.b, 1e-3);
    EXPECT_NEAR(c.alphaF(), want.a, 1e-3);
}
}  // namespace

TEST(Palette, BasesHoldTheirRoles) {
    const kit::NotchPalette& d = kit::NotchPalette::dark();
    expectColor(d.background, {0, 0, 0, 1}, "dark background");
    expectColor(d.primary, {1, 1, 1, 0.94}, "dark primary");
    expectColor(d.secondary, {1, 1, 1, 0.58}, "dark secondary");
    expectColor(d.tertiary, {1, 1, 1, 0.34}, "dark tertiary");
    expectColor(d.surface, {1, 1, 1, 0.07}, "dark surface");
    expectColor(d.surfaceHover, {1, 1, 1, 0.13}, "dark surfaceHover");
    expectColor(d.separator, {1, 1, 1, 0.08}, "dark separator");
    EXPECT_TRUE(d.isDark);
    EXPECT_TRUE(d.isSilver);

    const kit::NotchPalette& l = kit::NotchPalette::light();
    expectColor(l.background, {0.965, 0.965, 0.965, 1}, "light background");
    expectColor(l.primary, {0, 0, 0, 0.86}, "light primary");
    expectColor(l.secondary, {0, 0, 0, 0.54}, "light secondary");
    expectColor(l.tertiary, {0, 0, 0, 0.32}, "light tertiary");
    expectColor(l.surface, {0, 0, 0, 0.045}, "light surface");
    expectColor(l.surfaceHover, {0, 0, 0, 0.085}, "light surfaceHover");
    expectColor(l.separator, {0, 0, 0, 0.07}, "light separator");
    EXPECT_FALSE(l.isDark);
}

TEST(Palette, AccentPerSchemeAndChoice) {
    struct Case {
        ColorScheme scheme;
        AccentChoice accent;
        Rgba accentColor, accentEnd, onAccent;
        bool silver;
    };
    const Case cases[] = {
        {ColorScheme::dark, AccentChoice::silver, {0.96, 0.96, 0.97, 1}, {0.81, 0.81, 0.83, 1}, {0.07, 0.07, 0.07, 1}, true},
        {ColorScheme::light, AccentChoice::silver, {0.2, 0.2, 0.22, 1}, {0.08, 0.08, 0.09, 1}, {1, 1, 1, 1}, true},
        {ColorScheme::dark, AccentChoice::yellow, {1, 0.82, 0.18, 1}, {1, 0.82, 0.18, 0.82}, {0.07, 0.07, 0.07, 1}, false},
        {ColorScheme::light, AccentChoice::orange, {1, 0.58, 0.2, 1}, {1, 0.58, 0.2, 0.82}, {0.07, 0.07, 0.07, 1}, false},
        {ColorScheme::dark, AccentChoice::pink, {1, 0.45, 0.62, 1}, {1, 0.45, 0.62, 0.82}, {0.07, 0.07, 0.07, 1}, false},
        {ColorScheme::light, AccentChoice::purple, {0.68, 0.52, 1, 1}, {0.68, 0.52, 1, 0.82}, {0.07, 0.07, 0.07, 1}, false},
        {ColorScheme::dark, AccentChoice::blue, {0.35, 0.65, 1, 1}, {0.35, 0.65, 1, 0.82}, {0.07, 0.07, 0.07, 1}, false},
        {ColorScheme::light, AccentChoice::blue, {0.35, 0.65, 1, 1}, {0.35, 0.65, 1, 0.82}, {0.07, 0.07, 0.07, 1}, false},
        {ColorScheme::light, AccentChoice::green, {0.38, 0.86, 0.52, 1}, {0.38, 0.86, 0.52, 0.82}, {0.07, 0.07, 0.07, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(json::toRaw(c.accent).data());
        SCOPED_TRACE(c.scheme == ColorScheme::dark ? "dark" : "light");
        const kit::NotchPalette p = kit::NotchPalette::forScheme(c.scheme, c.accent);
        expectColor(p.accent, c.accentColor, "accent");
        expectColor(p.accentEnd, c.accentEnd, "accentEnd");
        expectColor(p.onAccent, c.onAccent, "onAccent");
        EXPECT_EQ(p.isSilver, c.silver);
        // The base roles never depend on the accent.
        const kit::NotchPalette& base = c.scheme == ColorScheme::dark ? kit::NotchPalette::dark() : kit::NotchPalette::light();
        EXPECT_EQ(p.surface, base.surface);
        EXPECT_EQ(p.primary, base.primary);
        EXPECT_EQ(p.isDark, base.isDark);
    }
    EXPECT_EQ(kit::NotchPalette::forScheme(ColorScheme::dark, AccentChoice::silver), kit::NotchPalette::dark());
    EXPECT_NE(kit::NotchPalette::forScheme(ColorScheme::light, AccentChoice::silver), kit::NotchPalette::light());
    EXPECT_NE(kit::NotchPalette::forScheme(ColorScheme::dark, AccentChoice::blue), kit::NotchPalette::dark());
}

TEST(Palette, ThemeToScheme) {
    EXPECT_EQ(kit::colorScheme(ThemePreference::dark, ColorScheme::light), ColorScheme::dark);
    EXPECT_EQ(kit::colorScheme(ThemePreference::light, ColorScheme::dark), ColorScheme::light);
    EXPECT_EQ(kit::colorScheme(ThemePreference::system, ColorScheme::light), ColorScheme::light);
    EXPECT_EQ(kit::colorScheme(ThemePreference::system, ColorScheme::dark), ColorScheme::dark);
}


namespace {
// Counts the palette-change notifications a widget receives.
class Listener : public QWidget {
public:
    using QWidget::QWidget;
    int changes = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() == kit::paletteChangeEvent()) ++changes;
        return QWidget::event(e);
    }
};
}  // namespace

TEST(Palette, InstalledPaletteReachesDescendantsAndEqualOnesAreIgnored) {
    QWidget root;
    auto* middle = new QWidget(&root);
    auto* leaf = new Listener(middle);
    QWidget stray;
    EXPECT_EQ(kit::paletteOf(leaf), kit::NotchPalette::dark());   // nothing installed: the dark base
    EXPECT_EQ(kit::paletteOf(&stray), kit::NotchPalette::dark());

    const kit::NotchPalette light = kit::NotchPalette::forScheme(ColorScheme::light, AccentChoice::green);
    EXPECT_TRUE(kit::installPalette(&root, light));
    EXPECT_EQ(kit::paletteOf(leaf), light);
    EXPECT_EQ(leaf->changes, 1);
    EXPECT_FALSE(kit::installPalette(&root, light));  // equal: nothing happens
    EXPECT_EQ(leaf->changes, 1);

    // A nearer installer wins for its own subtree.
    EXPECT_TRUE(kit::installPalette(middle, kit::NotchPalette::dark()));
    EXPECT_EQ(kit::paletteOf(leaf), kit::NotchPalette::dark());
    EXPECT_EQ(kit::paletteOf(&root), light);
    EXPECT_EQ(leaf->changes, 2);

    // Installing the palette a widget already sees changes nothing for it.
    QWidget other;
    auto* child = new Listener(&other);
    EXPECT_FALSE(kit::installPalette(&other, kit::NotchPalette::dark()));
    EXPECT_EQ(child->changes, 0);
}
