// What the open notch repaints on a real window system: with nothing moving but the rim light,
// the panel paints nothing (the light goes straight to the rim's own window); the pointer moving
// over the panel repaints only the band of the outline's line and the control under it.

#include "support/FakeModule.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"
#include "support/X11Notch.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Text.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchModule.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/ExpandedContent.h"
#include "ui/panel/ModuleTab.h"
#include "ui/panel/MovingRim.h"
#include "ui/panel/NotchRootView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>

#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace velto;
using P = NotchPresentation;

namespace {

struct Notch : test::X11Notch {
    Notch() : X11Notch(modules(), [](NotchDependencies&, NotchCoordinatorEnvironment& e) {
                  static NotchRootView::Maker rootViews(nullptr, nullptr);
                  e.rootViews = &rootViews;
              }) {}
    static std::vector<std::unique_ptr<NotchModule>> modules() {
        kit::initialize();
        std::vector<std::unique_ptr<NotchModule>> list;
        list.push_back(std::make_unique<test::FakeModule>("home", "house.fill", QStringLiteral("Início")));
        list.push_back(std::make_unique<test::FakeModule>("shelf", "tray.full", QStringLiteral("Mesa")));
        list.push_back(std::make_unique<test::FakeModule>("notes", "note.text", QStringLiteral("Notas")));
        return list;
    }
    NotchRootView* root() { return qobject_cast<NotchRootView*>(first().container().rootView()); }
    // Opens the panel and waits until its outline stands still.
    bool openAndSettle() {
        if (!test::waitFor([&] { return !coordinator->controllers().empty(); })) return false;
        if (!test::waitFor([&] { return first().panel().isVisible() && root(); })) return false;
        first().model().send(NotchEvent::openRequested);
        return presentation() == P::expanded() && test::waitFor([&] { return !root()->isShapeAnimating(); });
    }
};

// Every paint event under a window, as regions of the window, by the widget that got it.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* window) : m_window(window) {
        window->installEventFilter(this);
        for (QWidget* w : window->findChildren<QWidget*>()) w->installEventFilter(this);
    }
    struct Paint {
        QString widget;
        QRegion region;  // window coordinates
    };
    std::vector<Paint> paints;
    QRegion all() const {
        QRegion r;
        for (const auto& p : paints) r += p.region;
        return r;
    }
    int count(const QWidget* w) const { return m_counts.count(w) ? m_counts.at(w) : 0; }
    void clear() {
        paints.clear();
        m_counts.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        auto* w = static_cast<QWidget*>(watched);
        const QPoint at = w == m_window ? QPoint() : w->mapTo(m_window, QPoint());
        paints.push_back({QString::fromLatin1(w->metaObject()->className()),
                          static_cast<QPaintEvent*>(e)->region().translated(at)});
        ++m_counts[w];
        return false;
    }

private:
    QWidget* m_window;
    std::map<const QWidget*, int> m_counts;
};

// Moves the pointer as a mouse does, through the XTest device (a warp is no device motion).
void pointerTo(QPoint p) {
    test::XClient client;
    xcb_test_fake_input(client.c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, client.root(), int16_t(p.x()), int16_t(p.y()), 0);
    client.sync();
}

std::string describe(const std::vector<PaintRecorder::Paint>& paints, const QRegion& allowed) {
    std::string out;
    int shown = 0;
    for (const auto& p : paints) {
        const QRegion outside = p.region - allowed;
        if (outside.isEmpty() || ++shown > 8) continue;
        const QRect b = outside.boundingRect();
        out += p.widget.toStdString() + " painted " + std::to_string(b.width()) + "x" + std::to_string(b.height()) +
               " at " + std::to_string(b.x()) + "," + std::to_string(b.y()) + " outside; ";
    }
    return out;
}

int area(const QRegion& r) {
    int a = 0;
    for (const QRect& rect : r) a += rect.width() * rect.height();
    return a;
}

}  // namespace

