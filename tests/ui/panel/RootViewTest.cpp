// The root view over a real view model: palette and rim by presentation, the click, the gulp,
// the droplet, the context menu, a hidden notch.

#include "ViewsTestSupport.h"

#include "core/geometry/NotchLayout.h"
#include "platform/memory/MemoryHotKeyGrabber.h"
#include "support/RecordingCommands.h"
#include "system/hotkeys/GlobalHotKeyCenter.h"
#include "system/hotkeys/HotKeyController.h"
#include "ui/kit/ContentImage.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/Transition.h"
#include "ui/notch/DropIntake.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/DropFrame.h"
#include "ui/panel/DropTargetContent.h"
#include "ui/panel/DropletView.h"
#include "ui/panel/ExpandedContent.h"
#include "ui/panel/LightPulse.h"
#include "ui/panel/MovingRim.h"
#include "ui/panel/NotchRootView.h"
#include "ui/panel/OutlineClip.h"
#include "ui/panel/PreviewContent.h"
#include "ui/panel/SideTools.h"

#include <QMenu>
#include <QPainter>
#include <QTest>


#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Root : test::ViewWorld {
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<NotchRootView> root;
    std::vector<QString> calls;
    test::RecordingCommands commands{calls};
    std::vector<QPainterPath> outlines;

    Root() {
        modules.registerModule(std::make_unique<test::FakeModule>("home", "house.fill"));
        modules.registerModule(std::make_unique<test::FakeModule>("shelf", "tray.full"));
        model = std::make_unique<NotchViewModel>(7, NotchGeometry::metrics(test::plainScreen()), dependencies(&commands));
        model->onTapWhileOpen = [this] { calls.push_back("tapWhileOpen"); };
        root = std::make_unique<NotchRootView>(*model);
        root->onOutlineChanged = [this](const QPainterPath& p) { outlines.push_back(p); };
        const Size canvas = NotchLayout::canvasSize(model->layoutContext());
        root->resize(static_cast<int>(canvas.width), static_cast<int>(canvas.height));
        root->show();
        settle();
    }
    NotchPresentation presentation() const { return model->presentation(); }
    // A click in the middle of the notch band.
    void clickNotch() {
        QWidget* target = root->childAt(QPoint(static_cast<int>(root->notchCentreX()), 5));
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(root.get(), QPoint(static_cast<int>(root->notchCentreX()), 5)));
    }
};


// A root view with one module in a theme, with or without a compositor, shown and settled.
struct ThemedRoot {
    test::ViewWorld w;
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<NotchRootView> root;

    ThemedRoot(ThemePreference theme, bool composited) {
        w.modules.registerModule(std::make_unique<test::FakeModule>("home", "house.fill"));
        w.settings.update([theme](AppSettings& a) { a.theme = theme; });
        model = std::make_unique<NotchViewModel>(7, NotchGeometry::metrics(test::plainScreen()), w.dependencies());
        root = std::make_unique<NotchRootView>(*model, nullptr, nullptr,
                                               NotchRootView::Look{.composited = composited});
        const Size canvas = NotchLayout::canvasSize(model->layoutContext());
        root->resize(static_cast<int>(canvas.width), static_cast<int>(canvas.height));
        root->show();
        w.settle();
    }
};

}  // namespace

TEST(RootView, TheSystemThemeFollowsTheDesktopWhileRunning) {
    Root r;
    r.desktop.setColorScheme(ColorScheme::dark);
    r.settings.update([](AppSettings& a) { a.theme = ThemePreference::system; });
    r.model->send(NotchEvent::openRequested);
    r.settle();
    EXPECT_TRUE(r.root->palette().isDark);
    ASSERT_NE(r.root->rim(), nullptr);

    r.desktop.setColorScheme(ColorScheme::light);
    EXPECT_FALSE(r.root->palette().isDark);
    r.settle();
    EXPECT_EQ(r.root->rim(), nullptr);  // the rim belongs to the dark palette only
    r.desktop.setColorScheme(ColorScheme::dark);
    EXPECT_TRUE(r.root->palette().isDark);
    EXPECT_NE(r.root->rim(), nullptr);
}

