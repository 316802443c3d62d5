// The preview's strip of the front application's keys as the application changes: the frames in
// between follow the spring (keys both applications show slide, the others fade out and in), and
// the change lands at once without motion, as in a notch window without a compositor.

#include "ViewsTestSupport.h"

#include "core/geometry/NotchLayout.h"
#include "ui/kit/Transition.h"
#include "ui/panel/ContextStrip.h"
#include "ui/panel/NotchRootView.h"
#include "ui/panel/PreviewContent.h"
#include "ui/panel/TouchKey.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

ProfileItem key(const QString& title) {
    return ProfileItem(std::nullopt, title, QStringLiteral("star"), ProfileAction::menu({QStringLiteral("Arquivo"), title}));
}

// An application with its own profile pinning `titles`, in that order.
SmartContext context(const QString& bundleID, const QStringList& titles) {
    std::vector<ProfileItem> items;
    std::vector<QString> pinned;
    for (const QString& t : titles) {
        items.push_back(key(t));
        pinned.push_back(items.back().id);
    }
    SmartContext c;
    c.app = FrontApp{bundleID, bundleID.section(QLatin1Char('.'), -1), 7};
    c.hasOwnProfile = true;
    c.profile = AppProfile(QStringLiteral("custom.") + bundleID, c.app.name, {bundleID},
                           {ProfileSection(QStringLiteral("Teclas"), items)}, {}, pinned, false);
    return c;
}

// How far a transition has taken `view` toward gone (0 shown, 1 gone); 0 without one.
double opacityOf(const QWidget* view) {
    const auto* effect = qobject_cast<const kit::TransitionEffect*>(view->graphicsEffect());
    return effect ? effect->look().opacity : 1.0;
}

const TouchKey* keyTitled(const ContextStrip& strip, const QString& title) {
    for (const TouchKey* k : strip.keyViews())
        if (k->item().title == title) return k;
    return nullptr;
}

double slot(int index) { return ContextStrip::kHeaderWidth + ContextStrip::kSpacing + index * (ContextStrip::kKeyWidth + ContextStrip::kSpacing); }

}  // namespace

// From the editor's keys to the browser's: "Exportar" and "Salvar" are in both and slide from
// their places to their new ones along the spring; "Abrir" fades out where it stood and "Imprimir"
// fades in at its place, on the same spring; at rest every key is where the browser's row puts it.
TEST(ContextStrip, AnotherApplicationsKeysFollowTheSpringFrameByFrame) {
    test::ViewWorld w;
    ContextStrip strip(context("org.test.Editor", {"Salvar", "Exportar", "Abrir"}), QIcon(), 9, [](const ProfileItem&) {});
    strip.resize(strip.sizeHint());
    strip.show();
    const TouchKey* salvar = keyTitled(strip, "Salvar");
    const TouchKey* exportar = keyTitled(strip, "Exportar");
    const TouchKey* abrir = keyTitled(strip, "Abrir");
    ASSERT_TRUE(salvar && exportar && abrir);
    ASSERT_EQ(salvar->x(), int(slot(0)));
    ASSERT_EQ(exportar->x(), int(slot(1)));

    strip.setContext(context("org.test.Browser", {"Exportar", "Imprimir", "Salvar"}), QIcon(), true);
    // The same widgets stay for the keys both show; the new one is another.
    EXPECT_EQ(keyTitled(strip, "Exportar"), exportar);
    EXPECT_EQ(keyTitled(strip, "Salvar"), salvar);
    EXPECT_EQ(keyTitled(strip, "Abrir"), nullptr);
    const TouchKey* imprimir = keyTitled(strip, "Imprimir");
    ASSERT_NE(imprimir, nullptr);
    EXPECT_EQ(imprimir->x(), int(slot(1)));

    const kit::Spring spring{0.25, 0.85};
    struct Move {
        const TouchKey* key;
        double from, to;
    };
    const Move moves[] = {{exportar, slot(1), slot(0)}, {salvar, slot(0), slot(2)}};
    double now = 0;
    // Sampled while the fades run (they end once what is left of them cannot be seen).
    for (const double t : {1.0 / 60, 0.05, 0.1, 0.15, 0.2, 0.25}) {
        SCOPED_TRACE(t);
        w.motion.advance(t - now);
        now = t;
        for (const Move& m : moves) {
            const double expected = m.to + spring.state(m.from - m.to, 0, t).first;
            EXPECT_NEAR(m.key->x(), expected, 0.5 + 1e-9) << m.key->item().title.toStdString();
        }
        // Fading in: the amount left to go is the spring's displacement from 1 toward 0.
        const double coming = 1 - spring.state(1, 0, t).first;
        EXPECT_NEAR(opacityOf(imprimir), coming, 1e-6);
        EXPECT_NEAR(opacityOf(strip.header()), coming, 1e-6);
        // Fading out where it stood, on the same spring the other way.
        EXPECT_NEAR(opacityOf(abrir), 1 - coming, 1e-6);
        EXPECT_EQ(abrir->x(), int(slot(2)));
        EXPECT_GE(strip.sizeHint().width(), int(slot(2)) + ContextStrip::kKeyWidth) << "room for the key fading out";
    }
    // Past its overshoot the spring still carries the keys that slide.
    w.motion.advance(0.4 - now);
    for (const Move& m : moves) EXPECT_NEAR(m.key->x(), m.to + spring.state(m.from - m.to, 0, 0.4).first, 0.5 + 1e-9);
    w.settle();
    EXPECT_EQ(exportar->x(), int(slot(0)));
    EXPECT_EQ(imprimir->x(), int(slot(1)));
    EXPECT_EQ(salvar->x(), int(slot(2)));
    EXPECT_EQ(opacityOf(imprimir), 1.0);
    EXPECT_EQ(strip.keyViews().size(), 3u);
    EXPECT_DOUBLE_EQ(strip.extent(), slot(2) + ContextStrip::kKeyWidth);
}