TEST(MotionX11, TheOpenStillPanelRepaintsOnlyTheRimsBand) {
    pointerTo({300, 700});
    Notch notch;
    ASSERT_TRUE(notch.openAndSettle());
    QTest::qWait(1000);  // the content's entrance and the rim's fade-in
    MovingRim* rim = notch.root()->rim();
    ASSERT_NE(rim, nullptr);
    ASSERT_TRUE(rim->isMoving());
    // It rests once what lies under its line has kept still for a moment.
    ASSERT_TRUE(test::waitFor([&] { return rim->isResting(); }));

    QWidget* window = &notch.first().panel();
    const QRegion band = rim->band().translated(rim->mapTo(window, QPoint()));
    ASSERT_FALSE(band.isEmpty());
    // Its frames then go straight to a window of its own, none through the panel's paint.
    ASSERT_TRUE(test::waitFor([&] { return rim->drawsDirectly(); }));
    const QRect bandOnScreen(window->mapToGlobal(band.boundingRect().topLeft()), band.boundingRect().size());
    const auto bandShown = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, bandOnScreen.x(), bandOnScreen.y(), bandOnScreen.width(), bandOnScreen.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    PaintRecorder recorder(window);
    const QImage before = bandShown();
    QTest::qWait(1000);

    // The light glides on screen, and the panel paints nothing at all for it.
    const QImage after = bandShown();
    int moved = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) moved = std::max(moved, std::abs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y))));
    EXPECT_GT(moved, 40);
    EXPECT_TRUE(recorder.paints.empty()) << describe(recorder.paints, QRegion());
    EXPECT_TRUE((recorder.all() - band).isEmpty()) << describe(recorder.paints, band);
    // Resting over the panel, a frame paints the rim alone, none of the widgets below it.
    EXPECT_EQ(recorder.paints.size(), std::size_t(recorder.count(rim))) << describe(recorder.paints, QRegion());
    for (const auto& p : recorder.paints) EXPECT_LE(area(p.region), area(band)) << p.widget.toStdString();
    // The band is a thin line, a few per cent of the panel.
    const QRect panel = notch.root()->outlineRect().toAlignedRect();
    EXPECT_LT(area(band), panel.width() * panel.height() / 20);

    // The pointer moving over the content, away from any control, repaints nothing more.
    const QPoint content = panel.topLeft() + QPoint(panel.width() / 2, panel.height() * 2 / 3);
    pointerTo(content);
    QTest::qWait(200);
    recorder.clear();
    for (int i = 0; i < 30; ++i) {
        pointerTo(content + QPoint((i % 10) * 12 - 60, (i % 3) * 8));
        QTest::qWait(16);
    }
    QTest::qWait(100);
    EXPECT_TRUE((recorder.all() - band).isEmpty()) << describe(recorder.paints, band);
    EXPECT_EQ(notch.presentation(), P::expanded());

    // Over a tab: its highlight, and only its own rectangle.
    auto* panelView = qobject_cast<ExpandedContent*>(notch.root()->content());
    ASSERT_NE(panelView, nullptr);
    ASSERT_FALSE(panelView->leftTabs().empty());
    QWidget* tab = panelView->leftTabs().back();
    const QRect tabRect(tab->mapTo(window, QPoint()), tab->size());
    recorder.clear();
    pointerTo(window->mapToGlobal(tabRect.center()));
    QTest::qWait(200);
    EXPECT_GT(recorder.count(tab), 0);
    EXPECT_TRUE((recorder.all() - band - QRegion(tabRect)).isEmpty()) << describe(recorder.paints, band + tabRect);
}

// What changes under the resting rim's line shows there, although nobody tells the rim: the light
// is white over the colour below it, so the pixel keeps that colour's channel at its full.
TEST(MotionX11, TheRestingRimShowsWhatChangesUnderItsLine) {
    pointerTo({300, 700});
    Notch notch;
    ASSERT_TRUE(notch.openAndSettle());
    MovingRim* rim = notch.root()->rim();
    ASSERT_NE(rim, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return rim->isResting(); }));

    // The last row of the outline, at the bottom centre: inside the outline, under the line.
    const QPoint pixel(rim->width() / 2, rim->height() - 1);
    ASSERT_TRUE(rim->linePixels().contains(pixel));
    QWidget* body = notch.root()->content()->parentWidget();
    ASSERT_EQ(body->geometry(), rim->geometry());
    auto* swatch = new QWidget(body);
    swatch->setAutoFillBackground(true);
    const auto paintSwatch = [&](const QColor& colour) {
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, colour);
        swatch->setPalette(palette);
        swatch->setGeometry(QRect(pixel.x() - 40, pixel.y() - 10, 80, 11));
        swatch->raise();
        swatch->show();
        swatch->update();
    };
    const auto shown = [&](const char* name) {
        QTest::qWait(300);
        const QImage screen = test::screenshot(QStringLiteral("motion"), QString::fromLatin1(name));
        EXPECT_FALSE(screen.isNull());
        return screen.isNull() ? QColor() : screen.pixelColor(rim->mapToGlobal(pixel));
    };
    // Each colour in turn, its own channel at the full and the others held down by the light.
    const struct {
        const char* name;
        QColor colour;
        int (QColor::*full)() const;
        int (QColor::*other)() const;
    } cases[] = {{"rim-over-red", Qt::red, &QColor::red, &QColor::green},
                 {"rim-over-blue", Qt::blue, &QColor::blue, &QColor::red}};
    for (const auto& c : cases) {
        paintSwatch(c.colour);
        const QColor seen = shown(c.name);
        EXPECT_TRUE(rim->isResting()) << c.name;
        EXPECT_GT((seen.*c.full)(), (seen.*c.other)() + 40) << c.name << " " << seen.name().toStdString();
    }
}
