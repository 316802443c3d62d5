// The collapsed notch's content: ears, the element under the band, the volume indicators.

#include "ViewsTestSupport.h"

#include "support/MailSamples.h"
#include "ui/kit/ProgressRing.h"
#include "ui/kit/RevealInFinderLink.h"
#include "ui/kit/SymbolView.h"
#include "ui/kit/Text.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/FeedbackLine.h"
#include "ui/panel/LargeVolumeHUD.h"
#include "ui/panel/LiveEar.h"
#include "ui/panel/NumericText.h"
#include "ui/panel/PanelViews.h"
#include "ui/panel/PulsingDot.h"
#include "ui/panel/VolumeHUDRow.h"
#include "ui/panel/VolumeWheel.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;
using Element = CollapsedContent::Element;

namespace {

constexpr QSize kNotch{190, 32};

// Each new-mail banner a label of its message's id.
struct LabelBanners : PanelViews {
    QWidget* makeDropTray(NotchViewModel&, bool) override { return nullptr; }
    QWidget* makeSearchPanel(NotchViewModel&) override { return nullptr; }
    QWidget* makeMailBanner(const MailMessage& message, qint64) override { return new QLabel(message.id()); }
};

struct Collapsed : test::ViewWorld {
    LabelBanners banners;
    std::unique_ptr<CollapsedContent> view;
    Collapsed() {
        view = std::make_unique<CollapsedContent>(clock, &activity, &volumeHUD, &settings, nullptr, nullptr, nullptr,
                                                  nullptr, &mailBanner, &banners);
        view->setNotchSize(kNotch);
        resize(kNotch.width(), kNotch.height());
        view->show();
    }
    void resize(int w, int h) { view->resize(w, h); }
    QImage render() { return test::render(view.get(), view->size(), Qt::black); }
};

// Whether anything but black was drawn in a rectangle of an image.
bool inked(const QImage& img, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) > 40) return true;
    return false;
}

}  // namespace

TEST(CollapsedView, NothingRunningDrawsNothing) {
    Collapsed c;
    c.settle();
    EXPECT_EQ(c.view->currentElement(), Element::none);
    EXPECT_EQ(c.view->leftEar(), nullptr);
    EXPECT_EQ(c.view->rightEar(), nullptr);
    const QImage img = c.render();
    EXPECT_FALSE(inked(img, img.rect()));
}

TEST(CollapsedView, EarsShowTheFirstLiveActivityBesideTheNotch) {
    Collapsed c;
    c.resize(kNotch.width() + 80, kNotch.height());  // the layout's width with ears
    auto job = c.live("a");
    job.progress = 0.4;
    c.activity.upsert(job);
    auto recording = c.live("rec", "captures", 10);
    recording.symbol = QStringLiteral("record.circle");
    recording.startedAt = c.clock.now().addSecs(-65);
    c.activity.upsert(recording);
    c.settle();

    // Only the first (highest priority) shows: the recording, red, with dot and running time.
    ASSERT_NE(c.view->leftEar(), nullptr);
    ASSERT_NE(c.view->rightEar(), nullptr);
    EXPECT_EQ(c.view->leftEar()->name(), "record.circle");
    EXPECT_EQ(c.view->leftEar()->color(), LiveActivityStyle::dotColor("captures"));
    EXPECT_EQ(c.view->rightEar()->mode(), LiveEar::Mode::elapsed);
    EXPECT_EQ(c.view->rightEar()->elapsedText()->text(), "1:05");
    EXPECT_EQ(c.view->rightEar()->dot()->color(), LiveActivityStyle::dotColor("captures"));

    // Each ear is centred in its 40-point slot of the band, the notch clear between them.
    const QRect left = c.view->leftEar()->geometry(), right = c.view->rightEar()->geometry();
    EXPECT_NEAR(left.center().x(), 20, 1);
    EXPECT_NEAR(right.center().x(), kNotch.width() + 80 - 20, 1);
    EXPECT_NEAR(left.center().y(), kNotch.height() / 2, 1);
    EXPECT_EQ(c.view->rightEar()->dot()->size(), QSize(6, 6));
    const QImage img = c.render();
    EXPECT_TRUE(inked(img, QRect(0, 0, 40, kNotch.height())));
    EXPECT_TRUE(inked(img, QRect(kNotch.width() + 40, 0, 40, kNotch.height())));
    EXPECT_FALSE(inked(img, QRect(44, 0, kNotch.width() - 8, kNotch.height())));

    // The running time follows the clock, once a second.
    c.clock.advance(2);
    EXPECT_EQ(c.view->rightEar()->elapsedText()->text(), "1:07");

    // The recording ends: the job takes both ears, in place, as a ring of its progress.
    c.activity.finish("rec");
    c.settle();
    ASSERT_NE(c.view->rightEar(), nullptr);
    EXPECT_EQ(c.view->rightEar()->mode(), LiveEar::Mode::progress);
    EXPECT_EQ(c.view->rightEar()->ring()->size(), QSize(14, 14));
    EXPECT_EQ(c.view->rightEar()->ring()->progress(), 0.4);
    EXPECT_FALSE(c.view->rightEar()->hasTimeline());
    EXPECT_EQ(c.view->leftEar()->color(), kit::white(0.9));

    c.activity.finish("a");
    c.settle();
    EXPECT_EQ(c.view->leftEar(), nullptr);
    EXPECT_EQ(c.view->rightEar(), nullptr);
    EXPECT_TRUE(c.view->findChildren<LiveEar*>().isEmpty());  // gone after their transition
}

