// The notch's root view drawn offscreen in a window the size of the notch's canvas, in each of
// its looks, at the sizes the layout gives them. The images are written beside the test binary
// (tests/panel/) for people to look at.

#include "ViewsTestSupport.h"

#include "support/FixedHotKeyTexts.h"

#include "core/geometry/NotchLayout.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/ExpandedContent.h"
#include "ui/panel/FeedbackLine.h"
#include "ui/panel/LargeVolumeHUD.h"
#include "ui/panel/LiveEar.h"
#include "ui/panel/ModuleOverflowButton.h"
#include "ui/panel/ModuleTab.h"
#include "ui/panel/NotchRootView.h"
#include "ui/panel/NumericText.h"
#include "ui/panel/PreviewContent.h"
#include "ui/panel/VolumeHUDRow.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// The desktop's grey, so that the black outline shows.
const QColor kDesktop(0x5a, 0x6b, 0x7c);

struct Scene : test::ViewWorld {
    test::FixedHotKeyTexts keys;
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<NotchRootView> root;

    Scene() {
        const QStringList names{"home", "shelf", "clipboard", "calendar", "notes", "timers", "captures", "system"};
        const QStringList symbols{"house.fill", "tray.full", "doc.on.clipboard", "calendar", "note.text",
                                  "timer", "camera.viewfinder", "gauge.with.dots.needle.50percent"};
        for (int i = 0; i < names.size(); ++i)
            modules.registerModule(std::make_unique<test::FakeModule>(names[i], symbols[i]));
        model = std::make_unique<NotchViewModel>(7, NotchGeometry::metrics(test::plainScreen()), dependencies());
        keys.toggle = QStringLiteral("Alt+Super+N");
        root = std::make_unique<NotchRootView>(*model, nullptr, nullptr,
                                               NotchRootView::Look{.composited = true, .hotKeys = &keys});
        const Size canvas = NotchLayout::canvasSize(model->layoutContext());
        root->resize(static_cast<int>(canvas.width), static_cast<int>(canvas.height));
        root->show();
        settle();
    }
    QSizeF notch() const { return {model->metrics().notchSize.width, model->metrics().notchSize.height}; }

    // The outline as drawn, in the view, after everything settled; and its image.
    QImage shot(const QString& name) {
        settle();
        // Drawn on a clear surface as the window's is, then shown over the desktop.
        QImage img(root->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(kDesktop);
        {
            QPainter p(&img);
            p.drawImage(0, 0, test::render(root.get(), root->size()));
        }
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/panel");
        QDir().mkpath(dir);
        // Only the part around the notch, twice the size.
        const QRect around = root->outlineRect().toAlignedRect().adjusted(-24, 0, 24, 24) & img.rect();
        EXPECT_TRUE(img.copy(around).scaled(around.size() * 2).save(dir + QLatin1Char('/') + name + ".png"));
        return img;
    }
    // The black (or background-coloured) extent of the outline's body on the middle row of the
    // notch band (below the flared top corners: the core width), down to its bottom edge.
    QRect drawnOutline(const QImage& img, const QColor& fill = Qt::black) {
        const int y = static_cast<int>(notch().height() / 2);
        int left = -1, right = -1;
        for (int x = 0; x < img.width(); ++x)
            if (test::near(img.pixelColor(x, y), fill, 8)) {
                if (left < 0) left = x;
                right = x;
            }
        int bottom = -1;
        const int cx = static_cast<int>(root->notchCentreX());
        for (int yy = 0; yy < img.height(); ++yy)
            if (test::near(img.pixelColor(cx, yy), fill, 8)) bottom = yy;
        return QRect(QPoint(left, 0), QPoint(right, bottom));
    }
};

// Whether anything light was drawn in a rectangle.
bool inked(const QImage& img, const QRect& r) {
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x)
            if (qGray(img.pixel(x, y)) > 150) return true;
    return false;
}

}  // namespace

