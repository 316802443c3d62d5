// A labelled control inside a browser's page, found on the in-memory accessibility tree and pressed:
// by the application's own search or by the walk, nearest the window first, by name, description or
// label; clicked only where the application is in front and its window lies on top, otherwise
// pressed by its action; retried while the page builds.

#include "system/context/WebPageButton.h"

#include "core/support/Clock.h"
#include "platform/memory/MemoryAccessibility.h"
#include "platform/memory/MemorySyntheticInput.h"
#include "platform/memory/MemoryWindowList.h"

#include "TestWindows.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace velto;

namespace {

using A = MemoryAccessibility;
constexpr qint64 kBrowser = 300, kOther = 400;
constexpr quint64 kActive = A::shown | accessible::bit(accessible::active);

struct Page {
    A& a11y;
    AccessibleElement window, document, deep, share, labelled;

    Page(A& a, bool offersSearch) : a11y(a) {
        const auto app = a11y.addApplication(kBrowser, "Navegador", offersSearch);
        window = a11y.add(app, accessible::frame, "Meet - abc-defg-hij", kActive);
        document = a11y.add(window, accessible::documentWeb, "Meet");
        auto section = a11y.add(document, accessible::panel, "");
        // Deep in the page, a second control with the same words: the nearer one wins.
        deep = section;
        for (int i = 0; i < 6; ++i) deep = a11y.add(deep, accessible::panel, "");
        deep = a11y.add(deep, accessible::pushButton, "Apresentar agora (outra)");
        share = a11y.add(section, accessible::toggleButton, "");
        a11y.edit(share, [](A::Node& n) {
            n.description = "Apresentar agora";
            n.extents = QRect(100, 200, 40, 40);
            n.actions = QStringList{"press"};
        });
        const auto label = a11y.add(section, accessible::label, "Levantar a mão");
        labelled = a11y.add(section, accessible::pushButton, "");
        a11y.edit(labelled, [&](A::Node& n) {
            n.labelledBy = {label};
            n.actions = QStringList{"press"};
        });
    }
};

std::optional<WebPageButton::Found> find(A& a11y, const QStringList& labels) {
    auto future = a11y.run([labels](AccessibleTree& tree) { return WebPageButton::find(tree, labels, kBrowser); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 5000));
    return future.result();
}

}  // namespace

TEST(WebPageButton, FindsByNameDescriptionOrLabelNearestTheWindowWithOrWithoutTheApplicationsSearch) {
    for (const bool search : {false, true}) {
        A a11y;
        Page page(a11y, search);
        const auto share = find(a11y, {"", "APRESENTAR agora"});
        ASSERT_TRUE(share) << search;
        EXPECT_EQ(share->element, page.share) << search;
        EXPECT_EQ(share->text, "Apresentar agora");
        EXPECT_EQ(share->extents, QRect(100, 200, 40, 40));

        const auto hand = find(a11y, {"levantar"});
        ASSERT_TRUE(hand) << search;
        EXPECT_EQ(hand->element, page.labelled);
        EXPECT_EQ(hand->text, "Levantar a mão");

        EXPECT_EQ(find(a11y, {"outra"})->element, page.deep) << search;
        EXPECT_FALSE(find(a11y, {"Sair da chamada"})) << search;
        EXPECT_FALSE(find(a11y, {""})) << search;  // no label: nothing matches everything
    }
}

TEST(WebPageButton, OnlyAControlTheUserCouldClickIsClicked) {
    struct Case {
        const char* name;
        std::optional<quint32> active;  // the active window
        bool covered;                   // another window lies over the control
        bool clicked;
    };
    const std::vector<Case> cases{
        {"in front and uncovered", 1, false, true},
        {"covered by another window", 1, true, false},
        {"in the background", 2, false, false},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        A a11y;
        Page page(a11y, false);
        MemorySyntheticInput input{&clock};
        input.setPointer(QPoint(5, 5));
        MemoryWindowList windows;
        const WindowInfo browser = test::window(1, kBrowser, "Meet", QRect(0, 0, 800, 600));
        const WindowInfo cover = test::window(2, kOther, "Outro", QRect(50, 150, 300, 300));
        const WindowInfo away = test::window(2, kOther, "Outro", QRect(900, 0, 100, 100));
        windows.setWindows(c.covered ? std::vector{cover, browser} : std::vector{browser, away});
        windows.activate(c.active);

        std::optional<bool> pressed;
        WebPageButton::press(a11y, input, windows, clock, {"Apresentar"}, kBrowser, [&](bool p) { pressed = p; });
        ASSERT_TRUE(QTest::qWaitFor([&] {
            clock.advance(0.05);
            return pressed.has_value();
        }, 5000)) << c.name;
        EXPECT_TRUE(*pressed) << c.name;
        if (c.clicked) {
            using E = MemorySyntheticInput::Event;
            ASSERT_EQ(input.events.size(), 4u) << c.name;
            EXPECT_EQ(input.events[0].kind, E::Kind::motion);
            EXPECT_EQ(input.events[0].at, QPoint(120, 220));
            EXPECT_EQ(input.events[1].kind, E::Kind::button);
            EXPECT_TRUE(input.events[1].down);
            EXPECT_FALSE(input.events[2].down);
            EXPECT_EQ(input.events[3].kind, E::Kind::warp);  // the pointer goes back where it was
            EXPECT_EQ(input.events[3].at, QPoint(5, 5));
            EXPECT_TRUE(a11y.performed().empty()) << c.name;
        } else {
            EXPECT_TRUE(input.events.empty()) << c.name;
            ASSERT_EQ(a11y.performed().size(), 1u) << c.name;
            EXPECT_EQ(a11y.performed()[0].element, page.share);
        }
    }
}

TEST(WebPageButton, RetriesWhileThePageBuildsThenGivesUp) {
    ManualClock clock;
    A a11y;
    MemorySyntheticInput input{&clock};
    MemoryWindowList windows;
    const auto app = a11y.addApplication(kBrowser, "Navegador");
    const auto window = a11y.add(app, accessible::frame, "Meet", kActive);

    // The button appears on the third search.
    std::optional<bool> pressed;
    WebPageButton::press(a11y, input, windows, clock, {"Ativar câmera"}, kBrowser, [&](bool p) { pressed = p; });
    int rounds = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        a11y.waitForIdle();
        QCoreApplication::processEvents();
        if (++rounds == 2) {
            const auto b = a11y.add(window, accessible::pushButton, "Ativar câmera");
            a11y.edit(b, [](A::Node& n) { n.actions = QStringList{"press"}; });
        }
        clock.advance(WebPageButton::retryPause);
        return pressed.has_value();
    }, 5000));
    EXPECT_TRUE(*pressed);

    pressed.reset();
    WebPageButton::press(a11y, input, windows, clock, {"Nada disso"}, kBrowser, [&](bool p) { pressed = p; });
    int searches = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        a11y.waitForIdle();
        QCoreApplication::processEvents();
        ++searches;
        clock.advance(WebPageButton::retryPause);
        return pressed.has_value();
    }, 5000));
    EXPECT_FALSE(*pressed);
    EXPECT_GE(searches, WebPageButton::attempts);

    a11y.trusted = false;
    pressed.reset();
    WebPageButton::press(a11y, input, windows, clock, {"Ativar câmera"}, kBrowser, [&](bool p) { pressed = p; });
    EXPECT_EQ(pressed, false);  // at once
}
