// The scroll wheel over the settings window of the application in this process, rolled through
// the X server as a mouse rolls it: over every combo box, slider and spin box of every pane, and
// over the radial preview, it scrolls the page and changes no setting; a control the user focused
// takes it.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "app/SettingsWindowController.h"
#include "core/settings/SettingsStore.h"
#include "support/SessionApplication.h"
#include "support/TestEnvironment.h"
#include "ui/kit/FocusedWheel.h"
#include "ui/settings/RadialSettingsPane.h"
#include "ui/settings/SettingsWindow.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Counts the wheel events the X server delivers to this process's windows: each notch reaches
// its window once, before the window hands it to the widget under the pointer (whose own filters
// may stop it there).
class WheelCount : public QObject {
public:
    WheelCount() { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel && watched->isWindowType()) ++count;
        return false;
    }
};

// Something a value control shows, to see that the wheel left it alone.
QString valueOf(QWidget* control) {
    if (auto* box = qobject_cast<QComboBox*>(control)) return QString::number(box->currentIndex());
    if (auto* slider = qobject_cast<QAbstractSlider*>(control)) return QString::number(slider->value());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) return spin->text();
    return {};
}

bool focusWithin(QWidget* control) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

QString describe(QWidget* control) {
    return QString::fromLatin1(control->metaObject()->className()) + QStringLiteral(" “") + control->accessibleName() +
           QStringLiteral("”");
}

struct Wheel {
    WheelCount seen;
    // Rolls the wheel `clicks` notches at the pointer (down when positive) and waits until this
    // process has had every notch.
    void roll(int clicks) {
        const int before = seen.count;
        for (int i = 0; i < std::abs(clicks); ++i)
            ASSERT_EQ(test::run("xdotool", {"click", clicks > 0 ? "5" : "4"}), 0);
        ASSERT_TRUE(test::waitFor([&] { return seen.count >= before + std::abs(clicks); }, 3000))
            << "the wheel never reached the window";
        QCoreApplication::processEvents();
    }
};

QScrollArea* pageOf(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
    return nullptr;
}

// The window's pane on screen, its controls laid out and the pointer away from it.
SettingsWindow* showPane(test::SessionApplication& app, SettingsPane pane) {
    SettingsWindowController* controller = app.delegate->settingsWindow();
    controller->show(pane);
    SettingsWindow* window = controller->window();
    EXPECT_TRUE(test::waitFor([&] { return window->isVisible() && window->shownPane() == pane && window->pane() &&
                                           window->pane()->isVisible(); }));
    window->activateWindow();
    QTest::qWait(200);
    return window;
}

}  // namespace

TEST(SettingsWheel, RollingOverAnyControlScrollsThePageAndChangesNoSetting) {
    test::SessionApplication app("dark");
    SettingsStore& store = app.delegate->services()->settings();
    Wheel wheel;
    int rolledOver = 0;
    for (SettingsPane pane : settingspane::allCases()) {
        SCOPED_TRACE(settingspane::rawValue(pane).toStdString());
        SettingsWindow* window = showPane(app, pane);
        ASSERT_TRUE(window);
        const AppSettings before = store.settings();
        for (QWidget* control : window->pane()->findChildren<QWidget*>()) {
            if (!kit::FocusedWheel::guards(control) || !control->isVisibleTo(window)) continue;
            SCOPED_TRACE(describe(control).toStdString());
            QScrollArea* page = pageOf(control);
            if (page) page->ensureWidgetVisible(control, 0, 40);
            QCoreApplication::processEvents();
            const QPoint at = control->mapToGlobal(control->rect().center());
            // A control the window cuts off is not under the pointer.
            if (!window->geometry().contains(at) || QApplication::widgetAt(at) == nullptr ||
                (QApplication::widgetAt(at) != control && !control->isAncestorOf(QApplication::widgetAt(at))))
                continue;
            const QString shown = valueOf(control);
            QScrollBar* bar = page ? page->verticalScrollBar() : nullptr;
            const int scrolled = bar ? bar->value() : 0;
            // Down where the page can still go down, else up.
            const int clicks = bar && bar->value() == bar->maximum() ? -2 : 2;
            test::SessionApplication::pointerTo(at.x(), at.y());
            wheel.roll(clicks);
            ++rolledOver;
            EXPECT_EQ(valueOf(control), shown) << "the wheel changed the control";
            EXPECT_FALSE(focusWithin(control)) << "the wheel focused the control";
            if (bar && bar->maximum() > 0) EXPECT_NE(bar->value(), scrolled) << "the page did not scroll";
            EXPECT_TRUE(store.settings() == before) << toJson(store.settings()).dump() << "\nwas\n"
                                                    << toJson(before).dump();
        }
    }
    // Every pane with a picker, a slider or a stepper was rolled over.
    EXPECT_GE(rolledOver, 12);
}

TEST(SettingsWheel, TheRadialPreviewLetsThePageScroll) {
    test::SessionApplication app("dark");
    Wheel wheel;
    SettingsWindow* window = showPane(app, SettingsPane::radial);
    auto* pane = qobject_cast<RadialSettingsPane*>(window->pane());
    ASSERT_TRUE(pane);
    QWidget& card = pane->previewCard();
    QScrollArea* page = pageOf(&card);
    ASSERT_TRUE(page);
    QScrollBar* bar = page->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    QCoreApplication::processEvents();
    const QPoint at = card.mapToGlobal(card.rect().center());
    test::SessionApplication::pointerTo(at.x(), at.y());
    wheel.roll(2);
    EXPECT_GT(bar->value(), 0);
}

TEST(SettingsWheel, AControlFocusedByTheUserTakesTheWheel) {
    test::SessionApplication app("dark");
    SettingsStore& store = app.delegate->services()->settings();
    Wheel wheel;
    SettingsWindow* window = showPane(app, SettingsPane::general);
    QSlider* slider = nullptr;
    for (QSlider* s : window->pane()->findChildren<QSlider*>())
        if (s->accessibleName() == QStringLiteral("Atraso do cursor")) slider = s;
    ASSERT_TRUE(slider);
    pageOf(slider)->ensureWidgetVisible(slider, 0, 40);
    slider->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::waitFor([&] { return slider->hasFocus(); }));
    const double delay = store.settings().hoverDelay;
    const int position = slider->value();
    const QPoint at = slider->mapToGlobal(slider->rect().center());
    test::SessionApplication::pointerTo(at.x(), at.y());
    wheel.roll(position > slider->minimum() ? 2 : -2);
    EXPECT_NE(slider->value(), position);
    EXPECT_NE(store.settings().hoverDelay, delay);
}
