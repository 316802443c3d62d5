#include "Gallery.h"
#include "support/ManualMotion.h"
#include "support/Pixels.h"

#include "ui/kit/FeedbackToast.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/RevealInFinderLink.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/Shapes.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

using namespace velto;

namespace {

struct Rendered {
    std::unique_ptr<QWidget> board;
    QImage image;

    QRect rectOf(const char* name) const {
        auto* w = board->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w ? QRect(w->mapTo(board.get(), QPoint(0, 0)), w->size()) : QRect();
    }
    QColor at(const char* name, QPoint inside) const { return image.pixelColor(rectOf(name).topLeft() + inside); }
};

Rendered renderBoard(const kit::NotchPalette& palette, const QString& file) {
    Rendered r{std::unique_ptr<QWidget>(test::buildGallery(palette)), {}};
    r.image = test::renderGallery(r.board.get());
    // Written beside the test binary, for people to look at.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/gallery");
    QDir().mkpath(dir);
    EXPECT_TRUE(r.image.save(dir + QLatin1Char('/') + file));
    return r;
}

}  // namespace

TEST(Gallery, DarkBoard) {
    const kit::NotchPalette pal = kit::NotchPalette::forScheme(ColorScheme::dark, AccentChoice::blue);
    const Rendered r = renderBoard(pal, QStringLiteral("kit-dark.png"));
    const QColor bg = pal.background;

    EXPECT_EQ(r.rectOf("keycap-empty").size(), QSize(12, 18));
    EXPECT_EQ(r.rectOf("action-plain").height(), 28);
    EXPECT_EQ(r.rectOf("action-prominent").height(), 28);
    EXPECT_EQ(r.rectOf("segmented").height(), 26);
    EXPECT_EQ(r.rectOf("text-field").height(), 26);
    EXPECT_EQ(r.rectOf("icon-button-hover").size(), QSize(22, 22));

    // Fills: the key cap's surface inside its border, the hovered icon button, the glass card.
    EXPECT_TRUE(test::near(r.at("keycap-empty", {6, 9}), test::over(pal.surface, bg)));
    EXPECT_TRUE(test::near(r.at("icon-button-hover", {3, 11}), test::over(pal.surfaceHover, bg)));
    EXPECT_TRUE(test::near(r.at("glass-card", {r.rectOf("glass-card").width() / 2, 2}), kit::srgb(0.115, 0.115, 0.115)));
    EXPECT_TRUE(test::near(r.at("notch-card", {r.rectOf("notch-card").width() / 2, 3}), test::over(pal.surface, bg)));
    // The toast's pill is the dark grey; its error symbol carries the error red somewhere.
    const QRect pill = r.board->findChild<kit::FeedbackToast*>(QStringLiteral("toast"))->pillRect();
    EXPECT_TRUE(test::near(r.at("toast", pill.topLeft() + QPoint(pill.width() / 2, 2)), kit::srgb(0.16, 0.16, 0.16)));
    // The prominent button shows the accent at its top.
    EXPECT_TRUE(test::near(r.at("action-prominent", {8, 3}), test::over(pal.accent, bg), 8));
    // The hovered reveal link is nearly opaque white on the black strip.
    EXPECT_TRUE(test::near(r.at("reveal-hover", {r.rectOf("reveal-hover").width() / 2, 2}), test::over(kit::white(0.95), Qt::black)));
}

TEST(Gallery, LightBoard) {
    const kit::NotchPalette pal = kit::NotchPalette::forScheme(ColorScheme::light, AccentChoice::silver);
    const Rendered r = renderBoard(pal, QStringLiteral("kit-light.png"));
    const QColor bg = pal.background;
    EXPECT_TRUE(test::near(r.image.pixelColor(2, 2), bg, 1));
    EXPECT_TRUE(test::near(r.at("keycap-empty", {6, 9}), test::over(pal.surface, bg)));
    // The light glass card is the palette's surface, not the dark grey.
    EXPECT_TRUE(test::near(r.at("glass-card", {r.rectOf("glass-card").width() / 2, 2}), test::over(pal.surface, bg)));
    const QRect pill = r.board->findChild<kit::FeedbackToast*>(QStringLiteral("toast"))->pillRect();
    EXPECT_TRUE(test::near(r.at("toast", pill.topLeft() + QPoint(pill.width() / 2, 2)), QColor(255, 255, 255)));
    // Silver on light is the dark grey accent.
    EXPECT_TRUE(test::near(r.at("action-prominent", {8, 3}), kit::srgb(0.2, 0.2, 0.22), 8));
    // In the white pill the reveal link turns dark so that it stays visible.
    auto* link = r.board->findChild<kit::FeedbackToast*>(QStringLiteral("toast"))->revealLink();
    const QPoint linkTop = link->mapTo(r.board.get(), QPoint(link->width() / 2, 1));
    EXPECT_TRUE(test::near(r.image.pixelColor(linkTop), test::over(kit::black(0.07), Qt::white)));
    // On the black notch the reveal link keeps its fixed colours in the light palette too.
    EXPECT_TRUE(test::near(r.at("reveal-hover", {r.rectOf("reveal-hover").width() / 2, 2}), test::over(kit::white(0.95), Qt::black)));
}