TEST(RootView, PaletteIsDarkWhileCollapsedAndTheRimOnlyOpenOnDark) {
    Root r;
    r.settings.update([](AppSettings& a) { a.theme = ThemePreference::light; });
    EXPECT_TRUE(r.root->palette().isDark);  // collapsed: always the dark palette
    EXPECT_EQ(r.root->rim(), nullptr);
    r.model->send(NotchEvent::openRequested);
    r.settle();
    EXPECT_FALSE(r.root->palette().isDark);
    EXPECT_EQ(r.root->rim(), nullptr);  // no rim in the light palette

    r.settings.update([](AppSettings& a) { a.theme = ThemePreference::dark; });
    ASSERT_NE(r.root->rim(), nullptr);
    EXPECT_TRUE(r.root->rim()->isMoving());
    QPointer<MovingRim> rim = r.root->rim();
    r.settle(0.5);
    r.model->send(NotchEvent::dismiss);
    EXPECT_EQ(r.root->rim(), nullptr);
    EXPECT_TRUE(rim && rim->isFadingOut());
    r.settle();
    // Kept for the next opening, hidden and still.
    ASSERT_FALSE(rim.isNull());
    EXPECT_FALSE(rim->isVisible());
    EXPECT_FALSE(rim->isMoving());
    r.settle(3);
    r.model->send(NotchEvent::openRequested);
    EXPECT_EQ(r.root->rim(), rim.data());  // the same one, starting again as a new one would
    EXPECT_TRUE(rim->isVisible());
    EXPECT_TRUE(rim->isMoving());
    EXPECT_EQ(rim->phase(), 0);
    EXPECT_EQ(rim->opacity(), 1);
    // Opened again while it still fades out: that one fades on and goes, a new one starts.
    r.settle();
    r.model->send(NotchEvent::dismiss);
    r.settle(0.05);
    ASSERT_TRUE(rim->isFadingOut());
    r.model->send(NotchEvent::openRequested);
    ASSERT_NE(r.root->rim(), nullptr);
    EXPECT_NE(r.root->rim(), rim.data());
    EXPECT_EQ(r.root->rim()->phase(), 0);
    EXPECT_TRUE(rim && rim->isFadingOut());
    r.settle();
    EXPECT_TRUE(rim.isNull());
    r.model->send(NotchEvent::dismiss);
    r.settle();

    // With reduced motion the rim rests at the bottom centre.
    r.desktop.setReducedMotion(true);
    r.model->send(NotchEvent::openRequested);
    r.settle();
    ASSERT_NE(r.root->rim(), nullptr);
    EXPECT_FALSE(r.root->rim()->isMoving());
    EXPECT_EQ(r.root->rim()->phase(), 0.25);
}

TEST(RootView, ContentFollowsThePresentation) {
    Root r;
    EXPECT_NE(qobject_cast<CollapsedContent*>(r.root->content()), nullptr);
    r.settings.update([](AppSettings& a) { a.hoverBehavior = HoverBehavior::preview; });
    r.model->send(NotchEvent::hoverEntered);
    EXPECT_NE(qobject_cast<PreviewContent*>(r.root->content()), nullptr);
    r.model->send(NotchEvent::openRequested);
    EXPECT_NE(qobject_cast<ExpandedContent*>(r.root->content()), nullptr);
    r.model->send(NotchEvent::dragEntered);
    EXPECT_NE(qobject_cast<DropTargetContent*>(r.root->content()), nullptr);
    r.settle();
    // The old contents left through their transition and are gone.
    EXPECT_EQ(r.root->findChildren<PreviewContent*>().size(), 0);
    EXPECT_EQ(r.root->findChildren<ExpandedContent*>().size(), 0);
    EXPECT_EQ(r.root->findChildren<CollapsedContent*>().size(), 0);

    // The content has the final core size at once, centred on the notch.
    r.model->send(NotchEvent::dismiss);
    r.model->send(NotchEvent::openRequested);
    const NotchShapeSpec s = r.root->targetShape();
    EXPECT_EQ(r.root->content()->size(), QSize(static_cast<int>(s.coreSize.width), static_cast<int>(s.coreSize.height)));
    r.settle();
    const QRect at(r.root->content()->mapTo(r.root.get(), QPoint()), r.root->content()->size());
    EXPECT_NEAR(at.center().x(), r.root->notchCentreX(), 1);
    EXPECT_EQ(at.top(), 0);
    EXPECT_NEAR(r.root->outlineRect().width(), s.coreSize.width + 2 * s.topRadius, 0.01);
}

