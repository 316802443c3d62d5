// Each view of the notch drawn offscreen inside its outline, at the sizes the layout gives it.
// The images are written beside the test binary (tests/views/) for people to look at.

#include "ViewsTestSupport.h"

#include "core/geometry/NotchLayout.h"
#include "ui/kit/NotchShape.h"
#include "ui/kit/Palette.h"
#include "ui/views/CollapsedContent.h"
#include "ui/views/ExpandedContent.h"
#include "ui/views/LargeVolumeHUD.h"
#include "ui/views/ModuleTab.h"
#include "ui/views/PreviewContent.h"
#include "ui/views/VolumeHUDRow.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using namespace velto;

namespace {

NotchLayoutContext context() {
    NotchLayoutContext c;
    c.metrics.notchSize = {190, 32};
    c.metrics.screenFrame = {0, 0, 1920, 1080};
    c.metrics.centerX = 960;
    c.metrics.topY = 1080;
    return c;
}

// The outline of a shape filled with the palette's background, `content` at its core size.
class Outline : public QWidget {
public:
    Outline(const NotchShapeSpec& spec, QWidget* content, const NotchPalette& palette) : m_spec(spec) {
        installPalette(this, palette);
        content->setParent(this);
        content->setGeometry(static_cast<int>(spec.topRadius), 0, static_cast<int>(spec.coreSize.width),
                             static_cast<int>(spec.coreSize.height));
        resize(static_cast<int>(spec.totalWidth()), static_cast<int>(spec.height()));
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(NotchShape{m_spec.topRadius, m_spec.bottomRadius}.path(QRectF(rect())), paletteOf(this).background);
    }

private:
    NotchShapeSpec m_spec;
};

QImage snapshot(Outline& outline, const QString& name) {
    outline.show();
    QCoreApplication::processEvents();
    // Over a grey desktop, so the black outline shows.
    const QImage img = test::render(&outline, outline.size(), QColor(0x5a, 0x6b, 0x7c));
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/views");
    QDir().mkpath(dir);
    EXPECT_TRUE(img.scaled(img.size() * 2).save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    return img;
}

bool inked(const QImage& img, const QRect& r) {
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x)
            if (qGray(img.pixel(x, y)) > 60) return true;
    return false;
}

struct Scene : test::ViewWorld {
    NotchLayoutContext ctx = context();
    CollapsedContent* collapsed() {
        auto* c = new CollapsedContent({&clock, &activity, &hud, &settings});
        c->setNotchSize({190, 32});
        return c;
    }
};

}  // namespace

TEST(Render, CollapsedPillAndEars) {
    Scene s;
    const NotchShapeSpec pill = NotchLayout::shape(NotchPresentation::collapsed(), s.ctx);
    EXPECT_EQ(pill.coreSize, (Size{190, 32}));
    Outline bare(pill, s.collapsed(), NotchPalette::dark());
    const QImage bareImg = snapshot(bare, "collapsed-pill");
    EXPECT_EQ(bareImg.size(), QSize(190 + 12, 32));
    EXPECT_FALSE(inked(bareImg, QRect(18, 0, 166, 30)));  // inside the rounded corners

    auto job = s.live("zip");
    job.symbol = "doc.zipper";
    job.progress = 0.6;
    s.activity.upsert(job);
    auto ctx = s.ctx;
    ctx.hasLiveActivity = true;
    const NotchShapeSpec ears = NotchLayout::shape(NotchPresentation::collapsed(), ctx);
    EXPECT_EQ(ears.coreSize, (Size{270, 32}));
    Outline withEars(ears, s.collapsed(), NotchPalette::dark());
    s.settle();
    const QImage img = snapshot(withEars, "collapsed-ears");
    const int left = static_cast<int>(ears.topRadius);
    EXPECT_TRUE(inked(img, QRect(left, 0, 40, 32)));
    EXPECT_TRUE(inked(img, QRect(left + 230, 0, 40, 32)));
    EXPECT_FALSE(inked(img, QRect(left + 42, 0, 186, 32)));
}

TEST(Render, FeedbackLine) {
    Scene s;
    s.postFeedback(QStringLiteral("Copiado para a área de transferência"));
    auto ctx = s.ctx;
    ctx.hasFeedback = true;
    const NotchShapeSpec spec = NotchLayout::shape(NotchPresentation::collapsed(), ctx);
    EXPECT_EQ(spec.coreSize, (Size{300, 66}));
    Outline outline(spec, s.collapsed(), NotchPalette::dark());
    s.settle();
    const QImage img = snapshot(outline, "collapsed-feedback");
    EXPECT_TRUE(inked(img, QRect(20, 32, 260, 30)));
    EXPECT_FALSE(inked(img, QRect(20, 0, 260, 30)));
}

