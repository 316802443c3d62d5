// Whatever a user does while the panel moves, it comes to rest showing what it should: openings,
// closings, tab changes, a window coming to the front and feedback, fired at random moments of
// each other's transitions (seeded, so a failure replays), each burst followed by the longest
// animation's time, after which nothing may still run and the panel must look as one built
// fresh for the same state.

#include "ViewsTestSupport.h"

#include "core/geometry/NotchLayout.h"
#include "ui/kit/Animation.h"
#include "ui/panel/ExpandedContent.h"
#include "ui/panel/ModuleTab.h"
#include "ui/panel/MovingRim.h"
#include "ui/panel/NotchRootView.h"

#include <QTest>

#include <gtest/gtest.h>

#include <random>

using namespace velto;

namespace {

// Long enough for the slowest of them to end: the opening's outline, the content's delayed
// blur-fade and the tabs' springs all run out well within it.
constexpr double kSettleTime = 1.6;

struct World : test::ViewWorld {
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<NotchRootView> root;

    World() {
        for (const char* id : {"home", "shelf", "tools", "clipboard"})
            modules.registerModule(std::make_unique<test::FakeModule>(QString::fromLatin1(id), "square"));
        model = std::make_unique<NotchViewModel>(7, NotchGeometry::metrics(test::plainScreen()), dependencies());
        root = makeRoot();
        settle();
    }

    std::unique_ptr<NotchRootView> makeRoot() {
        auto view = std::make_unique<NotchRootView>(*model);
        const Size canvas = NotchLayout::canvasSize(model->layoutContext());
        view->resize(static_cast<int>(canvas.width), static_cast<int>(canvas.height));
        view->show();
        return view;
    }
};

// Pixels whose channels differ by more than a rounding step.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differ += std::abs(qRed(p[x]) - qRed(q[x])) > 2 || std::abs(qGreen(p[x]) - qGreen(q[x])) > 2 ||
                      std::abs(qBlue(p[x]) - qBlue(q[x])) > 2 || std::abs(qAlpha(p[x]) - qAlpha(q[x])) > 2;
    }
    return differ;
}

QImage frame(NotchRootView& root) { return test::render(&root, root.size(), Qt::transparent); }

// The panel at rest, without the light gliding along its rim: that light's place is the time
// since the panel opened, not the state it shows.
QImage restingFrame(NotchRootView& root) {
    MovingRim* rim = root.rim();
    const bool shown = rim && rim->isVisible();
    if (shown) rim->hide();
    QImage image = frame(root);
    if (shown) rim->show();
    return image;
}

QString describe(const NotchViewModel& model) {
    const NotchModule* module = model.selectedModule();
    return QStringLiteral("%1 %2").arg(model.presentation().isOpen() ? QStringLiteral("aberto") : QStringLiteral("fechado"),
                                       module ? module->id() : QStringLiteral("-"));
}

}  // namespace

TEST(TransitionSettle, EveryBurstOfChangesEndsOnTheFrameOfAFreshPanel) {
    World w;
    std::mt19937 random(6802);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    QStringList history;
    int checked = 0, openChecks = 0;
    for (int burst = 0; burst < 60; ++burst) {
        const int steps = 1 + pick(5);
        for (int step = 0; step < steps; ++step) {
            QString what;
            switch (pick(9)) {
            case 0: w.model->send(NotchEvent::hotKey); what = "hotKey"; break;
            case 1: w.model->send(NotchEvent::openRequested); what = "open"; break;
            case 2: w.model->send(NotchEvent::dismiss); what = "dismiss"; break;
            case 3:
            case 4: {
                const int index = pick(4);
                w.model->selectModule(index);
                what = QStringLiteral("Ctrl+%1").arg(index + 1);
                break;
            }
            case 5: w.model->selectAdjacentModule(chance(0.5) ? 1 : -1); what = "Ctrl+Tab"; break;
            case 6:
                // Another window comes to the front: the front application's keys change.
                if (w.stripItems) w.stripItems.reset();
                else w.stripItems = std::vector<QString>{"a", "b"};
                w.smart.changed();
                what = "front";
                break;
            case 7: w.postFeedback(QStringLiteral("Feito")); what = "feedback"; break;
            case 8: w.model->send(chance(0.5) ? NotchEvent::hoverEntered : NotchEvent::hoverExited); what = "hover"; break;
            }
            // The next change lands at any moment of this one's transitions; some frames are drawn
            // on the way, as a screen would draw them, for the snapshots transitions take.
            const double wait = std::uniform_real_distribution<double>(0, 0.6)(random);
            history << QStringLiteral("%1 +%2s").arg(what).arg(wait, 0, 'f', 2);
            double waited = 0;
            while (waited < wait) {
                const double tick = std::min(1.0 / 60, wait - waited);
                w.motion.advance(tick);
                waited += tick;
                if (chance(0.3)) (void)frame(*w.root);
            }
        }
        w.activity.dismissFeedback(std::nullopt);
        // Drawn through the settling, as on screen.
        for (double t = 0; t < kSettleTime; t += 0.1) {
            w.motion.advance(0.1);
            (void)frame(*w.root);
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::string trail = (history.join(QStringLiteral(", ")) + QStringLiteral(" → ") + describe(*w.model)).toStdString();
        ASSERT_TRUE(w.motion.driver.isSettled()) << "still moving after " << trail;
        const QImage shown = restingFrame(*w.root);

        // A panel built now for the same state, come to rest.
        std::unique_ptr<NotchRootView> fresh = w.makeRoot();
        w.motion.advance(kSettleTime);
        QCoreApplication::sendPostedEvents();
        const QImage wanted = restingFrame(*fresh);
        fresh.reset();
        const int differ = differingPixels(shown, wanted);
        if (differ > 0) {
            const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/panel");
            QDir().mkpath(dir);
            shown.save(dir + QStringLiteral("/settle-shown.png"));
            wanted.save(dir + QStringLiteral("/settle-wanted.png"));
        }
        ASSERT_EQ(differ, 0) << "burst " << burst << ": " << trail;
        // The tab marked is the module shown.
        if (auto* panel = qobject_cast<ExpandedContent*>(w.root->content())) {
            ++openChecks;
            std::vector<ModuleTab*> tabs = panel->leftTabs();
            for (ModuleTab* tab : panel->rightTabs()) tabs.push_back(tab);
            for (ModuleTab* tab : tabs)
                EXPECT_EQ(tab->isSelected(), tab->module() == w.model->selectedModule()) << trail;
        }
        history.clear();
        ++checked;
    }
    EXPECT_EQ(checked, 60);
    EXPECT_GT(openChecks, 10) << "the bursts should end with the panel open often";
}