TEST(RootView, ClickTapsWhenSmallAndCallsBackWhenOpen) {
    Root r;
    r.clickNotch();
    EXPECT_EQ(r.presentation(), NotchPresentation::expanded());  // open on click is on
    EXPECT_TRUE(r.calls.empty());
    r.settle();
    r.clickNotch();
    EXPECT_EQ(r.presentation(), NotchPresentation::expanded());
    EXPECT_EQ(r.calls, std::vector<QString>{"tapWhileOpen"});

    // Beside the curved top corners nothing reacts.
    r.model->send(NotchEvent::dismiss);
    r.settle();
    const QRectF o = r.root->outlineRect();
    QTest::mouseClick(r.root.get(), Qt::LeftButton, {}, QPoint(static_cast<int>(o.left() + 1), static_cast<int>(o.bottom() - 2)));
    EXPECT_EQ(r.presentation(), NotchPresentation::collapsed());
}

TEST(RootView, ContextMenu) {
    Root r;
    QMenu menu;
    r.root->populateContextMenu(&menu);
    const auto items = menu.actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "Abrir painel");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), "Ajustes");
    EXPECT_EQ(items[3]->text(), "Sair do Velto Deck");
    items[0]->trigger();
    EXPECT_EQ(r.presentation(), NotchPresentation::expanded());
    r.model->onTransition = [&r](NotchPresentation, NotchPresentation to, NotchEvent) {
        r.calls.push_back(to == NotchPresentation::collapsed() ? "collapsed" : "other");
    };
    items[2]->trigger();
    EXPECT_EQ(r.calls, (std::vector<QString>{"collapsed", "settings -"}));  // closed first
    items[3]->trigger();
    EXPECT_EQ(r.calls.back(), "quit");
}

TEST(RootView, GulpPulsesAndBouncesEachTime) {
    Root r;
    EXPECT_EQ(r.root->pulse(), nullptr);
    EXPECT_FALSE(r.root->isBouncing());
    r.model->drops().startDroplet(QPointF(900, 300), {});
    ASSERT_NE(r.root->droplet(), nullptr);
    EXPECT_TRUE(r.root->droplet()->isFlying());
    EXPECT_EQ(r.root->droplet()->geometry(), r.root->rect());
    QPointer<DropletView> first = r.root->droplet();

    // A second drop replaces the flight.
    r.clock.advance(0.3);
    r.model->drops().startDroplet(QPointF(700, 200), {});
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(r.root->droplet(), nullptr);

    r.clock.advance(0.56);
    ASSERT_NE(r.root->pulse(), nullptr);
    EXPECT_EQ(r.root->pulse()->trigger(), r.model->gulpSerial());
    EXPECT_TRUE(r.root->pulse()->isRunning());
    EXPECT_FALSE(r.root->pulse()->isHidden());
    EXPECT_TRUE(r.root->isBouncing());
    r.motion.advance(0.17);
    EXPECT_NEAR(r.root->pulse()->value(), 1, 0.05);
    r.clock.advance(0.3);
    EXPECT_EQ(r.root->droplet(), nullptr);  // cleared after the flight
    r.settle(1);
    EXPECT_FALSE(r.root->isBouncing());
    EXPECT_FALSE(r.root->pulse()->isRunning());
    EXPECT_TRUE(r.root->pulse()->isHidden());  // nothing to repaint under it until the next
    EXPECT_EQ(r.root->findChildren<DropletView*>().size(), 0);
}

