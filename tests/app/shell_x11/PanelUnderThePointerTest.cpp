// The real `velto` with its panel open and the pointer brought into it and across its controls:
// every control the pointer crossed is on screen as it was before, whether the panel was opened by
// the hot key with the pointer elsewhere or by the pointer resting on the notch, with no
// compositor (the notch window cut to its outline) and under xcompmgr. The pictures of each page
// before and after are written beside the test binary (shell_x11/).

#include "platform/linux/XcbScreenGrabber.h"
#include "support/AccessibilityBus.h"
#include "support/TestEnvironment.h"
#include "support/VeltoMachine.h"
#include "support/X11Client.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <xcb/xtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

using namespace velto;

namespace {

bool inPrivateSession() { return !qEnvironmentVariableIsEmpty("VELTO_DESKTOP_SESSION"); }

// A compositing manager for the length of the test (the notch reads at its start whether one runs).
class Compositor {
public:
    bool start() {
        m_process.start(QStringLiteral("xcompmgr"), {});
        if (!m_process.waitForStarted(10000)) return false;
        test::XClient x;
        const xcb_atom_t selection = x.atom("_NET_WM_CM_S0");
        return test::waitFor([&] {
            auto* reply = xcb_get_selection_owner_reply(x.c, xcb_get_selection_owner(x.c, selection), nullptr);
            const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
            std::free(reply);
            return owned;
        }, 10000);
    }
    ~Compositor() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
};

void pointerTo(QPoint at) {
    static test::XClient x;
    xcb_test_fake_input(x.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x.root(), int16_t(at.x()), int16_t(at.y()), 0);
    x.sync();
}

bool isPanelBlack(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}) <= 12; }

// The open panel's outline on the screen, from a picture of the screen's top: its black against
// the desktop (and, under a compositor, the desktop darkened by its shadow).
std::optional<QRect> panelIn(const QImage& top) {
    const int row = 40;
    int left = -1, right = -1;
    for (int x = 0; x < top.width() && left < 0; ++x)
        if (isPanelBlack(top.pixel(x, row))) left = x;
    for (int x = top.width() - 1; x >= 0 && right < 0; --x)
        if (isPanelBlack(top.pixel(x, row))) right = x;
    if (left < 0 || right - left < 300) return std::nullopt;
    int bottom = -1;
    for (int y = top.height() - 1; y > row && bottom < 0; --y)
        if (isPanelBlack(top.pixel(left + 40, y))) bottom = y;
    if (bottom < 0) return std::nullopt;
    return QRect(QPoint(left, 0), QPoint(right, bottom));
}

// Where the open panel shows its page: clear of the tabs above it and of the rim along the outline.
QRect pageIn(const QRect& panel) { return QRect(QPoint(panel.left() + 18, 28), QPoint(panel.right() - 18, panel.bottom() - 14)); }

// What the screen shows in `area` once it has held still for `quiet` ms (within `limit` ms); a
// null image when it never does.
QImage stillPicture(ScreenGrabber& grabber, const QRect& area, int quiet = 500, int limit = 10000) {
    QElapsedTimer clock;
    clock.start();
    QImage last;
    qint64 since = 0;
    while (clock.elapsed() < limit) {
        const std::optional<QImage> now = grabber.grab(area);
        if (!now) return {};
        const QImage picture = now->convertToFormat(QImage::Format_RGB32);
        if (!last.isNull() && picture == last) {
            if (clock.elapsed() - since >= quiet) return picture;
        } else {
            since = clock.elapsed();
        }
        last = picture;
        QTest::qWait(60);
    }
    return {};
}

// The panel once it has stopped growing: its outline the same in five pictures in a row.
std::optional<QRect> restingPanel(ScreenGrabber& grabber) {
    std::optional<QRect> last;
    int same = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        const std::optional<QImage> top = grabber.grab(QRect(0, 0, 1920, 500));  // the session's screen is 1920 wide
        if (!top) return std::nullopt;
        const std::optional<QRect> now = panelIn(top->convertToFormat(QImage::Format_RGB32));
        same = now && now == last ? same + 1 : 0;
        if (same >= 4) return now;
        last = now;
        QTest::qWait(80);
    }
    return std::nullopt;
}