TEST(Render, CollapsedPillAndEars) {
    Scene s;
    const double nW = s.notch().width(), nH = s.notch().height();
    QImage img = s.shot("collapsed-pill");
    // The pill: as wide as the notch between its flared top corners, as tall as the notch.
    const QRect pill = s.drawnOutline(img);
    EXPECT_NEAR(pill.width(), nW, 1);
    EXPECT_NEAR(pill.center().x(), s.root->notchCentreX(), 1);
    EXPECT_NEAR(pill.height(), nH, 1);
    EXPECT_FALSE(inked(img, pill));

    auto job = s.live("zip");
    job.symbol = "doc.zipper";
    job.progress = 0.6;
    s.activity.upsert(job);
    img = s.shot("collapsed-ears");
    const QRect ears = s.drawnOutline(img);
    EXPECT_NEAR(ears.width(), nW + 80, 1);
    EXPECT_NEAR(ears.height(), nH, 1);
    // Each ear in its 40 points beside the notch, nothing over the notch itself.
    const int coreLeft = ears.left();
    EXPECT_TRUE(inked(img, QRect(coreLeft, 0, 40, static_cast<int>(nH))));
    auto* content = qobject_cast<CollapsedContent*>(s.root->content());
    ASSERT_NE(content, nullptr);
    ASSERT_NE(content->rightEar(), nullptr);
    const QRect ring(content->rightEar()->ring()->mapTo(s.root.get(), QPoint()), content->rightEar()->ring()->size());
    EXPECT_EQ(ring.size(), QSize(14, 14));
    EXPECT_NEAR(ring.center().x(), coreLeft + 40 + nW + 20, 1);
    EXPECT_FALSE(inked(img, QRect(coreLeft + 42, 0, static_cast<int>(nW) - 4, static_cast<int>(nH))));
}

TEST(Render, FeedbackLine) {
    Scene s;
    s.postFeedback(QStringLiteral("Copiado para a área de transferência"));
    const QImage img = s.shot("collapsed-feedback");
    const QRect outline = s.drawnOutline(img);
    EXPECT_NEAR(outline.width(), 300, 1);
    EXPECT_NEAR(outline.height(), s.notch().height() + 34, 1);
    auto* line = qobject_cast<FeedbackLine*>(qobject_cast<CollapsedContent*>(s.root->content())->elementView());
    ASSERT_NE(line, nullptr);
    const QRect at(line->mapTo(s.root.get(), QPoint()), line->size());
    EXPECT_EQ(at.height(), 30);
    EXPECT_EQ(at.top(), static_cast<int>(s.notch().height()));
    EXPECT_TRUE(inked(img, at));
}

TEST(Render, SmallAndLargeVolumeIndicators) {
    Scene s;
    s.settings.update([](AppSettings& a) { a.accent = AccentChoice::orange; });
    s.volumeHUD.show(0.62f, false, QStringLiteral("Alto-falantes internos"), false);
    QImage img = s.shot("volume-row");
    QRect outline = s.drawnOutline(img);
    EXPECT_NEAR(outline.width(), 500, 1);
    EXPECT_NEAR(outline.height(), s.notch().height() + 52, 1);
    auto* content = qobject_cast<CollapsedContent*>(s.root->content());
    auto* row = qobject_cast<VolumeHUDRow*>(content->elementView());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->size(), QSize(500, 52));
    EXPECT_EQ(row->meterRect().size(), QSize(317, 18));
    EXPECT_EQ(row->shown(), 25);

    s.settings.update([](AppSettings& a) { a.volumeHUDStyle = VolumeHUDStyle::wheel; });
    s.shot("volume-row-wheel");
    EXPECT_NE(row->wheel(), nullptr);

    s.settings.update([](AppSettings& a) { a.volumeHUDStyle = VolumeHUDStyle::bars; });
    s.volumeHUD.show(0.62f, false, QStringLiteral("AirPods Pro de Ana"), true);
    img = s.shot("volume-large");
    outline = s.drawnOutline(img);
    EXPECT_NEAR(outline.width(), 420, 1);
    EXPECT_NEAR(outline.height(), s.notch().height() + 166, 1);
    auto* large = qobject_cast<LargeVolumeHUD*>(content->elementView());
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->size(), QSize(420, 166));
    EXPECT_EQ(large->percentText()->text(), "62%");
    EXPECT_TRUE(inked(img, QRect(large->mapTo(s.root.get(), QPoint()), large->size())));
}