TEST(RootView, DropletProgressEasesInAndOut) {
    test::ViewWorld w;
    QWidget host;
    DropletView flight(QImage(), {100, 300}, [] { return QPointF(500, 32); }, [] { return 200.0; }, &host);
    // Slow at both ends, half way at half time: 3t² − 2t³ of the time fraction.
    const std::pair<double, double> cases[] = {{0.2, 0.15625}, {0.2, 0.5}, {0.2, 0.84375}, {0.2, 1.0}};
    for (const auto& [step, expected] : cases) {
        w.motion.advance(step);
        EXPECT_NEAR(flight.progress(), expected, 1e-3);
    }
}

TEST(RootView, DropletFliesToTheNotchsBottomCentre) {
    const QImage none;
    Root r;
    r.model->drops().startDroplet(QPointF(900, 300), {});
    r.motion.advance(DropletView::kDuration + 0.01);
    EXPECT_EQ(r.root->droplet()->progress(), 1.0);
    const NotchShapeSpec s = r.root->targetShape();
    const DropFrame end(1, none, {900, 300}, {r.root->notchCentreX() + s.horizontalOffset, s.coreSize.height},
                        s.coreSize.width);
    EXPECT_EQ(end.picturePosition(), QPointF(r.root->notchCentreX(), s.coreSize.height));
}

TEST(RootView, HiddenVirtualNotchDrawsNothingAndReportsNoOutline) {
    Root r;
    EXPECT_FALSE(r.root->currentOutline().isEmpty());
    r.settings.update([](AppSettings& a) { a.nonNotchStyle = NonNotchStyle::hidden; });
    r.settle();
    EXPECT_FALSE(r.root->targetShape().isVisible);
    EXPECT_TRUE(r.root->currentOutline().isEmpty());
    ASSERT_FALSE(r.outlines.empty());
    EXPECT_TRUE(r.outlines.back().isEmpty());
    const QImage img = test::render(r.root.get(), r.root->size(), Qt::white);
    EXPECT_EQ(img.pixelColor(static_cast<int>(r.root->notchCentreX()), 5), QColor(Qt::white));

    // A running item brings it back, with its ears.
    auto job = r.live("j");
    job.progress = 0.5;
    r.activity.upsert(job);
    r.settle();
    EXPECT_FALSE(r.root->currentOutline().isEmpty());
    EXPECT_NEAR(r.root->currentOutline().boundingRect().width(), 190 + 80 + 12, 0.5);
}

TEST(RootView, CollapsedShapeChangesAnimateAndTheOutlineIsReported) {
    Root r;
    r.settle();
    r.outlines.clear();
    r.postFeedback(QStringLiteral("Feito"));
    EXPECT_TRUE(r.root->isShapeAnimating());
    r.settle();
    EXPECT_FALSE(r.root->isShapeAnimating());
    ASSERT_GT(r.outlines.size(), 5u);  // frame by frame
    EXPECT_NEAR(r.outlines.back().boundingRect().height(), 24 + 34, 0.5);

    // With animations off, it jumps.
    r.settings.update([](AppSettings& a) { a.animationsEnabled = false; });
    r.activity.dismissFeedback(std::nullopt);
    EXPECT_FALSE(r.root->isShapeAnimating());
    EXPECT_NEAR(r.root->outlineRect().height(), 24, 0.5);
}