// Each control drawn on the panel's black: a group of lit pixels, those a few pixels apart joined
// (a label's letters, a card's inside), as rectangles in the picture.
std::vector<QRect> controlsIn(const QImage& picture) {
    const int w = picture.width(), h = picture.height();
    std::vector<char> lit(std::size_t(w) * std::size_t(h)), seen(lit.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) lit[std::size_t(y) * std::size_t(w) + std::size_t(x)] = !isPanelBlack(picture.pixel(x, y));
    constexpr int kJoin = 3;
    std::vector<QRect> found;
    std::deque<QPoint> queue;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
            if (!lit[at] || seen[at]) continue;
            seen[at] = 1;
            queue.assign(1, QPoint(x, y));
            QRect box(x, y, 1, 1);
            int count = 0;
            while (!queue.empty()) {
                const QPoint p = queue.front();
                queue.pop_front();
                ++count;
                box |= QRect(p, QSize(1, 1));
                for (int dy = -kJoin; dy <= kJoin; ++dy)
                    for (int dx = -kJoin; dx <= kJoin; ++dx) {
                        const int nx = p.x() + dx, ny = p.y() + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const std::size_t n = std::size_t(ny) * std::size_t(w) + std::size_t(nx);
                        if (!lit[n] || seen[n]) continue;
                        seen[n] = 1;
                        queue.emplace_back(nx, ny);
                    }
            }
            if (count >= 12) found.push_back(box);
        }
    return found;
}

// The pointer across a control, in rows along its top, middle and bottom, each from just before
// its left edge to just past its right edge (`origin`: where the picture lies on the screen).
void crossControl(const QRect& control, QPoint origin) {
    std::vector<int> rows{control.center().y()};
    if (control.height() > 24) rows = {control.top() + 6, control.center().y(), control.bottom() - 6};
    for (const int y : rows) {
        for (int x = control.left() - 6; x <= control.right() + 6; x += 8) {
            pointerTo(origin + QPoint(x, y));
            QTest::qWait(8);
        }
    }
}

// How many pixels of two pictures of one place differ by more than a few levels.
int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) >
                16)
                ++count;
        }
    return count;
}

enum class Opening { hotKey, hover };

// A page of the panel and how it is chosen with the keyboard (from the page before it).
struct Page {
    const char* title;
    QStringList keys;
};

}  // namespace

class PanelUnderThePointer : public testing::TestWithParam<std::tuple<Opening, bool>> {};