TEST(CollapsedView, CountdownRingFillsOverTheCountdown) {
    Collapsed c;
    c.resize(kNotch.width() + 80, kNotch.height());
    auto timer = c.live("t", "timers");
    timer.countdown = DateRange{c.clock.now(), c.clock.now().addSecs(100)};
    c.activity.upsert(timer);
    c.settle();
    ASSERT_NE(c.view->rightEar(), nullptr);
    EXPECT_EQ(c.view->rightEar()->mode(), LiveEar::Mode::countdown);
    c.clock.advance(25);
    EXPECT_NEAR(*c.view->rightEar()->ring()->progress(), 0.25, 0.011);
    c.clock.advance(200);
    EXPECT_EQ(*c.view->rightEar()->ring()->progress(), 1.0);
}

TEST(CollapsedView, ElementFollowsThePrecedenceAndItsFrame) {
    Collapsed c;
    c.resize(500, kNotch.height() + 166);
    c.postFeedback(QStringLiteral("Copiado"));
    c.settle();
    EXPECT_EQ(c.view->currentElement(), Element::feedback);
    ASSERT_NE(c.view->elementView(), nullptr);
    EXPECT_EQ(c.view->elementView()->geometry(), QRect(0, kNotch.height(), 500, 30));

    // A mail banner outranks the feedback; a new message replaces the banner view.
    c.mailBanner.show({test::newMailFromAna(1, c.clock.now())});
    c.settle();
    EXPECT_EQ(c.view->currentElement(), Element::mailBanner);
    QWidget* first = c.view->elementView();
    EXPECT_EQ(first->geometry(), QRect(0, kNotch.height(), 500, 126));
    c.mailBanner.show({test::newMailFromAna(2, c.clock.now())});
    EXPECT_NE(c.view->elementView(), first);
    c.settle();

    // The volume row outranks both; the large indicator outranks the row.
    c.volumeHUD.show(0.5f, false, QStringLiteral("Alto-falantes"), false);
    c.settle();
    EXPECT_EQ(c.view->currentElement(), Element::volume);
    EXPECT_NE(qobject_cast<VolumeHUDRow*>(c.view->elementView()), nullptr);
    EXPECT_EQ(c.view->elementView()->geometry(), QRect(0, kNotch.height(), 500, 52));
    c.volumeHUD.show(0.5f, false, QStringLiteral("Alto-falantes"), true);
    c.settle();
    EXPECT_EQ(c.view->currentElement(), Element::largeVolume);
    EXPECT_EQ(c.view->elementView()->geometry(), QRect(0, kNotch.height(), 500, 166));

    // The indicator hides: the banner returns; without it, the feedback.
    c.clock.advance(3);
    c.settle();
    EXPECT_EQ(c.view->currentElement(), Element::mailBanner);
    c.postFeedback(QStringLiteral("Copiado"));  // the first one has timed out meanwhile
    c.mailBanner.dismiss();
    c.settle();
    EXPECT_EQ(c.view->currentElement(), Element::feedback);
    // Only the current element is left after the transitions.
    EXPECT_EQ(c.view->findChildren<QLabel*>().size(), 0);
    EXPECT_EQ(c.view->findChildren<VolumeHUDRow*>().size(), 0);
}