TEST(RootView, TheModulesContextClosesAndSelectsThroughTheModelAndCarriesTheCommands) {
    Root r;
    r.model->send(NotchEvent::openRequested);
    r.settle();
    auto* home = static_cast<test::FakeModule*>(r.modules.modules().front());
    ASSERT_TRUE(home->context);
    const ModuleContext context = *home->context;
    context.select(QStringLiteral("shelf"));
    EXPECT_EQ(r.model->selectedModule()->id(), "shelf");
    context.commands().openSearch();
    EXPECT_EQ(r.calls.back(), "search");
    // Holds are this panel's and overlap: the last one's end lets go, also when moved first.
    {
        SystemWindowHold outer = context.commands().holdOpenForSystemWindow();
        {
            const SystemWindowHold inner = context.commands().holdOpenForSystemWindow();
            EXPECT_TRUE(r.model->isPresentingSystemUI());
        }
        EXPECT_TRUE(r.model->isPresentingSystemUI());
        SystemWindowHold moved = std::move(outer);
        EXPECT_TRUE(r.model->isPresentingSystemUI());
    }
    EXPECT_FALSE(r.model->isPresentingSystemUI());
    context.commands().closePanel();
    EXPECT_EQ(r.presentation(), NotchPresentation::collapsed());
    EXPECT_EQ(r.calls.back(), "search");  // the panel's own, not the application's
}

TEST(RootView, ShortcutTextsComeFromTheHotKeysWhenTheHostGivesNone) {
    test::ViewWorld w;
    MemoryHotKeyGrabber grabber;
    GlobalHotKeyCenter center(grabber);
    HotKeyController hotKeys(w.settings, center);
    w.settings.update([](AppSettings& a) {
        a.hoverBehavior = HoverBehavior::preview;
        a.searchHotKey = KeyCombo{3, {KeyCombo::Modifiers::command, KeyCombo::Modifiers::option}};
    });
    NotchDependencies d = w.dependencies();
    d.hotKeys = &hotKeys;
    NotchViewModel model(7, NotchGeometry::metrics(test::plainScreen()), d);
    NotchRootView root(model);  // no shortcut readers of its own
    root.resize(1200, 400);
    root.show();

    // The hint of the preview names the toggle shortcut.
    model.send(NotchEvent::hoverEntered);
    auto* preview = qobject_cast<PreviewContent*>(root.content());
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->currentItem(), PreviewContent::Item::hint);
    const auto toggle = hotKeys.displayString(HotKeyAction::toggle);
    ASSERT_TRUE(toggle);
    auto caps = preview->itemView()->findChildren<kit::KeyCap*>();
    ASSERT_EQ(caps.size(), 1);
    EXPECT_EQ(caps.front()->text(), *toggle);
    // Switched off in the settings: the hint stands alone.
    w.settings.update([](AppSettings& a) { a.toggleHotKeyEnabled = false; });
    preview = qobject_cast<PreviewContent*>(root.content());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->itemView()->findChildren<kit::KeyCap*>().isEmpty());

    // The search button names the search shortcut the user chose, not the fallback.
    model.send(NotchEvent::openRequested);
    auto* panel = qobject_cast<ExpandedContent*>(root.content());
    ASSERT_NE(panel, nullptr);
    const auto search = hotKeys.displayString(HotKeyAction::search);
    ASSERT_TRUE(search);
    EXPECT_NE(*search, QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(panel->searchButton()->toolTip(), QStringLiteral("Buscar (%1)").arg(*search));
    w.settings.update([](AppSettings& a) { a.searchHotKeyEnabled = false; });
    EXPECT_EQ(panel->searchButton()->toolTip(), QStringLiteral("Buscar (Ctrl+Alt+K)"));
}

// Closing tells the layout of the collapsed outline before the panel is replaced: the leaving
// panel keeps its size and tabs through its exit, so that it says no change and the next opening
// still draws the image kept of it.
TEST(RootView, ALeavingPanelKeepsItsSizeAndTheNextOpeningItsImage) {
    Root r;
    r.model->send(NotchEvent::openRequested);
    r.motion.advance(0.2);
    (void)r.root->grab();  // a frame of the entrance: the panel's image is taken
    r.settle();
    auto* panel = qobject_cast<ExpandedContent*>(r.root->content());
    ASSERT_NE(panel, nullptr);
    const QSize size = panel->size();
    const std::size_t tabs = panel->leftTabs().size() + panel->rightTabs().size();
    ASSERT_GT(tabs, 0u);
    kit::ContentImage* image = kit::ContentImage::of(panel);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->showsNewView());

    r.model->send(NotchEvent::dismiss);
    r.motion.advance(0.05);
    EXPECT_EQ(panel->size(), size);
    EXPECT_EQ(panel->leftTabs().size() + panel->rightTabs().size(), tabs);
    r.settle();
    EXPECT_TRUE(image->showsNewView()) << image->reports() << " reports";

    r.model->send(NotchEvent::openRequested);
    auto* again = qobject_cast<ExpandedContent*>(r.root->content());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, panel);
    EXPECT_EQ(kit::ContentImage::of(again), image);
    EXPECT_TRUE(image->showsNewView());
}