// The same application with other keys (a profile changed), or any change without motion: the
// row is the new one at once, nothing fades or slides.
TEST(ContextStrip, WithoutMotionOrForTheSameApplicationTheRowChangesAtOnce) {
    test::ViewWorld w;
    struct Case {
        const char* name;
        QString app;
        bool animated;
    };
    const Case cases[] = {{"another application without motion", "org.test.Browser", false},
                          {"the same application with motion", "org.test.Editor", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContextStrip strip(context("org.test.Editor", {"Salvar", "Exportar", "Abrir"}), QIcon(), 9, [](const ProfileItem&) {});
        strip.resize(strip.sizeHint());
        strip.show();
        strip.setContext(context(c.app, {"Exportar", "Imprimir"}), QIcon(), c.animated);
        w.motion.advance(1.0 / 60);
        ASSERT_EQ(strip.keyViews().size(), 2u);
        EXPECT_EQ(strip.keyViews()[0]->x(), int(slot(0)));
        EXPECT_EQ(strip.keyViews()[1]->x(), int(slot(1)));
        for (const QWidget* view : std::initializer_list<const QWidget*>{strip.keyViews()[0], strip.keyViews()[1], strip.header()})
            EXPECT_FALSE(kit::isTransitioning(view));
        EXPECT_DOUBLE_EQ(strip.extent(), slot(1) + ContextStrip::kKeyWidth);
        w.settle();
    }
}

// In the notch's preview: with a compositor the strip springs when the front application
// changes; in a window cut to the notch (no compositor) it changes at once.
TEST(ContextStrip, ThePreviewSpringsWithACompositorAndChangesAtOnceWithout) {
    for (const bool composited : {true, false}) {
        SCOPED_TRACE(composited ? "composited" : "cut");
        test::ViewWorld w;
        w.settings.update([](AppSettings& a) { a.hoverBehavior = HoverBehavior::preview; });
        w.stripItems = std::vector<QString>{"a", "b", "c"};
        NotchViewModel model(7, NotchGeometry::metrics(test::plainScreen()), w.dependencies());
        NotchRootView root(model, nullptr, nullptr, {.composited = composited});
        root.resize(1400, 400);
        root.show();
        model.send(NotchEvent::hoverEntered);
        model.setShowsSmartStrip(true);
        w.settle();
        auto* preview = qobject_cast<PreviewContent*>(root.content());
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->showsStrip());
        ContextStrip* strip = preview->strip();
        const TouchKey* c = strip->keyViews()[2];
        ASSERT_EQ(c->x(), int(slot(2)));

        w.stripApp = QStringLiteral("org.test.Browser");
        w.stripItems = std::vector<QString>{"c", "d"};
        Q_EMIT w.smart.changed();
        ASSERT_EQ(preview->strip(), strip) << "the strip stays and takes the new keys";
        ASSERT_EQ(strip->keyViews().size(), 2u);
        const TouchKey* first = strip->keyViews().front();
        EXPECT_EQ(first->item().id, "c");
        w.motion.advance(0.05);
        if (composited) {
            EXPECT_EQ(first, c) << "the key both show slides";
            EXPECT_GT(c->x(), int(slot(0)) + 10);
            EXPECT_LT(c->x(), int(slot(2)));
            EXPECT_TRUE(kit::isTransitioning(strip->keyViews()[1]));
        } else {
            EXPECT_EQ(first->x(), int(slot(0)));
            EXPECT_FALSE(kit::isTransitioning(first));
            EXPECT_FALSE(kit::isTransitioning(strip->keyViews()[1]));
        }
        w.settle();
        EXPECT_EQ(strip->keyViews().front()->x(), int(slot(0)));
    }
}
