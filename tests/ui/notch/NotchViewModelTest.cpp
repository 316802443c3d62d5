#include "support/NotchWorld.h"

#include "ui/notch/DropIntake.h"
#include "ui/notch/ModuleContext.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using P = NotchPresentation;

namespace {

struct Transition {
    P from;
    P to;
    NotchEvent event;
};

struct ViewModelTest : ::testing::Test {
    test::NotchWorld env;
    std::unique_ptr<NotchViewModel> model;
    std::vector<Transition> transitions;

    void SetUp() override { make(); }
    void make() {
        model = std::make_unique<NotchViewModel>(7, NotchGeometry::metrics(test::plainScreen()), env.dependencies());
        model->onTransition = [this](P from, P to, NotchEvent event) { transitions.push_back({from, to, event}); };
    }
};

void expectSpring(const kit::Animation& a, double response, double damping) {
    ASSERT_EQ(a.kind(), kit::Animation::Kind::spring);
    EXPECT_NEAR(a.springValue().response, response, 1e-9);
    EXPECT_NEAR(a.springValue().dampingFraction, damping, 1e-9);
}

}  // namespace

TEST_F(ViewModelTest, AnEventThatChangesNothingLeavesEveryFieldAndCallbackAlone) {
    model->send(NotchEvent::openRequested);
    env.clock.advance(2);
    const auto changedAt = model->presentationChangedAt();
    ASSERT_TRUE(changedAt);
    QSignalSpy states(model.get(), &NotchViewModel::stateChanged);

    model->send(NotchEvent::tap);  // a tap on the open panel
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(model->presentationChangedAt(), changedAt);
    ASSERT_EQ(transitions.size(), 1u);
    EXPECT_EQ(transitions[0].to, P::expanded());
}

TEST_F(ViewModelTest, DragEnteredEmptiesTheDropResultOnlyWhenTheStateChanges) {
    model->send(NotchEvent::dragEntered);
    model->setDropZone(NotchViewModel::DropZone::notch);
    model->drops().receive({DroppedItem::text(QStringLiteral("olá"))});
    ASSERT_EQ(model->presentation(), P::dropResult());
    ASSERT_EQ(model->droppedItems().size(), 1);

    // Through the drop target again: the zone was reset by the drop, and the result goes.
    model->setDropZone(NotchViewModel::DropZone::airdrop);
    model->send(NotchEvent::dragEntered);
    EXPECT_TRUE(model->droppedItems().isEmpty());
    EXPECT_EQ(model->currentDropZone(), NotchViewModel::DropZone::actions);

    // Already the drop target: nothing is touched.
    model->setDropZone(NotchViewModel::DropZone::notch);
    model->send(NotchEvent::dragEntered);
    EXPECT_EQ(model->currentDropZone(), NotchViewModel::DropZone::notch);
}

TEST_F(ViewModelTest, FromDropTargetToDropResultIsAChangeOfPresentation) {
    model->send(NotchEvent::dragEntered);
    env.clock.advance(1);
    const auto before = model->presentationChangedAt();
    model->send(NotchEvent::dropCompleted);
    EXPECT_GT(*model->presentationChangedAt(), *before);
    ASSERT_EQ(transitions.size(), 2u);
    EXPECT_EQ(transitions[1].from, P::dropTarget());
    EXPECT_EQ(transitions[1].to, P::dropResult());
    EXPECT_EQ(transitions[1].event, NotchEvent::dropCompleted);
}

TEST_F(ViewModelTest, CollapsingEndsTheSearchAndHidesTheStrip) {
    model->send(NotchEvent::openRequested);
    model->setSearching(true);
    model->setSearchQuery(QStringLiteral("nota"));
    model->setShowsSmartStrip(true);
    model->send(NotchEvent::escape);
    EXPECT_FALSE(model->isSearching());
    EXPECT_TRUE(model->searchQuery().isEmpty());
    EXPECT_FALSE(model->showsSmartStrip());

    // Turning the search off empties the query even when it was already off.
    model->setSearchQuery(QStringLiteral("x"));
    model->setSearching(false);
    EXPECT_TRUE(model->searchQuery().isEmpty());
}

TEST_F(ViewModelTest, MotionFollowsTheAnimationSettings) {
    model->send(NotchEvent::openRequested);  // opening, normal speed
    expectSpring(model->stateAnimation(), 0.5, 0.7);
    model->send(NotchEvent::escape);  // closing
    expectSpring(model->stateAnimation(), 0.32, 0.95);

    env.change([](AppSettings& s) { s.animationSpeed = AnimationSpeed::relaxed; });
    expectSpring(model->motion(false), 0.32 * 1.3, 0.95);

    env.change([](AppSettings& s) { s.animationSpeed = AnimationSpeed::fast; });
    env.desktop.setReducedMotion(true);
    const auto reduced = model->motion(true);
    EXPECT_EQ(reduced.kind(), kit::Animation::Kind::curve);
    EXPECT_NEAR(reduced.duration(), 0.12, 1e-9);

    env.change([](AppSettings& s) { s.animationsEnabled = false; });
    model->send(NotchEvent::openRequested);
    EXPECT_EQ(model->stateAnimation().kind(), kit::Animation::Kind::none);
    EXPECT_EQ(model->shapeAnimation().kind(), kit::Animation::Kind::none);
}