// The radii move on the outline's spring. In its slow tail they would go on creeping by
// thousandths of a point after the outline's pixels stand, each frame remaking the clip and the
// rim for nothing visible: they settle with the size, well before the spring ends, and on their
// exact end.
TEST(RootView, TheOpeningsRadiiSettleWithTheSize) {
    Root r;
    r.model->send(NotchEvent::openRequested);
    QWidget* body = r.root->content()->parentWidget();
    auto* clip = body->findChild<views::OutlineClip*>();
    ASSERT_NE(clip, nullptr);
    QPainterPath last = clip->outline();
    int frame = 0, lastChange = 0;
    while (r.root->isShapeAnimating() && frame < 600) {
        r.motion.advance(1.0 / 60);
        ++frame;
        if (clip->outline() != last) {
            last = clip->outline();
            lastChange = frame;
        }
    }
    ASSERT_LT(frame, 600);
    EXPECT_GE(frame - lastChange, 5) << "the spring ran " << frame << " frames, the clip changed until " << lastChange;
    const NotchShapeSpec end = r.root->targetShape();
    const kit::NotchShape endShape{end.topRadius, end.bottomRadius};
    EXPECT_EQ(r.root->currentOutline(), endShape.path(r.root->outlineRect()));
}

// The body draws its fill as a fill of its outline in the palette's colour would, over what the
// root draws under it: at every frame of an opening and a closing, with and without a compositor
// (the root's shadow, or its solid fill of the cut under the body), in either theme.
TEST(RootView, TheBodysFillIsAFillOfItsOutlineAtEveryFrame) {
    for (const bool composited : {true, false})
        for (const ThemePreference theme : {ThemePreference::dark, ThemePreference::light}) {
            SCOPED_TRACE(composited ? "composited" : "cut");
            SCOPED_TRACE(theme == ThemePreference::dark ? "dark" : "light");
            ThemedRoot r(theme, composited);
            test::ViewWorld& w = r.w;
            NotchViewModel& model = *r.model;
            NotchRootView& root = *r.root;
            QWidget* body = nullptr;
            for (QWidget* child : root.findChildren<QWidget*>())
                if (child->accessibleName() == QStringLiteral("Velto Deck")) body = child;
            ASSERT_NE(body, nullptr);
            const auto* clip = body->findChild<views::OutlineClip*>();
            ASSERT_NE(clip, nullptr);
            int frames = 0, edges = 0;
            for (const NotchEvent event : {NotchEvent::openRequested, NotchEvent::dismiss}) {
                model.send(event);
                for (int frame = 0; frame < 40; ++frame) {
                    w.motion.advance(1.0 / 60);
                    const QPoint at = body->mapTo(&root, QPoint());
                    QImage under(root.size(), QImage::Format_ARGB32_Premultiplied);
                    under.fill(Qt::transparent);
                    root.render(&under, QPoint(), QRegion(), QWidget::RenderFlags());
                    QImage shown = under, wanted = under;
                    body->render(&shown, at, QRegion(), QWidget::RenderFlags());
                    {
                        QPainter p(&wanted);
                        p.setRenderHint(QPainter::Antialiasing);
                        p.translate(at);
                        p.fillPath(clip->outline(), root.palette().background);
                    }
                    int wrong = 0;
                    for (int y = 0; y < shown.height(); ++y) {
                        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
                        const auto* b = reinterpret_cast<const QRgb*>(wanted.constScanLine(y));
                        for (int x = 0; x < shown.width(); ++x) wrong += a[x] != b[x];
                    }
                    EXPECT_EQ(wrong, 0) << "frame " << frame;
                    ++frames;
                    edges += !clip->edge().isEmpty();
                }
            }
            EXPECT_EQ(frames, 80);
            EXPECT_EQ(edges, 80);
        }
}

