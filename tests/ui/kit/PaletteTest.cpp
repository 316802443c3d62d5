#include "support/PaintedTexts.h"
#include "support/Pixels.h"
#include "support/QtPrinters.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/StatusTone.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QToolTip>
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
    expectColor(d.secondary, {1, 1, 1, 0.62}, "dark secondary");
    expectColor(d.tertiary, {1, 1, 1, 0.5}, "dark tertiary");
    expectColor(d.surface, {1, 1, 1, 0.07}, "dark surface");
    expectColor(d.surfaceHover, {1, 1, 1, 0.13}, "dark surfaceHover");
    expectColor(d.separator, {1, 1, 1, 0.08}, "dark separator");
    EXPECT_TRUE(d.isDark);
    EXPECT_TRUE(d.isSilver);

    const kit::NotchPalette& l = kit::NotchPalette::light();
    expectColor(l.background, {0.965, 0.965, 0.965, 1}, "light background");
    expectColor(l.primary, {0, 0, 0, 0.86}, "light primary");
    expectColor(l.secondary, {0, 0, 0, 0.66}, "light secondary");
    expectColor(l.tertiary, {0, 0, 0, 0.56}, "light tertiary");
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

// The WCAG formula itself, on pairs whose ratios are known.
TEST(Palette, ContrastRatioFollowsTheWcagFormula) {
    const struct {
        QColor foreground, ground;
        double ratio;
    } cases[] = {
        {Qt::white, Qt::black, 21},
        {Qt::black, Qt::black, 1},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},   // the grey that just passes on white
        {QColor(0x95, 0x95, 0x95), Qt::white, 3.0},    // and the one that just passes large text
        {kit::white(0.5), Qt::black, 5.28},            // translucent ink is laid over its ground first
        {kit::black(0.5), Qt::white, 3.98},            // alpha 128 of 255 over white: grey 127
        {Qt::black, kit::srgb(0.5, 0.5, 0.5), 5.28},   // either order
    };
    for (const auto& c : cases)
        EXPECT_NEAR(kit::contrastRatio(c.foreground, c.ground), c.ratio, 0.02) << c.foreground.name(QColor::HexArgb).toStdString();
}

// Every text role of both palettes reads on every ground of the panel: secondary and tertiary
// text (captions, empty states) at 4.5:1, a disabled control's secondary text at 3:1.
TEST(Palette, TextRolesReachTheirContrastOnEveryGround) {
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light})
        for (const AccentChoice accent : {AccentChoice::silver, AccentChoice::blue}) {
            SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
            const kit::NotchPalette p = kit::NotchPalette::forScheme(scheme, accent);
            const struct {
                const char* name;
                QColor colour;
            } grounds[] = {{"background", p.background},
                           {"surface", kit::over(p.surface, p.background)},
                           {"hovered surface", kit::over(p.surfaceHover, p.background)}};
            for (const auto& ground : grounds) {
                SCOPED_TRACE(ground.name);
                EXPECT_GE(kit::contrastRatio(p.primary, ground.colour), 7.0);
                EXPECT_GE(kit::contrastRatio(p.secondary, ground.colour), 4.5);
                EXPECT_GE(kit::contrastRatio(p.tertiary, ground.colour), 4.5);
                // A disabled control is drawn faded as a whole.
                for (const QColor& ink : {p.primary, p.secondary}) {
                    QColor faded = ink;
                    faded.setAlphaF(float(ink.alphaF() * kit::disabledOpacity(p)));
                    EXPECT_GE(kit::contrastRatio(faded, ground.colour), 3.0);
                }
                // The roles keep their order of strength.
                EXPECT_GT(kit::contrastRatio(p.secondary, ground.colour), kit::contrastRatio(p.tertiary, ground.colour));
            }
            EXPECT_GE(kit::contrastRatio(p.onAccent, p.accent), 4.5);
        }
}