TEST_P(PanelUnderThePointer, EveryControlThePointerCrossedIsDrawnAsBefore) {
    if (!inPrivateSession()) GTEST_SKIP() << "needs scripts/desktop-session";
    const auto [opening, composited] = GetParam();
    const QString run = QStringLiteral("%1-%2").arg(opening == Opening::hotKey ? "hotkey" : "hover",
                                                     composited ? "xcompmgr" : "plain");
    Compositor compositor;
    if (composited) ASSERT_TRUE(compositor.start()) << "xcompmgr did not start";
    pointerTo({300, 700});

    test::Machine machine;
    // The first page without the agenda's card, whose calendars answer at a moment of their own:
    // the panel's entrance ends on the picture it began with, as on any opening after the first.
    test::writeAll(machine.support() + "/settings.json",
                   R"({"hasCompletedOnboarding": true,)"
                   R"( "hiddenHomeCards": ["notes", "clipboard", "system", "captures", "agenda"]})");
    QProcessEnvironment env = machine.environment();
    env.insert("VELTO_DEBUG", "1");
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    env.remove("NO_AT_BRIDGE");
    test::VeltoRun velto(machine, {}, env);
    ASSERT_TRUE(velto.waitForLog("Velto Deck iniciado")) << velto.log().toStdString();
    const QRegularExpression opened(QStringLiteral("Notch \\d+: collapsed → expanded"));
    if (opening == Opening::hotKey) {
        ASSERT_EQ(test::run("xdotool", {"key", "ctrl+alt+n"}), 0);
    } else {
        QTest::qWait(500);
        pointerTo({960, 5});
    }
    ASSERT_TRUE(test::waitFor([&] { return velto.log().contains(opened); }, 10000)) << velto.log().toStdString();
    test::AccessibilityBus bus;
    XcbScreenGrabber grabber;
    // A page is chosen once the panel and what it shows stand still, as a person chooses it.
    const std::optional<QRect> open = restingPanel(grabber);
    ASSERT_TRUE(open) << "the panel never came to rest";
    ASSERT_FALSE(stillPicture(grabber, pageIn(*open)).isNull()) << "the first page never held still";

    const Page pages[] = {
        {"Timers", {"ctrl+8"}},
        {"Agenda", {"ctrl+5"}},
        {"Sistema", {"ctrl+9", "ctrl+Tab"}},
        {"Câmera", {"ctrl+Tab"}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.title);
        if (opening == Opening::hotKey) {
            // Chosen by the keys: the pointer stays where it is.
            for (const QString& key : page.keys) {
                ASSERT_EQ(test::run("xdotool", {"key", key}), 0);
                QTest::qWait(150);
            }
        } else {
            // The pointer is in the panel: the tab is clicked.
            const auto tab = bus.find(QString::fromUtf8(page.title), QStringLiteral("push button"));
            ASSERT_TRUE(tab) << "no tab on the accessibility bus";
            const QRect box = bus.extents(*tab);
            ASSERT_FALSE(box.isEmpty());
            pointerTo(box.center());
            QTest::qWait(150);
            ASSERT_EQ(test::run("xdotool", {"click", "1"}), 0);
        }
        const std::optional<QRect> panel = restingPanel(grabber);
        ASSERT_TRUE(panel) << "the panel never came to rest";
        const QRect area = pageIn(*panel);
        const QImage before = stillPicture(grabber, area);
        ASSERT_FALSE(before.isNull()) << "the page never held still";
        const std::vector<QRect> controls = controlsIn(before);
        ASSERT_FALSE(controls.empty()) << "nothing drawn on the page";

        for (const QRect& control : controls) crossControl(control, area.topLeft());
        // At rest in the panel, below the page's controls: the panel stays open.
        pointerTo(QPoint(panel->center().x(), panel->bottom() - 6));
        const QImage after = stillPicture(grabber, area);
        ASSERT_FALSE(after.isNull()) << "the page never held still after the pointer crossed it";

        const QString name = run + QLatin1Char('-') + QString::fromUtf8(page.title);
        for (const QRect& control : controls) {
            const QRect around = control.adjusted(-2, -2, 2, 2) & before.rect();
            const int differing = differingPixels(before.copy(around), after.copy(around));
            const bool same = differing <= std::max(12, around.width() * around.height() / 100);
            EXPECT_TRUE(same) << "the control at " << control.x() + area.x() << "," << control.y() + area.y() << " ("
                              << control.width() << "×" << control.height() << ") differs in " << differing
                              << " pixels after the pointer crossed it";
        }
        const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/shell_x11");
        QDir().mkpath(pictures);
        before.save(pictures + "/pointer-" + name + "-before.png");
        after.save(pictures + "/pointer-" + name + "-after.png");
    }
    EXPECT_TRUE(velto.terminate()) << velto.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Openings, PanelUnderThePointer,
                         testing::Combine(testing::Values(Opening::hotKey, Opening::hover), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Opening, bool>>& info) {
                             return std::string(std::get<0>(info.param) == Opening::hotKey ? "HotKey" : "Hover") +
                                    (std::get<1>(info.param) ? "UnderXcompmgr" : "WithoutCompositor");
                         });