TEST_F(ViewModelTest, ACollapsedShapeChangeEasesInOnlyOnceTheClosingIsOver) {
    model->send(NotchEvent::openRequested);
    model->send(NotchEvent::escape);
    expectSpring(model->shapeAnimation(), 0.5, 0.7);  // still part of the closing
    env.clock.advance(0.71);
    expectSpring(model->shapeAnimation(), 0.42, 1.0);
}

TEST(ViewModelModules, SelectionWrapsAndIgnoresIndicesOutsideTheVisibleModules) {
    QStringList twelve;
    for (int i = 0; i < 12; ++i) twelve << QStringLiteral("m%1").arg(i);
    test::NotchWorld env(twelve);
    NotchViewModel model(1, NotchGeometry::metrics(test::plainScreen()), env.dependencies());

    EXPECT_EQ(model.selectedModule()->id(), "m0");  // nothing chosen yet: the first visible
    model.selectAdjacentModule(-1);
    EXPECT_EQ(model.selectedModule()->id(), "m11");
    model.selectAdjacentModule(+1);
    EXPECT_EQ(model.selectedModule()->id(), "m0");
    model.selectModule(12);
    EXPECT_EQ(model.selectedModule()->id(), "m0");
    model.selectModule(2);
    EXPECT_EQ(model.selectedModuleID(), QStringLiteral("m2"));
    EXPECT_EQ(env.byId["m2"]->activations, 1);

    // Hidden since: the stored id stays, the first visible module stands in.
    env.change([](AppSettings& s) { s.hiddenModules = {QStringLiteral("m2")}; });
    EXPECT_EQ(model.selectedModuleID(), QStringLiteral("m2"));
    EXPECT_EQ(model.selectedModule()->id(), "m0");
    model.send(NotchEvent::openRequested);
    EXPECT_EQ(env.byId["m0"]->activations, 1);  // opening activates the module on show

    // The same id again still ends the search.
    model.setSearching(true);
    model.selectModule(QStringLiteral("m2"));
    EXPECT_FALSE(model.isSearching());

    test::NotchWorld empty(QStringList{});
    NotchViewModel none(2, NotchGeometry::metrics(test::plainScreen()), empty.dependencies());
    none.selectAdjacentModule(1);
    none.selectModule(0);
    EXPECT_FALSE(none.selectedModuleID());
    EXPECT_EQ(none.selectedModule(), nullptr);
}