// Without a compositor the window is cut to the outline and nothing in it is blended with the
// desktop: at every frame of an opening and a closing, in either theme, every pixel inside the
// cut is drawn opaque in the fill's colour or the content over it, none left see-through.
TEST(RootView, ACutWindowShowsNoSeeThroughPixelWhileTheOutlineMoves) {
    for (const ThemePreference theme : {ThemePreference::dark, ThemePreference::light}) {
        SCOPED_TRACE(theme == ThemePreference::dark ? "dark" : "light");
        ThemedRoot r(theme, false);
        test::ViewWorld& w = r.w;
        NotchViewModel& model = *r.model;
        NotchRootView& root = *r.root;
        int checked = 0;
        for (const NotchEvent event : {NotchEvent::openRequested, NotchEvent::dismiss}) {
            model.send(event);
            for (int frame = 0; frame < 40; ++frame) {
                w.motion.advance(1.0 / 60);
                const QImage shown = test::render(&root, root.size());
                const QRegion cut(root.currentOutline().toFillPolygon().toPolygon());
                int seeThrough = 0;
                for (const QRect& r : cut)
                    for (int y = r.top(); y <= r.bottom(); ++y)
                        for (int x = r.left(); x <= r.right(); ++x) seeThrough += qAlpha(shown.pixel(x, y)) != 255;
                EXPECT_EQ(seeThrough, 0) << "frame " << frame;
                checked += !cut.isEmpty();
            }
        }
        EXPECT_EQ(checked, 80);
    }
}

// The collapsed content is built again at every closing: it builds the side keys and the chevron
// the open side tools show, whether the keys were open before the panel opened or opened while it
// was open, and whatever stands under the notch.
TEST(RootView, TheCollapsedNotchShowsItsSideKeysAgainAfterAnOpening) {
    struct Case {
        const char* what;
        bool openedBefore;
        bool feedback;
    };
    const Case cases[] = {{"opened before", true, false}, {"opened while open", false, false}, {"under feedback", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Root r;
        r.stripItems = std::vector<QString>{"a", "b", "c"};
        r.smart.changed();
        if (c.openedBefore) r.model->setSideToolsOpen(true);
        r.settle();
        auto keyIDs = [&r] {
            std::vector<QString> ids;
            auto* collapsed = qobject_cast<CollapsedContent*>(r.root->content());
            if (!collapsed) return ids;
            for (SideToolKey* key : collapsed->sideToolKeys())
                if (key->isVisible()) ids.push_back(key->item().id);
            return ids;
        };
        const std::vector<QString> all{"a", "b", "c"};
        if (c.openedBefore) ASSERT_EQ(keyIDs(), all);
        r.model->send(NotchEvent::openRequested);
        r.settle();
        if (!c.openedBefore) r.model->setSideToolsOpen(true);
        if (c.feedback) r.postFeedback(QStringLiteral("Feito"));
        r.model->send(NotchEvent::dismiss);
        r.settle();
        auto* collapsed = qobject_cast<CollapsedContent*>(r.root->content());
        ASSERT_NE(collapsed, nullptr);
        if (c.feedback) {
            // The feedback row takes the band's place; the keys come back when it goes.
            EXPECT_TRUE(keyIDs().empty());
            r.activity.dismissFeedback(std::nullopt);
            r.settle();
        }
        EXPECT_EQ(keyIDs(), all);
        ASSERT_NE(collapsed->findChild<SideToolsChevron*>(), nullptr);
        EXPECT_TRUE(collapsed->findChild<SideToolsChevron*>()->isVisible());
    }
}