TEST(CollapsedView, FeedbackLineShowsTitleAndRevealLinkOnlyForExistingFiles) {
    Collapsed c;
    c.resize(300, kNotch.height() + 34);
    const QString kept = c.dir.file("kept.txt");
    test::writeAll(kept, "x");
    auto event = ActivityEvent::make(c.clock, "checkmark.circle.fill", "Convertido", FeedbackStyle::success, "jobs",
                                     QStringLiteral("detalhe"), {QUrl::fromLocalFile(kept)});
    c.activity.post(event, ActivityCenter::Presentation::transientOnly);
    c.settle();
    auto* line = qobject_cast<FeedbackLine*>(c.view->elementView());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->height(), 30);
    EXPECT_EQ(line->titleText()->text(), "Convertido");
    EXPECT_EQ(line->symbolView()->color(), kit::srgb(0.36, 0.84, 0.52));
    EXPECT_TRUE(line->revealLink()->isVisibleTo(line));
    EXPECT_TRUE(line->revealLink()->isCompact());
    // The row is centred and padded 14 on each side; the detail is not shown.
    const QRect row = line->contentRect();
    EXPECT_NEAR(row.center().x(), 150, 1);
    EXPECT_TRUE(line->findChildren<kit::Text*>().size() == 1);
    EXPECT_EQ(line->titleText()->x(), 14 + line->symbolView()->width() + 7);

    auto gone = ActivityEvent::make(c.clock, "xmark.circle.fill", "Falhou", FeedbackStyle::error, "jobs",
                                    std::nullopt, {QUrl::fromLocalFile(c.dir.file("missing.txt"))});
    c.activity.post(gone, ActivityCenter::Presentation::transientOnly);
    c.settle();
    EXPECT_EQ(c.view->elementView(), line);  // updated in place
    EXPECT_EQ(line->symbolView()->color(), kit::srgb(1.0, 0.42, 0.4));
    EXPECT_FALSE(line->revealLink()->isVisibleTo(line));
}

TEST(VolumeRow, BarsStepOneSegmentAtATimeAndRetarget) {
    test::ViewWorld w;
    w.volumeHUD.show(0.25f, false, QStringLiteral("Fones"), false);
    const QColor accent = kit::NotchPalette::forScheme(ColorScheme::dark, AccentChoice::blue).accent;
    VolumeHUDRow row(&w.volumeHUD, accent, VolumeHUDStyle::bars, true, 40, 6, w.clock);
    row.resize(500, VolumeHUDRow::kHeight);
    row.show();
    // On screen at once at the level, no sweep from 0.
    EXPECT_EQ(row.shown(), 10);
    EXPECT_FALSE(row.isStepping());

    w.volumeHUD.show(1.0f, false, QStringLiteral("Fones"), false);
    EXPECT_EQ(row.shown(), 11);  // the first step comes at once
    std::vector<int> seen{row.shown()};
    for (int i = 0; i < 12; ++i) {
        w.clock.advance(0.005);
        seen.push_back(row.shown());
    }
    const int mid = row.shown();
    EXPECT_GT(mid, 13);
    EXPECT_LT(mid, 40);
    // Back to 20 mid-sweep: the old task stops, the new one goes on from where the bars are.
    w.volumeHUD.show(0.5f, false, QStringLiteral("Fones"), false);
    seen.push_back(row.shown());
    for (int i = 0; i < 400 && row.isStepping(); ++i) {
        w.clock.advance(0.001);
        seen.push_back(row.shown());
    }
    EXPECT_EQ(row.shown(), 20);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(std::abs(seen[i] - seen[i - 1]), 1) << i;

    // Muted: down to none lit.
    w.volumeHUD.show(0.5f, true, QStringLiteral("Fones"), false);
    w.clock.advance(2);
    EXPECT_EQ(row.shown(), 0);
    EXPECT_EQ(row.accessibleName(), "Volume sem som");
    EXPECT_EQ(row.toolTip(), "Fones");
}