TEST_F(ViewModelTest, CollapsedSidesFollowTheContextKeys) {
    struct Case {
        const char* name;
        std::optional<int> keys;  // none: no smart context
        bool open;
        DazezAdezuSides sides;
        bool live;
        std::optional<CollapsedSides> expected;
    };
    const Case cases[] = {
        {"no context", std::nullopt, false, DazezAdezuSides::right, true, std::nullopt},
        {"folded, idle", 3, false, DazezAdezuSides::right, false, CollapsedSides{0, 40}},
        {"folded, live", 3, false, DazezAdezuSides::right, true, CollapsedSides{40, 40}},
        {"three on the right", 3, true, DazezAdezuSides::right, false, CollapsedSides{0, 170}},
        {"five on both sides", 5, true, DazezAdezuSides::both, false, CollapsedSides{108, 138}},
        {"five on both, live", 5, true, DazezAdezuSides::both, true, CollapsedSides{148, 138}},
        {"twelve keys show nine", 12, true, DazezAdezuSides::right, false, CollapsedSides{0, 32 * 9 + 74}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.stripItems.reset();
        if (c.keys) {
            env.stripItems.emplace();
            for (int i = 0; i < *c.keys; ++i) env.stripItems->push_back(QStringLiteral("k%1").arg(i));
        }
        env.change([&](AppSettings& s) { s.dazezAdezuSides = c.sides; });
        env.setMediaPlaying(c.live);
        model->setSideToolsOpen(c.open);
        EXPECT_EQ(model->collapsedSides(), c.expected);
        EXPECT_EQ(model->layoutContext().collapsedSides, c.expected);
    }
    env.change([](AppSettings& s) { s.dazezAdezuEnabled = false; });
    EXPECT_EQ(model->collapsedSides(), std::nullopt);

    env.stripItems = std::vector<QString>{"a", "b", "c", "d", "e"};
    env.change([](AppSettings& s) { s.dazezAdezuSides = DazezAdezuSides::both; });
    const auto tools = model->sideTools();
    ASSERT_TRUE(tools);
    auto ids = [](const std::vector<ProfileItem>& items) {
        std::vector<QString> out;
        for (const ProfileItem& item : items) out.push_back(item.id);
        return out;
    };
    EXPECT_EQ(ids(tools->left), (std::vector<QString>{"a", "b", "c"}));
    EXPECT_EQ(ids(tools->right), (std::vector<QString>{"d", "e"}));
}

TEST_F(ViewModelTest, LayoutContextGathersTheNotchSurroundings) {
    env.change([](AppSettings& s) {
        s.panelSize = PanelSize::large;
        s.nonNotchStyle = NonNotchStyle::hidden;
        s.showMediaWhenCollapsed = false;
    });
    env.mailBanner.show({MailMessage{.uid = 1, .subject = QStringLiteral("Olá")}});
    env.setMediaPlaying(true);
    env.volumeHUD.show(0.5f, false, QStringLiteral("Alto-falantes"), true);
    env.activity.post(ActivityEvent::make(env.clock, "checkmark", "Feito", FeedbackStyle::success, "test"),
                      ActivityCenter::Presentation::transientOnly);

    auto c = model->layoutContext();
    EXPECT_EQ(c.metrics, model->metrics());
    EXPECT_EQ(c.panelSize, PanelSize::large);
    EXPECT_EQ(c.nonNotchStyle, NonNotchStyle::hidden);
    EXPECT_FALSE(c.hasLiveActivity);  // media is playing, but the setting keeps it away
    EXPECT_TRUE(c.hasFeedback);
    EXPECT_TRUE(c.hasLargeHUD);
    EXPECT_FALSE(c.hasHUD);
    EXPECT_TRUE(c.hasMailBanner);
    EXPECT_FALSE(c.hasContextStrip);

    model->send(NotchEvent::openRequested);
    c = model->layoutContext();
    EXPECT_FALSE(c.hasMailBanner);  // the banner belongs to the collapsed notch
    EXPECT_FALSE(c.expandedContentWidth);

    env.change([](AppSettings& s) { s.showMediaWhenCollapsed = true; });
    EXPECT_TRUE(model->layoutContext().hasLiveActivity);
    env.stripItems = std::vector<QString>{"a"};
    model->setShowsSmartStrip(true);
    EXPECT_TRUE(model->layoutContext().hasContextStrip);
}

TEST_F(ViewModelTest, LayoutChangesAreAnnounced) {
    QSignalSpy layout(model.get(), &NotchViewModel::layoutContextChanged);
    env.volumeHUD.show(0.3f, false, QString(), false);
    EXPECT_GE(layout.count(), 1);
    layout.clear();
    model->send(NotchEvent::openRequested);
    EXPECT_GE(layout.count(), 1);
    layout.clear();
    env.change([](AppSettings& s) { s.panelSize = PanelSize::compact; });
    EXPECT_GE(layout.count(), 1);
}

TEST_F(ViewModelTest, HomePageRequestsCountEveryCall) {
    QSignalSpy pages(model.get(), &NotchViewModel::homePageRequested);
    model->requestHomePage(1);
    model->requestHomePage(1);
    model->requestHomePage(-1);
    EXPECT_EQ(pages.count(), 3);
    EXPECT_EQ(model->homePageSerial(), 3);
    EXPECT_EQ(model->homePageDirection(), -1);
}

TEST(ViewModelDropZone, RawValues) {
    EXPECT_EQ(NotchViewModel::dropZone(0), NotchViewModel::DropZone::airdrop);
    EXPECT_EQ(NotchViewModel::dropZone(1), NotchViewModel::DropZone::actions);
    EXPECT_EQ(NotchViewModel::dropZone(2), NotchViewModel::DropZone::notch);
    EXPECT_EQ(NotchViewModel::dropZone(3), std::nullopt);
    EXPECT_EQ(NotchViewModel::dropZone(-1), std::nullopt);
}

namespace {
class WideModule final : public NotchModule {
public:
    QString id() const override { return QStringLiteral("wide"); }
    QString title() const override { return QStringLiteral("Largo"); }
    QString symbol() const override { return QStringLiteral("square"); }
    QWidget* makeView(const ModuleContext&) override { return new QWidget; }
    std::optional<double> contentWidth() const override {
        ++asked;
        return width;
    }
    double width = 600.4;
    mutable int asked = 0;
};
}  // namespace

TEST(ViewModelWidth, TheSelectedModulesWidthShapesTheExpandedPanel) {
    test::NotchWorld env(QStringList{});
    auto module = std::make_unique<WideModule>();
    WideModule* wide = module.get();
    env.modules.registerModule(std::move(module));
    NotchViewModel model(3, NotchGeometry::metrics(test::plainScreen()), env.dependencies());

    EXPECT_EQ(model.layoutContext().expandedContentWidth, std::nullopt);  // collapsed
    model.send(NotchEvent::openRequested);
    EXPECT_EQ(model.layoutContext().expandedContentWidth, 621);  // 600.4 + 20, rounded up
    EXPECT_GT(wide->asked, 0);

    // A module whose width follows its data reshapes the open panel when the data changes.
    int relayouts = 0;
    QObject::connect(&model, &NotchViewModel::layoutContextChanged, [&] { ++relayouts; });
    wide->width = 782;
    Q_EMIT env.modules.contentWidthsChanged();
    EXPECT_EQ(relayouts, 1);
    EXPECT_EQ(model.layoutContext().expandedContentWidth, 802);

    model.setSearching(true);
    EXPECT_EQ(model.layoutContext().expandedContentWidth, std::nullopt);
}