// Warning, error and confirmation texts read at 4.5:1 wherever they are drawn: the panel's grounds
// and its menus' and tool tips' in both schemes, the desktop style's window, fields and buttons, a
// dark window's, and on a window a badge's ground tinted with the text's own colour.
TEST(Palette, StatusTonesReachTheirContrastOnEveryGround) {
    struct Ground {
        std::string name;
        QColor colour;
        bool window = false;  // where the settings draw their badges
    };
    std::vector<Ground> grounds;
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        const std::string name = scheme == ColorScheme::dark ? "dark " : "light ";
        const kit::NotchPalette p = kit::NotchPalette::forScheme(scheme, AccentChoice::silver);
        grounds.push_back({name + "panel", p.background});
        grounds.push_back({name + "surface", kit::over(p.surface, p.background)});
        grounds.push_back({name + "hovered surface", kit::over(p.surfaceHover, p.background)});
        grounds.push_back({name + "menu", kit::qtPalette(p).color(QPalette::Window)});
    }
    const QPalette style = QApplication::style()->standardPalette();
    grounds.push_back({"style's window", style.color(QPalette::Window), true});
    grounds.push_back({"style's field", style.color(QPalette::Base)});
    grounds.push_back({"style's button", style.color(QPalette::Button)});
    grounds.push_back({"dark window", QColor(0x2B, 0x2B, 0x2E), true});
    grounds.push_back({"dark field", QColor(0x1F, 0x1F, 0x22)});
    grounds.push_back({"dark button", QColor(0x3A, 0x3A, 0x3E)});
    for (const kit::StatusTone tone : {kit::StatusTone::warning, kit::StatusTone::error, kit::StatusTone::success})
        for (const Ground& ground : grounds) {
            SCOPED_TRACE(ground.name + " ground, tone " + std::to_string(int(tone)));
            const QColor ink = kit::statusColor(tone, ground.colour);
            EXPECT_GE(kit::contrastRatio(ink, ground.colour), 4.5) << ink.name().toStdString();
            if (!ground.window) continue;
            QColor tint = ink;
            tint.setAlphaF(0.15);
            EXPECT_GE(kit::contrastRatio(ink, kit::over(tint, ground.colour)), 4.5) << "on a badge";
        }
}

// Between the schemes' grounds (a mid-grey button face, where neither shade reads) the tone is
// taken further from the ground until it reads: on every opaque grey.
TEST(Palette, StatusTonesReadOnEveryGrey) {
    for (const kit::StatusTone tone : {kit::StatusTone::warning, kit::StatusTone::error, kit::StatusTone::success}) {
        std::vector<int> unread;
        for (int level = 0; level < 256; ++level) {
            const QColor ground(level, level, level);
            if (kit::contrastRatio(kit::statusColor(tone, ground), ground) < 4.5) unread.push_back(level);
        }
        EXPECT_EQ(unread, std::vector<int>{}) << "tone " << int(tone);
    }
}

// A Qt control in a status tone reads on the face the style paints under its text, in a light
// window and in a dark one whose buttons are mid-grey, follows the window when it switches, hands
// each colour on to what it draws besides (its symbol), and looks disabled like any other
// control when it is.
TEST(Palette, StatusToneOfAControlFollowsItsWindow) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Apagar"), &window);
    std::optional<QColor> symbol;
    kit::setStatusTone(button, kit::StatusTone::error, [&](const QColor& c) { symbol = c; });
    window.resize(200, 60);
    window.show();
    const struct {
        const char* name;
        QColor window, face, text, faded;
    } schemes[] = {
        {"light", QColor(0xEE, 0xEE, 0xF0), QColor(0xFA, 0xFA, 0xFA), QColor(0x1A, 0x1A, 0x1C), QColor(0xB3, 0xB3, 0xB3)},
        {"dark", QColor(0x29, 0x29, 0x2B), QColor(0x4D, 0x4D, 0x4F), QColor(0xEB, 0xEB, 0xED), QColor(0x6E, 0x6E, 0x74)},
        {"light again", QColor(0xEE, 0xEE, 0xF0), QColor(0xFA, 0xFA, 0xFA), QColor(0x1A, 0x1A, 0x1C), QColor(0xB3, 0xB3, 0xB3)},
    };
    for (const auto& scheme : schemes) {
        SCOPED_TRACE(scheme.name);
        QPalette palette = QApplication::style()->standardPalette();
        palette.setColor(QPalette::Window, scheme.window);
        palette.setColor(QPalette::Button, scheme.face);
        palette.setColor(QPalette::ButtonText, scheme.text);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, scheme.faded);
        window.setPalette(palette);
        button->setEnabled(true);
        const QColor ground = test::groundBehind(&window, button);
        const std::vector<test::PaintedText> runs = test::paintedInks(button);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_GE(kit::contrastRatio(runs[0].ink, ground), 4.5)
            << runs[0].ink.name().toStdString() << " on " << ground.name().toStdString();
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->name(QColor::HexArgb), runs[0].ink.name(QColor::HexArgb));
        button->setEnabled(false);
        const std::vector<test::PaintedText> disabled = test::paintedInks(button);
        ASSERT_EQ(disabled.size(), 1u);
        EXPECT_EQ(disabled[0].ink.name(QColor::HexArgb), scheme.faded.name(QColor::HexArgb));
    }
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