TEST(VolumeRow, PercentageRollsInAsACountUpwards) {
    test::ViewWorld w;
    w.volumeHUD.show(0.42f, false, QString(), false);
    VolumeHUDRow row(&w.volumeHUD, kit::NotchPalette::dark().accent, VolumeHUDStyle::bars, true, 40, 6, w.clock);
    row.resize(500, 52);
    row.show();
    ASSERT_NE(row.percentView(), nullptr);
    EXPECT_EQ(row.percentView()->text(), "42%");
    EXPECT_FALSE(row.percentView()->isRolling());  // the first number stands at once

    // Down to 30: the new number still rolls in from below, like a count upwards.
    w.volumeHUD.show(0.3f, false, QString(), false);
    EXPECT_EQ(row.percentView()->text(), "30%");
    EXPECT_TRUE(row.percentView()->isRolling());
    EXPECT_TRUE(row.percentView()->isRising());
    w.motion.advance(2);
    EXPECT_FALSE(row.percentView()->isRolling());
    w.volumeHUD.show(0.3f, true, QString(), false);
    EXPECT_EQ(row.percentView()->text(), "Mudo");

    VolumeHUDRow bare(&w.volumeHUD, kit::NotchPalette::dark().accent, VolumeHUDStyle::bars, false, 40, 6, w.clock);
    EXPECT_EQ(bare.percentView(), nullptr);
}

TEST(VolumeRow, SizesOfTheRowAndItsMeter) {
    test::ViewWorld w;
    w.volumeHUD.show(0.5f, false, QString(), false);
    const QColor silver = kit::NotchPalette::dark().accent;
    VolumeHUDRow withPercent(&w.volumeHUD, silver, VolumeHUDStyle::bars, true, 40, 6, w.clock);
    VolumeHUDRow bare(&w.volumeHUD, silver, VolumeHUDStyle::bars, false, 40, 6, w.clock);
    EXPECT_EQ(withPercent.sizeHint(), QSize(18 + 22 + 12 + 317 + 12 + 42 + 18, 52));
    EXPECT_EQ(bare.sizeHint(), QSize(18 + 22 + 12 + 317 + 18, 52));
    withPercent.resize(500, 52);
    withPercent.show();
    const QRect bars = withPercent.meterRect();
    EXPECT_EQ(bars.size(), QSize(317, 18));
    EXPECT_NEAR(bars.center().y(), 12 + 13, 1);  // centred between 12 above and 14 below
    // The row sits centred in a wider frame.
    EXPECT_NEAR(withPercent.meterRect().left() - 34, 500 - (withPercent.meterRect().right() + 1 + 12 + 42), 2);

    // Half the bars lit over black: the left half bright, the right half dim.
    const QImage img = test::render(&withPercent, QSize(500, 52), Qt::black);
    const int y = bars.center().y();
    const int litX = bars.left() + 19 * 8 + 2, darkX = bars.left() + 30 * 8 + 2;
    EXPECT_GT(qGray(img.pixel(litX, y)), 150);
    EXPECT_LT(qGray(img.pixel(darkX, y)), qGray(img.pixel(litX, y)) - 80);
}