TEST(Render, SmallAndLargeVolumeIndicators) {
    Scene s;
    s.settings.update([](AppSettings& a) { a.accent = AccentChoice::orange; });
    s.hud.show(0.62f, false, QStringLiteral("Alto-falantes internos"), false);
    auto ctx = s.ctx;
    ctx.hasHUD = true;
    const NotchShapeSpec small = NotchLayout::shape(NotchPresentation::collapsed(), ctx);
    EXPECT_EQ(small.coreSize, (Size{500, 84}));
    auto* content = s.collapsed();
    Outline row(small, content, NotchPalette::dark());
    s.settle();
    auto* hudRow = qobject_cast<VolumeHUDRow*>(content->elementView());
    ASSERT_NE(hudRow, nullptr);
    EXPECT_EQ(hudRow->geometry(), QRect(0, 32, 500, 52));
    snapshot(row, "volume-row");

    s.settings.update([](AppSettings& a) { a.volumeHUDStyle = VolumeHUDStyle::wheel; });
    s.settle();
    snapshot(row, "volume-row-wheel");

    s.hud.show(0.62f, false, QStringLiteral("AirPods Pro de Ana"), true);
    ctx.hasHUD = false;
    ctx.hasLargeHUD = true;
    const NotchShapeSpec large = NotchLayout::shape(NotchPresentation::collapsed(), ctx);
    EXPECT_EQ(large.coreSize, (Size{420, 198}));
    s.settings.update([](AppSettings& a) { a.volumeHUDStyle = VolumeHUDStyle::bars; });
    auto* content2 = s.collapsed();
    Outline big(large, content2, NotchPalette::dark());
    s.settle();
    ASSERT_NE(qobject_cast<LargeVolumeHUD*>(content2->elementView()), nullptr);
    EXPECT_EQ(content2->elementView()->geometry(), QRect(0, 32, 420, 166));
    const QImage img = snapshot(big, "volume-large");
    EXPECT_TRUE(inked(img, QRect(10, 40, 400, 150)));
}

TEST(Render, HoverPreview) {
    Scene s;
    const NotchShapeSpec spec = NotchLayout::shape(NotchPresentation::preview(), s.ctx);
    EXPECT_EQ(spec.coreSize, (Size{420, 86}));
    PreviewContent::Sources in;
    in.clock = &s.clock;
    in.activity = &s.activity;
    in.toggleHotKey = [] { return std::optional<QString>(QStringLiteral("⌥⌘N")); };
    in.locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    auto* preview = new PreviewContent(in);
    preview->setNotchHeight(32);
    Outline outline(spec, preview, NotchPalette::forScheme(ColorScheme::dark, AccentChoice::blue));
    const QImage img = snapshot(outline, "preview");
    EXPECT_TRUE(inked(img, QRect(24, 36, 120, 46)));   // the clock
    EXPECT_FALSE(inked(img, QRect(10, 0, 400, 28)));  // nothing under the camera

    auto job = s.live("render");
    job.title = QStringLiteral("Exportando vídeo");
    job.countdown = DateRange{s.clock.now().addSecs(-40), s.clock.now().addSecs(80)};
    s.activity.upsert(job);
    snapshot(outline, "preview-activity");
}

TEST(Render, ExpandedPanelWithTabs) {
    Scene s;
    const QStringList names{"home", "shelf", "clipboard", "calendar", "notes", "timers", "captures", "system"};
    const QStringList symbols{"house.fill", "tray.full", "doc.on.clipboard", "calendar", "note.text",
                              "timer", "camera.viewfinder", "gauge.with.dots.needle.50percent"};
    for (int i = 0; i < names.size(); ++i)
        s.modules.registerModule(std::make_unique<test::FakeModule>(names[i], symbols[i]));
    const NotchShapeSpec spec = NotchLayout::shape(NotchPresentation::expanded(), s.ctx);
    EXPECT_EQ(spec.coreSize, (Size{1160, 204}));
    ExpandedContent::Inputs in;
    in.clock = &s.clock;
    in.settings = &s.settings;
    in.modules = &s.modules;
    in.activity = &s.activity;
    in.selectedModule = [&s] { return s.modules.modules()[1]; };
    auto* panel = new ExpandedContent(in);
    panel->setGeometryInputs({190, 32}, spec.coreSize.width);
    Outline outline(spec, panel, NotchPalette::forScheme(ColorScheme::dark, AccentChoice::blue));
    s.settle();
    const auto tabs = panel->leftTabs();
    ASSERT_EQ(tabs.size(), 8u);
    EXPECT_TRUE(tabs[1]->isSelected());
    EXPECT_EQ(tabs[0]->size(), QSize(ModuleTab::kWidth, ModuleTab::kHeight));
    const QImage img = snapshot(outline, "expanded");
    // The selected tab's accent capsule, left of the notch.
    const QPoint tab = tabs[1]->mapTo(&outline, QPoint(4, 13));
    EXPECT_TRUE(test::near(img.pixelColor(tab), NotchPalette::forScheme(ColorScheme::dark, AccentChoice::blue).accent, 40));

    Outline light(spec, [&] {
        auto* p = new ExpandedContent(in);
        p->setGeometryInputs({190, 32}, spec.coreSize.width);
        return p;
    }(), NotchPalette::forScheme(ColorScheme::light, AccentChoice::green));
    s.postFeedback(QStringLiteral("Nota salva"));
    s.settle();
    snapshot(light, "expanded-light");
}