// A menu opened from a view the notch palette reaches (a context menu, the tab overflow, a
// submenu) is drawn in that palette, dark or light, not in the desktop style's white; one from
// any other window keeps the style's. Its text reads on its ground.
TEST(Palette, MenusOpenedFromAPanelTakeItsPalette) {
    for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        const kit::NotchPalette notch = kit::NotchPalette::forScheme(scheme, AccentChoice::blue);
        QWidget panel;
        auto* view = new QWidget(&panel);
        kit::installPalette(&panel, notch);
        QMenu menu(view);
        menu.addAction(QStringLiteral("Copiar"));
        menu.addAction(QStringLiteral("Apagar"))->setEnabled(false);
        QMenu* more = menu.addMenu(QStringLiteral("Mais"));
        more->addAction(QStringLiteral("Fixar"));
        menu.popup(QPoint(100, 100));
        ASSERT_TRUE(menu.isVisible());
        const QPalette shown = menu.palette();
        EXPECT_EQ(shown.color(QPalette::Window), kit::qtPalette(notch).color(QPalette::Window));
        EXPECT_EQ(shown.color(QPalette::Window).lightness() < 128, scheme == ColorScheme::dark);
        EXPECT_GE(kit::contrastRatio(shown.color(QPalette::Text), shown.color(QPalette::Window)), 7.0);
        EXPECT_GE(kit::contrastRatio(shown.color(QPalette::Disabled, QPalette::Text), shown.color(QPalette::Window)), 3.0);
        EXPECT_GE(kit::contrastRatio(shown.color(QPalette::HighlightedText), shown.color(QPalette::Highlight)), 4.5);
        // The menu as drawn: its ground is the palette's (the style lightens it a step), not the
        // style's own white or grey.
        const QImage drawn = menu.grab().toImage();
        const QColor ground = drawn.pixelColor(drawn.width() / 2, drawn.height() - 3);
        EXPECT_LE(std::abs(ground.lightness() - shown.color(QPalette::Window).lightness()), 8)
            << ground.name().toStdString() << " for " << shown.color(QPalette::Window).name().toStdString();
        more->popup(QPoint(200, 120));
        EXPECT_EQ(more->palette().color(QPalette::Window), shown.color(QPalette::Window));
        more->hide();
        menu.hide();
    }
    QWidget elsewhere;
    QMenu plain(&elsewhere);
    plain.addAction(QStringLiteral("Sair"));
    plain.popup(QPoint(100, 100));
    EXPECT_EQ(plain.palette().color(QPalette::Window), QApplication::palette(&plain).color(QPalette::Window));
    plain.hide();
}

// A tool tip asked for by a view of the panel takes the panel's palette; one of another window
// the style's again.
TEST(Palette, ToolTipsOfAPanelTakeItsPalette) {
    const QPalette desktop = QToolTip::palette();
    const kit::NotchPalette notch = kit::NotchPalette::forScheme(ColorScheme::light, AccentChoice::silver);
    QWidget panel;
    auto* button = new QWidget(&panel);
    button->setToolTip(QStringLiteral("Buscar (Ctrl+Alt+K)"));
    kit::installPalette(&panel, notch);
    panel.resize(200, 100);
    button->setGeometry(10, 10, 40, 20);
    panel.show();
    auto ask = [](QWidget* w) {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &help);
    };
    auto label = []() -> QWidget* {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible()) return top;
        return nullptr;
    };
    ask(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return label() != nullptr; }, 2000));
    EXPECT_EQ(label()->palette().color(QPalette::ToolTipBase), kit::qtPalette(notch).color(QPalette::ToolTipBase));
    EXPECT_NE(label()->palette().color(QPalette::ToolTipBase), desktop.color(QPalette::ToolTipBase));
    QToolTip::hideText();

    QWidget other;
    other.setToolTip(QStringLiteral("Ajustes"));
    other.resize(100, 50);
    other.show();
    ask(&other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return label() != nullptr; }, 2000));
    EXPECT_EQ(label()->palette().color(QPalette::ToolTipBase), desktop.color(QPalette::ToolTipBase));
    QToolTip::hideText();
}