TEST(VolumeRow, WheelSpringsToTheLevel) {
    test::ViewWorld w;
    w.volumeHUD.show(0.2f, false, QString(), false);
    VolumeHUDRow row(&w.volumeHUD, kit::NotchPalette::dark().accent, VolumeHUDStyle::wheel, true, 40, 6, w.clock);
    row.resize(500, 52);
    row.show();
    ASSERT_NE(row.wheel(), nullptr);
    EXPECT_DOUBLE_EQ(row.wheelLevel(), 0.2f);
    EXPECT_EQ(row.wheel()->height(), 22);
    EXPECT_EQ(row.wheel()->width(), 500 - 18 - 22 - 12 - 12 - 42 - 18);
    w.volumeHUD.show(0.8f, false, QString(), false);
    w.motion.advance(0.1);
    EXPECT_GT(row.wheelLevel(), 0.25);
    EXPECT_LT(row.wheelLevel(), 0.8);
    w.motion.advance(2);
    EXPECT_NEAR(row.wheelLevel(), 0.8, 1e-3);
    EXPECT_DOUBLE_EQ(row.wheel()->level(), row.wheelLevel());
    EXPECT_FALSE(row.isStepping());

    // A style change while shown: the bars take the level at once.
    row.setStyle(VolumeHUDStyle::bars);
    EXPECT_EQ(row.wheel(), nullptr);
    EXPECT_EQ(row.shown(), 32);
}

TEST(LargeVolume, HeaderAndMeter) {
    test::ViewWorld w;
    w.volumeHUD.show(0.8f, true, QString(), true);
    LargeVolumeHUD large(&w.volumeHUD, kit::NotchPalette::dark().accent, VolumeHUDStyle::bars, w.clock);
    large.resize(420, LargeVolumeHUD::kHeight);
    large.show();
    w.settle();
    EXPECT_EQ(large.height(), 166);
    EXPECT_EQ(large.nameText()->text(), "Volume");
    EXPECT_EQ(large.statusText()->text(), "Sem som");
    EXPECT_EQ(large.percentText()->text(), "0%");
    EXPECT_EQ(large.deviceIcon()->name(), "headphones");
    EXPECT_EQ(large.row()->shown(), 0);
    EXPECT_EQ(large.row()->height(), 52);
    EXPECT_EQ(large.row()->findChildren<QWidget*>().size() >= 1, true);

    w.volumeHUD.show(0.43f, false, QStringLiteral("AirPods Pro de Ana"), true);
    EXPECT_EQ(large.nameText()->text(), "AirPods Pro de Ana");
    EXPECT_EQ(large.statusText()->text(), "Volume");
    EXPECT_EQ(large.percentText()->text(), "43%");
    EXPECT_TRUE(large.percentText()->isRolling());  // the number rolls to its new value
    w.motion.advance(1);
    EXPECT_FALSE(large.percentText()->isRolling());
    EXPECT_EQ(large.deviceIcon()->name(), "airpodspro");

    // Header above the meter, the two centred together in the 160 points above the 6 of padding.
    const QWidget* badge = large.deviceIcon()->parentWidget();
    EXPECT_EQ(badge->size(), QSize(44, 44));
    const QRect header = badge->parentWidget()->geometry();
    const QRect meter = large.row()->geometry();
    EXPECT_EQ(meter.top() - header.bottom() - 1, 10);
    EXPECT_NEAR((header.top() + meter.bottom() + 1) / 2.0, 80, 1.5);
    EXPECT_EQ(badge->mapTo(&large, QPoint()).x(), 22);
}

TEST(LargeVolume, ALongNameIsCutAndTheNumberStaysWhole) {
    test::ViewWorld w;
    const QString name = QStringLiteral("Alto-falantes externos da sala de estar com um nome muito comprido");
    w.volumeHUD.show(0.43f, false, name, true);
    LargeVolumeHUD large(&w.volumeHUD, kit::NotchPalette::dark().accent, VolumeHUDStyle::bars, w.clock);
    large.resize(420, LargeVolumeHUD::kHeight);
    large.show();
    w.settle();
    const QRect nameRect(large.nameText()->mapTo(&large, QPoint()), large.nameText()->size());
    const QRect number(large.percentText()->mapTo(&large, QPoint()), large.percentText()->size());
    EXPECT_EQ(number.width(), large.percentText()->sizeHint().width());
    EXPECT_EQ(number.right(), 420 - 22 - 1);
    // 12 of spacing on each side of a flexible gap of at least 8.
    EXPECT_GE(number.left() - nameRect.right() - 1, 32);
    EXPECT_EQ(large.nameText()->text(), name);  // the text is whole; only its drawing is cut
    EXPECT_LT(large.nameText()->width(), large.nameText()->sizeHint().width());
}