TEST(Render, HoverPreview) {
    Scene s;
    s.settings.update([](AppSettings& a) { a.hoverBehavior = HoverBehavior::preview; });
    s.model->send(NotchEvent::hoverEntered);
    const QImage img = s.shot("preview");
    const QRect outline = s.drawnOutline(img);
    EXPECT_NEAR(outline.width(), 420, 1);
    EXPECT_NEAR(outline.height(), s.notch().height() + 54, 1);
    auto* preview = qobject_cast<PreviewContent*>(s.root->content());
    ASSERT_NE(preview, nullptr);
    const QRect clock(preview->timeText()->mapTo(s.root.get(), QPoint()), preview->timeText()->size());
    EXPECT_GE(clock.top(), s.notch().height());
    EXPECT_EQ(clock.left(), outline.left() + 18);
    EXPECT_TRUE(inked(img, clock));
    EXPECT_FALSE(inked(img, QRect(outline.left(), 0, outline.width(), static_cast<int>(s.notch().height()) - 2)));

    auto job = s.live("render");
    job.title = QStringLiteral("Exportando vídeo");
    job.countdown = DateRange{s.clock.now().addSecs(-40), s.clock.now().addSecs(80)};
    s.activity.upsert(job);
    s.shot("preview-activity");
    EXPECT_EQ(preview->currentItem(), PreviewContent::Item::liveActivity);
}

TEST(Render, ExpandedPanelWithTabs) {
    Scene s;
    s.settings.update([](AppSettings& a) { a.accent = AccentChoice::blue; });
    s.model->selectModule(QStringLiteral("shelf"));
    s.model->send(NotchEvent::openRequested);
    QImage img = s.shot("expanded");
    const QRect outline = s.drawnOutline(img);
    EXPECT_NEAR(outline.width(), 1160, 1);
    EXPECT_NEAR(outline.height(), s.notch().height() + 172, 1);
    auto* panel = qobject_cast<ExpandedContent*>(s.root->content());
    ASSERT_NE(panel, nullptr);
    const auto tabs = panel->leftTabs();
    ASSERT_EQ(tabs.size(), 8u);
    EXPECT_TRUE(tabs[1]->isSelected());
    const QRect tab(tabs[0]->mapTo(s.root.get(), QPoint()), tabs[0]->size());
    EXPECT_EQ(tab.size(), QSize(34, 26));
    EXPECT_EQ(tab.left(), outline.left() + 14);
    // The selected tab's accent capsule.
    const QPoint selected = tabs[1]->mapTo(s.root.get(), QPoint(5, 13));
    EXPECT_TRUE(test::near(img.pixelColor(selected), kit::NotchPalette::forScheme(ColorScheme::dark, AccentChoice::blue).accent, 40));
    ASSERT_NE(panel->contentView(), nullptr);
    EXPECT_EQ(panel->contentView()->objectName(), "view-shelf");

    // The light theme once open, with a result's toast at the bottom.
    s.settings.update([](AppSettings& a) {
        a.theme = ThemePreference::light;
        a.accent = AccentChoice::green;
    });
    s.postFeedback(QStringLiteral("Nota salva"));
    img = s.shot("expanded-light");
    EXPECT_TRUE(test::near(img.pixelColor(outline.left() + 40, outline.bottom() - 40), kit::NotchPalette::light().background, 3));
}
