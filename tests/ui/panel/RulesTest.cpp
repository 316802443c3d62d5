// The views' rules that are computed without drawing.

#include "ViewsTestSupport.h"
#include "support/FakeStoreIssues.h"
#include "support/ManualMotion.h"
#include "support/PatternGround.h"

#include "core/timers/TimerFormat.h"
#include "ui/kit/NotchPalette.h"
#include "ui/kit/Transition.h"
#include "ui/panel/ClockText.h"
#include "ui/panel/CollapsedContent.h"
#include "ui/panel/DropFrame.h"
#include "ui/panel/DropletView.h"
#include "ui/panel/ExpandedContent.h"
#include "ui/panel/FeedbackLine.h"
#include "ui/panel/LargeVolumeHUD.h"
#include "ui/panel/LightPulse.h"
#include "ui/panel/LiveEar.h"
#include "ui/panel/ModuleTab.h"
#include "ui/panel/MovingRim.h"
#include "ui/panel/NotchTopBand.h"
#include "ui/panel/PreviewContent.h"
#include "ui/panel/PulsingDot.h"
#include "ui/panel/StorageIssuesButton.h"
#include "ui/panel/VolumeHUDRow.h"
#include "ui/panel/VolumeWheel.h"

#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;
using test::ids;
using Element = CollapsedContent::Element;

TEST(CollapsedRules, OneElementUnderTheBandByPrecedence) {
    struct Case {
        bool hud, large, mail, feedback;
        Element expected;
    };
    const Case cases[] = {
        {true, true, true, true, Element::largeVolume},   // large before everything
        {true, false, true, true, Element::volume},       // the row before mail and feedback
        {false, true, true, true, Element::mailBanner},   // a hidden indicator counts for nothing
        {false, false, true, true, Element::mailBanner},  // mail outranks feedback
        {false, false, false, true, Element::feedback},
        {false, false, false, false, Element::none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollapsedContent::element(c.hud, c.large, c.mail, c.feedback), c.expected)
            << c.hud << c.large << c.mail << c.feedback;
    EXPECT_EQ(CollapsedContent::elementHeight(Element::largeVolume), 166);
    EXPECT_EQ(CollapsedContent::elementHeight(Element::volume), 52);
    EXPECT_EQ(CollapsedContent::elementHeight(Element::mailBanner), 126);
    EXPECT_EQ(CollapsedContent::elementHeight(Element::feedback), 30);
}

TEST(CollapsedRules, SideToolsBandOnlyWithNothingUnderTheNotch) {
    EXPECT_TRUE(CollapsedContent::usesSideToolsBand(true, false, false, false));
    EXPECT_FALSE(CollapsedContent::usesSideToolsBand(false, false, false, false));
    EXPECT_FALSE(CollapsedContent::usesSideToolsBand(true, true, false, false));
    EXPECT_FALSE(CollapsedContent::usesSideToolsBand(true, false, true, false));
    EXPECT_FALSE(CollapsedContent::usesSideToolsBand(true, false, false, true));
}

TEST(CollapsedRules, EarSymbolIsRedOnlyForARecording) {
    EXPECT_EQ(CollapsedContent::earSymbolColor(QStringLiteral("captures")), LiveActivityStyle::dotColor("captures"));
    EXPECT_EQ(CollapsedContent::earSymbolColor(QStringLiteral("jobs")), kit::white(0.9));
    EXPECT_EQ(CollapsedContent::earSymbolColor(QStringLiteral("Captures")), kit::white(0.9));
    EXPECT_NE(LiveActivityStyle::dotColor("captures"), LiveActivityStyle::dotColor("timers"));
}

TEST(TimerFormat, SecondsRoundUpAndHoursAppearAtAnHour) {
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},       {0.2, "0:01"},      {59.5, "1:00"},     {61, "1:01"},   {3599, "59:59"},
        {3599.5, "1:00:00"}, {3600, "1:00:00"}, {3600.5, "1:00:01"}, {3725, "1:02:05"}, {-4, "0:00"},
        {36000, "10:00:00"}, {std::nan(""), "0:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(TimerFormat::format(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(LiveActivityRules, EarMode) {
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    LiveActivity a;
    a.title = QStringLiteral("Convertendo");
    EXPECT_EQ(LiveEar::mode(a), LiveEar::Mode::progress);
    a.progress = 0.42;
    EXPECT_EQ(LiveEar::mode(a), LiveEar::Mode::progress);
    a.countdown = DateRange{now.addSecs(-30), now.addSecs(90)};
    EXPECT_EQ(LiveEar::mode(a), LiveEar::Mode::countdown);
    // A start time wins the ear while the ring would follow the countdown.
    a.startedAt = now.addSecs(-65);
    EXPECT_EQ(LiveEar::mode(a), LiveEar::Mode::elapsed);
    EXPECT_DOUBLE_EQ(*a.progressAt(now), 0.25);
}

TEST(LiveActivityRules, DotPulsesBetweenFullAndFaint) {
    EXPECT_DOUBLE_EQ(PulsingDot::opacityAt(0), 1.0);
    EXPECT_NEAR(PulsingDot::opacityAt(0.5), 0.35, 1e-9);
    EXPECT_NEAR(PulsingDot::opacityAt(0.25), 0.675, 1e-9);  // eased: half way at half time
    EXPECT_NEAR(PulsingDot::opacityAt(0.999), 1.0, 1e-3);
}

TEST(VolumeRules, LevelsCountsAndTexts) {
    // 3/16: 7.5 segments rounds away from zero; the text rounds, the spoken label cuts.
    EXPECT_EQ(VolumeHUDRow::targetCount(0.1875, 40), 8);
    EXPECT_EQ(VolumeHUDRow::percentText(false, 0.1875), "19%");
    EXPECT_EQ(VolumeHUDRow::accessibilityLabel(false, 0.1875f), "Volume 18 por cento");
    EXPECT_EQ(VolumeHUDRow::percentText(false, VolumeHUDRow::shownLevel(false, 0.57f)), "57%");
    EXPECT_EQ(VolumeHUDRow::accessibilityLabel(false, 0.57f), "Volume 57 por cento");
    EXPECT_EQ(VolumeHUDRow::targetCount(0.5, 40), 20);
    EXPECT_EQ(VolumeHUDRow::targetCount(1, 40), 40);
    EXPECT_EQ(VolumeHUDRow::targetCount(0.5, 0), 0);

    // Muted: the level counts as 0 whatever it was.
    EXPECT_EQ(VolumeHUDRow::shownLevel(true, 0.8f), 0.0);
    EXPECT_EQ(VolumeHUDRow::percentText(true, 0), "Mudo");
    EXPECT_EQ(VolumeHUDRow::accessibilityLabel(true, 0.8f), "Volume sem som");
    EXPECT_EQ(VolumeHUDRow::speakerSymbol(true, 0.8), "speaker.slash.fill");
    // Not muted at 0: the slash symbol too, but a number.
    EXPECT_EQ(VolumeHUDRow::speakerSymbol(false, 0), "speaker.slash.fill");
    EXPECT_EQ(VolumeHUDRow::percentText(false, 0), "0%");
    EXPECT_EQ(VolumeHUDRow::accessibilityLabel(false, 0), "Volume 0 por cento");
    EXPECT_EQ(VolumeHUDRow::speakerSymbol(false, 0.01), "speaker.wave.3.fill");

    EXPECT_EQ(LargeVolumeHUD::percent(true, 0.8f), 0);
    EXPECT_EQ(LargeVolumeHUD::percent(false, 0.425f), 43);
    EXPECT_EQ(LargeVolumeHUD::percent(false, 0.42f), 42);
}

TEST(VolumeRules, SteppingSlowsDownNearTheTarget) {
    // The pauses of a sweep from 0 to 40, step by step.
    std::vector<int> pauses;
    int total = 0;
    for (int shown = 0; shown < 40; ++shown) {
        pauses.push_back(VolumeHUDRow::stepDelayMs(40 - shown));
        total += pauses.back();
    }
    const std::vector<int> head{5, 5, 5, 5, 6};
    EXPECT_EQ(std::vector<int>(pauses.begin(), pauses.begin() + 5), head);
    EXPECT_EQ(pauses[28], 18);
    EXPECT_EQ(pauses[29], 20);
    for (int i = 30; i < 40; ++i) EXPECT_EQ(pauses[static_cast<std::size_t>(i)], 22);
    EXPECT_NEAR(total, 500, 60);
    EXPECT_EQ(VolumeHUDRow::stepDelayMs(45), 5);
    EXPECT_EQ(VolumeHUDRow::stepDelayMs(200), 5);
    EXPECT_EQ(VolumeHUDRow::stepDelayMs(11), 20);
    EXPECT_EQ(VolumeHUDRow::stepDelayMs(1), 22);
}

TEST(VolumeRules, SegmentColoursAndOpacities) {
    using Fill = VolumeHUDRow::SegmentFill;
    // All 40 lit with a coloured accent: the last 6 take it.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(VolumeHUDRow::segmentFill(i, 40, 6, false), i < 34 ? Fill::white : Fill::accent) << i;
    for (int i = 0; i < 40; ++i) EXPECT_EQ(VolumeHUDRow::segmentFill(i, 40, 6, true), Fill::white) << i;
    // Fewer lit than highlighted: every lit one is accented, the rest clear.
    EXPECT_EQ(VolumeHUDRow::segmentFill(0, 4, 6, false), Fill::accent);
    EXPECT_EQ(VolumeHUDRow::segmentFill(3, 4, 6, false), Fill::accent);
    EXPECT_EQ(VolumeHUDRow::segmentFill(4, 4, 6, false), Fill::clear);

    EXPECT_DOUBLE_EQ(VolumeHUDRow::segmentOpacity(0, 40), 0.6);
    EXPECT_DOUBLE_EQ(VolumeHUDRow::segmentOpacity(39, 40), 1.0);
    EXPECT_DOUBLE_EQ(VolumeHUDRow::segmentOpacity(0, 1), 0.6);
    EXPECT_DOUBLE_EQ(VolumeHUDRow::segmentOpacity(1, 2), 1.0);
    EXPECT_DOUBLE_EQ(VolumeHUDRow::barsWidth(40), 317);
    EXPECT_DOUBLE_EQ(VolumeHUDRow::barsWidth(0), 0);

    const QColor silver = kit::NotchPalette::forScheme(ColorScheme::dark, AccentChoice::silver).accent;
    const QColor blue = kit::NotchPalette::forScheme(ColorScheme::dark, AccentChoice::blue).accent;
    EXPECT_TRUE(VolumeHUDRow::isSilver(silver));
    EXPECT_FALSE(VolumeHUDRow::isSilver(blue));
    EXPECT_FALSE(VolumeHUDRow::isSilver(kit::NotchPalette::forScheme(ColorScheme::light, AccentChoice::silver).accent));
    EXPECT_EQ(VolumeHUDRow::glowColor(silver), QColor(Qt::white));
    EXPECT_EQ(VolumeHUDRow::glowColor(blue), blue);
}

TEST(VolumeRules, WheelRidges) {
    auto count = [](const std::vector<VolumeWheel::Ridge>& rs) {
        int lit = 0;
        for (const auto& r : rs) lit += r.lit ? 1 : 0;
        return std::pair<int, int>(static_cast<int>(rs.size()), lit);
    };
    const double W = 300, H = 22;
    EXPECT_EQ(count(VolumeWheel::ridges(0, W, H, 46, 34)), std::make_pair(33, 0));
    EXPECT_EQ(count(VolumeWheel::ridges(0.5, W, H, 46, 34)), std::make_pair(33, 17));
    EXPECT_EQ(count(VolumeWheel::ridges(1, W, H, 46, 34)), std::make_pair(33, 33));
    EXPECT_EQ(VolumeWheel::ridges(0.01, W, H, 46, 34).size(), 34u);
    EXPECT_EQ(count(VolumeWheel::ridges(0.5, 0, H, 46, 34)).second, 0);

    // Ridges run left to right, full height and 6 wide at the front, narrower and shorter at the edges.
    const auto rs = VolumeWheel::ridges(0.5, W, H, 46, 34);
    for (std::size_t i = 1; i < rs.size(); ++i) EXPECT_LT(rs[i - 1].rect.center().x(), rs[i].rect.center().x());
    const auto& front = rs[16];
    EXPECT_DOUBLE_EQ(front.rect.center().x(), W / 2);
    EXPECT_DOUBLE_EQ(front.rect.width(), 6);
    EXPECT_DOUBLE_EQ(front.rect.height(), H);
    EXPECT_TRUE(front.lit);
    EXPECT_FALSE(rs[17].lit);
    EXPECT_LT(rs.front().rect.height(), H * 0.75);
    EXPECT_GE(rs.front().rect.width(), 1.0);

    // At full level the glow is brightest at about 0.71 of the width.
    const auto full = VolumeWheel::ridges(1, W, H, 46, 34);
    const auto brightest = std::max_element(full.begin(), full.end(), [&](const auto& a, const auto& b) {
        return VolumeWheel::glowOpacity(a, 1, W) < VolumeWheel::glowOpacity(b, 1, W);
    });
    EXPECT_NEAR(brightest->rect.center().x() / W, 0.71, 0.04);
}

TEST(VolumeRules, DeviceSymbols) {
    const std::pair<const char*, const char*> cases[] = {
        {"AirPods Max de Ana", "airpodsmax"}, {"AirPods Pro", "airpodspro"}, {"airpods de Leo", "airpods"},
        {"Beats Studio Pro", "beats.headphones"}, {"Alto-falantes internos", "headphones"}, {"", "headphones"},
    };
    for (const auto& [name, symbol] : cases) EXPECT_EQ(LargeVolumeHUD::deviceSymbol(QString::fromUtf8(name)), symbol) << name;
}

TEST(PreviewRules, OneItemAndTheTwoHourWindow) {
    using Item = PreviewContent::Item;
    EXPECT_EQ(PreviewContent::item(true, true, 60), Item::liveActivity);
    EXPECT_EQ(PreviewContent::item(false, true, 60), Item::nowPlaying);
    EXPECT_EQ(PreviewContent::item(false, false, 7199), Item::event);
    EXPECT_EQ(PreviewContent::item(false, false, 7200), Item::hint);
    EXPECT_EQ(PreviewContent::item(false, false, -3600), Item::event);  // started, not ended
    EXPECT_EQ(PreviewContent::item(false, false, std::nullopt), Item::hint);

    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(PreviewContent::eventTimeLine(now.addSecs(-3600), now, br), "Agora");
    EXPECT_EQ(PreviewContent::eventTimeLine(now, now, br), "Agora");
    EXPECT_EQ(PreviewContent::eventTimeLine(now.addSecs(7199), now, br), "às 13:59");
}

TEST(PreviewRules, ClockFollowsTheLocale) {
    const QDateTime at(QDate(2026, 1, 1), QTime(14, 5), Qt::UTC);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil), us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(ClockText::hourMinute(at, br), "14:05");
    EXPECT_EQ(ClockText::weekdayDayMonth(at, br), "quinta-feira, 1 de janeiro");
    EXPECT_TRUE(ClockText::hourMinute(at, us).startsWith("2:05")) << ClockText::hourMinute(at, us).toStdString();
    EXPECT_TRUE(ClockText::hourMinute(at, us).contains("PM"));
    EXPECT_EQ(ClockText::weekdayDayMonth(at, us), "Thursday, January 1");
    // In the date's own zone.
    const QDateTime saoPaulo = at.toTimeZone(QTimeZone("America/Sao_Paulo"));
    EXPECT_EQ(ClockText::hourMinute(saoPaulo, br), "11:05");
}

TEST(TabRules, SplitExamples) {
    test::Modules six(6), seven(7), twelve(12);
    // Half-band 200, radial off: capacities 200 and 68, so 5 and 1 tabs.
    const auto [l200, r200] = ExpandedContent::tabCapacities(200, false);
    EXPECT_EQ(l200, 200);
    EXPECT_EQ(r200, 68);
    auto t = ExpandedContent::tabLayout(six.list, nullptr, l200, r200);
    EXPECT_EQ(ids(t.left), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(ids(t.right), QStringList({"6"}));
    EXPECT_TRUE(t.overflow.empty());
    t = ExpandedContent::tabLayout(seven.list, nullptr, l200, r200);
    EXPECT_EQ(ids(t.left), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(t.right.empty());
    EXPECT_EQ(ids(t.overflow), QStringList({"6", "7"}));

    // Half-band 250: 6 and 3 tabs, 12 modules: the right keeps 2.
    const auto [l250, r250] = ExpandedContent::tabCapacities(250, false);
    t = ExpandedContent::tabLayout(twelve.list, nullptr, l250, r250);
    EXPECT_EQ(ids(t.left), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(ids(t.right), QStringList({"7", "8"}));
    EXPECT_EQ(ids(t.overflow), QStringList({"9", "10", "11", "12"}));
    t = ExpandedContent::tabLayout(twelve.list, twelve[11], l250, r250);
    EXPECT_EQ(ids(t.right), QStringList({"7", "11"}));
    EXPECT_EQ(ids(t.overflow), QStringList({"8", "9", "10", "12"}));

    // Radial on: 30 points less on the right.
    EXPECT_EQ(ExpandedContent::tabCapacities(250, true).second, 88);
    EXPECT_DOUBLE_EQ(ExpandedContent::halfBandWidth(1160, 190), (1160 - 190 - 12) / 2.0 - 14);
}

TEST(TabRules, EdgesOfTheRule) {
    test::Modules four(4), three(3);
    // Exactly enough room: nothing reserved.
    auto t = ExpandedContent::tabLayout(four.list, nullptr, 76, 76);
    EXPECT_EQ(ids(t.left), QStringList({"1", "2"}));
    EXPECT_EQ(ids(t.right), QStringList({"3", "4"}));
    EXPECT_TRUE(t.overflow.empty());
    // Only the left has room: the selected module replaces the last left tab.
    t = ExpandedContent::tabLayout(four.list, four[4], 76, -20);
    EXPECT_EQ(ids(t.left), QStringList({"1", "4"}));
    EXPECT_EQ(ids(t.overflow), QStringList({"2", "3"}));
    // 37.9 gives none, 38 gives one, negative none.
    EXPECT_EQ(ExpandedContent::tabLayout(three.list, nullptr, 37.9, 0).left.size(), 0u);
    EXPECT_EQ(ExpandedContent::tabLayout(three.list, nullptr, 38, 0).left.size(), 1u);
    EXPECT_EQ(ExpandedContent::tabLayout(three.list, nullptr, -50, -50).left.size(), 0u);
    // No room at all: everything overflows and no selection is forced in.
    t = ExpandedContent::tabLayout(three.list, three[2], 10, 10);
    EXPECT_TRUE(t.left.empty() && t.right.empty());
    EXPECT_EQ(ids(t.overflow), QStringList({"1", "2", "3"}));
    // A selected module already shown changes nothing.
    t = ExpandedContent::tabLayout(four.list, four[1], 76, 38);
    EXPECT_EQ(ids(t.left), QStringList({"1", "2"}));
    EXPECT_TRUE(t.right.empty());
    EXPECT_EQ(ids(t.overflow), QStringList({"3", "4"}));
    EXPECT_TRUE(ExpandedContent::tabLayout({}, nullptr, 500, 500).left.empty());
}

TEST(PanelRules, HeaderTextsAndContentChoice) {
    EXPECT_EQ(ExpandedContent::radialTooltip(RadialTrigger::rightOption), "Radial Actions — segurar Alt direito em qualquer app");
    EXPECT_EQ(ExpandedContent::radialTooltip(RadialTrigger::fn), "Radial Actions — segurar Ctrl direito em qualquer app");
    EXPECT_EQ(ExpandedContent::radialTooltip(RadialTrigger::rightCommand), "Radial Actions — segurar Super direito em qualquer app");
    EXPECT_EQ(ExpandedContent::radialTooltip(RadialTrigger::off), "Radial Actions — clique para abrir em qualquer app");
    EXPECT_EQ(ExpandedContent::searchTooltip(QStringLiteral("Alt+Super+F")), "Buscar (Alt+Super+F)");
    EXPECT_EQ(ExpandedContent::searchTooltip(std::nullopt), "Buscar (Ctrl+Alt+K)");

    using Kind = ExpandedContent::ContentKind;
    EXPECT_EQ(ExpandedContent::contentKind(true, false, true), Kind::search);
    EXPECT_EQ(ExpandedContent::contentKind(true, true, true), Kind::search);
    EXPECT_EQ(ExpandedContent::contentKind(false, false, false), Kind::empty);
    EXPECT_EQ(ExpandedContent::contentKind(false, true, true), Kind::failure);
    EXPECT_EQ(ExpandedContent::contentKind(false, true, false), Kind::module);

    EXPECT_EQ(ModuleTab::tooltip("Mesa", 2), "Mesa (Ctrl+3)");
    EXPECT_EQ(ModuleTab::tooltip("Notas", 8), "Notas (Ctrl+9)");
    EXPECT_EQ(ModuleTab::tooltip("Câmera", 9), "Câmera");
    EXPECT_DOUBLE_EQ(NotchTopBand::sideWidth(1000, 200), 394);
}

TEST(StorageIssueRules, MessagesInStoreOrder) {
    auto store = [](std::unique_ptr<StorageIssueSource>& slot, std::optional<QString> load,
                    std::optional<QString> save) -> test::FakeStoreIssues& {
        test::FakeStoreIssues& s = test::FakeStoreIssues::in(slot);
        s.load = std::move(load);
        s.save = std::move(save);
        return s;
    };
    StorageIssueSources none;
    EXPECT_TRUE(StorageIssuesButton::messages(none).isEmpty());

    StorageIssueSources one;
    store(one.clipboard, std::nullopt, QStringLiteral("Área de transferência: não foi possível salvar (disco cheio)."));
    EXPECT_EQ(StorageIssuesButton::messages(one),
              QStringList{"Área de transferência: não foi possível salvar (disco cheio)."});

    StorageIssueSources all;
    store(all.timers, "T1", "T2");
    store(all.notes, "N1", "N2");
    store(all.captures, "C1", std::nullopt);
    store(all.clipboard, std::nullopt, "B2");
    test::FakeStoreIssues& shelf = store(all.shelf, "S1", "S2");
    store(all.settings, "E1", std::nullopt);
    store(all.activity, "A1", "A2");
    store(all.studio, "P1", "P2");
    shelf.returns = 2;
    EXPECT_EQ(StorageIssuesButton::messages(all),
              QStringList({"S1", "S2", "B2", "C1", "T1", "T2", "N1", "N2", "A1", "A2", "E1", "P1", "P2",
                           "Mesa: 2 arquivos não puderam voltar à pasta de origem e continuam na Mesa."}));
    shelf.returns = 0;
    EXPECT_EQ(StorageIssuesButton::messages(all).size(), 13);

    EXPECT_EQ(StorageIssuesButton::returnFailureMessage(1),
              "Mesa: 1 arquivo não pôde voltar à pasta de origem e continua na Mesa.");
    EXPECT_EQ(StorageIssuesButton::returnFailureMessage(3),
              "Mesa: 3 arquivos não puderam voltar à pasta de origem e continuam na Mesa.");
    EXPECT_EQ(StorageIssuesButton::returnFailureMessage(-1), std::nullopt);
    EXPECT_EQ(StorageIssuesButton::returnFailureMessage(std::nullopt), std::nullopt);
}

TEST(EffectRules, RimTravelsDownAcrossAndUp) {
    const QSizeF size(400, 200);
    const double inset = 32, T = 56;
    EXPECT_EQ(RimTravel::position(0, size, inset), QPointF(0, T));
    EXPECT_EQ(RimTravel::position(1, size, inset), QPointF(0, T));
    EXPECT_EQ(RimTravel::position(0.25, size, inset), QPointF(200, 200));  // bottom centre
    EXPECT_EQ(RimTravel::position(0.5, size, inset), QPointF(400, T));     // top of the right side
    // A flat area still has sides of at least a point and a top no lower than 0.9 of it.
    const QPointF flat = RimTravel::position(0, QSizeF(400, 0.5), inset);
    EXPECT_DOUBLE_EQ(flat.y(), 0.9);
    EXPECT_LE(MovingRim::fadeStart(inset, 0.5), 0.9);
    EXPECT_DOUBLE_EQ(MovingRim::fadeStart(32, 200), 0.2);
    EXPECT_DOUBLE_EQ(MovingRim::fadeStart(200, 200), 0.9);
}

// The rim builds its pieces anew at every size the outline passes through while it opens and
// closes, reusing its scratch image: after growing and shrinking it draws exactly what a rim
// made at the last size draws, and stands on the same band.
TEST(EffectRules, ARimResizedFrameAfterFrameDrawsAsANewOne) {
    const kit::NotchShape shape{12, 28};
    auto frame = [](MovingRim& rim) {
        QImage image(rim.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        rim.render(&image);
        return image;
    };
    MovingRim resized(shape, 32, 16, true);
    for (const QSize size : {QSize(200, 40), QSize(680, 260), QSize(300, 120), QSize(700, 270), QSize(420, 180)}) {
        SCOPED_TRACE(size.width());
        resized.resize(size);
        MovingRim fresh(shape, 32, 16, true);
        fresh.resize(size);
        EXPECT_EQ(resized.band(), fresh.band());
        const QImage a = frame(resized), b = frame(fresh);
        EXPECT_EQ(a, b);
        // The light reaches the bottom centre, where it rests with reduced motion.
        EXPECT_GT(qAlpha(a.pixel(size.width() / 2, size.height() - 1)), 0);
    }
}

// The line composed from its corner and edge blocks equals the outline stroked whole, a level of
// rounding apart, at every size an opening passes through: both looks' radii, tiny and large
// outlines, the camera band's fade at the top, pixel ratios 1 and 2. Growing at fixed radii
// reuses the blocks; where composing does not hold, the whole outline is stroked.
TEST(EffectRules, AComposedRimLineEqualsTheOutlineStrokedWhole) {
    struct Case {
        kit::NotchShape shape;
        double inset;
        double dpr;
        std::vector<QSize> sizes;
        bool radiiCut = false;  // the outline is small enough to cut the radii: new blocks
    };
    const std::vector<Case> cases{
        {{12, 28}, 32, 1, {{301, 77}, {640, 266}, {699, 271}, {1020, 300}}},
        {{12, 28}, 32, 1, {{200, 40}, {212, 32}}, true},
        {{6, 12}, 32, 1, {{180, 32}, {220, 45}, {400, 120}}},
        {{10, 22}, 24, 2, {{420, 58}, {520, 130}, {960, 60}}},
        {{8.4, 19.7}, 32, 1, {{333, 91}, {334, 92}}},  // radii between whole pixels, as mid-spring
        {{12, 0}, 32, 1, {{300, 100}}},                 // square bottom corners
        {{0, 0}, 32, 1, {{300, 100}}},                  // no flares either
        {{12, 28}, 200, 1, {{500, 250}}},               // the fade's start capped low in the outline
    };
    for (const Case& c : cases) {
        RimLine line;
        for (const QSize size : c.sizes) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " radii " << c.shape.topRadius
                                            << "," << c.shape.bottomRadius << " dpr " << c.dpr);
            const QImage built = line.build(c.shape, size, c.inset, c.dpr).copy();
            const QImage whole = RimLine::stroked(c.shape, size, c.inset, c.dpr);
            ASSERT_EQ(built.size(), whole.size());
            ASSERT_EQ(built.size(), (QSizeF(size) * c.dpr).toSize());
            EXPECT_TRUE(line.wasComposed());
            int most = 0, lit = 0;
            QPoint at;
            for (int y = 0; y < whole.height(); ++y)
                for (int x = 0; x < whole.width(); ++x) {
                    const int a = built.constScanLine(y)[x], b = whole.constScanLine(y)[x];
                    lit += b > 0;
                    if (std::abs(a - b) > most) most = std::abs(a - b), at = QPoint(x, y);
                }
            EXPECT_LE(most, 1) << "at " << at.x() << "," << at.y();
            EXPECT_GT(lit, 2 * size.height() * c.dpr / 3);  // the line shows, down both sides at least
        }
        // Growing at one pair of radii made the blocks once.
        EXPECT_EQ(line.blocksMade(), c.radiiCut ? static_cast<int>(c.sizes.size()) : 1);
    }
}

// A line composed into the room earlier lines left is the line a new one composes, byte for
// byte: through an opening and a closing (sides moving in and out, radii and the fade's rows
// changing with the height), with room made ahead and without, and after a line stroked whole.
TEST(EffectRules, ARimLineComposedAfterOthersEqualsAFreshOne) {
    struct Step {
        kit::NotchShape shape;
        QSize size;
        double inset = 32;
    };
    const std::vector<Step> steps{
        {{6, 12}, {180, 32}},   {{7.2, 14.9}, {260, 60}},   {{9.6, 20.1}, {520, 150}}, {{12, 28}, {1000, 262}},
        {{12.3, 28.6}, {1030, 270}},                                    // overshoot
        {{12, 28}, {990, 258}},  {{11.1, 25.4}, {700, 200}, 24},        // another camera band
        {{12, 28}, {60, 40}},                                            // too small: stroked whole
        {{8.4, 19.7}, {333, 91}}, {{8.4, 19.7}, {900, 91}},  {{8.4, 19.7}, {334, 240}},
        {{6, 12}, {180, 32}},
    };
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "room made ahead" : "room made as it grows");
        RimLine line;
        if (ahead) line.reserve({1100, 300});
        for (int round = 0; round < 2; ++round)
            for (const Step& step : steps) {
                SCOPED_TRACE(testing::Message() << step.size.width() << "x" << step.size.height());
                const QImage built = line.build(step.shape, step.size, step.inset, 1).copy();
                RimLine fresh;
                EXPECT_EQ(built, fresh.build(step.shape, step.size, step.inset, 1).copy());
            }
    }
}

// Where the outline is too small for its corners to lie apart, or its edges fall between device
// pixels, the line is the outline stroked whole.
TEST(EffectRules, ARimLineTooSmallOrOffThePixelGridIsStrokedWhole) {
    struct Case {
        QSize size;
        double dpr;
    };
    for (const Case c : {Case{{60, 40}, 1}, Case{{301, 77}, 1.25}, Case{{120, 10}, 1}}) {
        SCOPED_TRACE(c.size.width());
        RimLine line;
        const QImage built = line.build({12, 28}, c.size, 32, c.dpr).copy();
        EXPECT_FALSE(line.wasComposed());
        EXPECT_EQ(built, RimLine::stroked({12, 28}, c.size, 32, c.dpr));
    }
}

namespace {
using Ground = test::PatternGround;

// Every region the rim was asked to paint, in its own coordinates.
class RimPaints : public QObject {
public:
    explicit RimPaints(QWidget* rim) { rim->installEventFilter(this); }
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

// A window of a ground with a rim over it. An effect on the rim keeps it from ever resting: Qt
// then blends its light over the widgets below itself, the reference a resting rim must equal.
struct RimScene {
    QWidget window;
    Ground* ground;
    MovingRim* rim;
    explicit RimScene(bool mayRest) {
        window.resize(720, 300);
        ground = new Ground(window.size(), &window);
        rim = new MovingRim(kit::NotchShape{12, 28}, 32, 16, false, &window);
        rim->setGeometry(10, 0, 700, 280);
        if (!mayRest) {
            auto* effect = new QGraphicsOpacityEffect(rim);
            effect->setOpacity(1);
            rim->setGraphicsEffect(effect);
        }
        window.show();
    }
    QImage shown() const { return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32); }
};

// The largest difference of a colour channel between two pictures of one size, and where.
struct Difference {
    int most = 0;
    QPoint at;
};
Difference difference(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            if (most > d.most) d = {most, QPoint(x, y)};
        }
    return d;
}
}  // namespace

// Resting over a still panel, each frame of the light repaints the pixels of the rim's line alone
// (none of the widgets below); the window shows what a rim that never rests shows at the same
// moment, at every point of the light's journey and after a widget below changed what lies
// under the line (a level of rounding apart: the resting rim blends the light itself).
TEST(EffectRules, ARestingRimFramePaintsItsLineAloneAndEqualsARimThatNeverRests) {
    test::ManualMotion motion;
    RimScene resting(true), moving(false);
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            motion.advance(1.0 / 60);
            QCoreApplication::processEvents();
        }
    };
    // A quarter of the way round, where the light glides fastest along the bottom edge.
    frames(210);
    ASSERT_TRUE(resting.rim->isResting());
    ASSERT_FALSE(moving.rim->isResting());
    ASSERT_EQ(resting.rim->phase(), moving.rim->phase());

    RimPaints paints(resting.rim);
    const int groundPaints = resting.ground->paints;
    frames(30);
    EXPECT_EQ(resting.ground->paints, groundPaints);
    ASSERT_GT(paints.regions.size(), 20u);
    for (const QRegion& r : paints.regions) EXPECT_TRUE((r - resting.rim->linePixels()).isEmpty());

    const auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(resting.rim->isResting());
        const QImage shown = resting.shown();
        const Difference d = difference(shown, moving.shown());
        EXPECT_LE(d.most, 1) << "at " << d.at.x() << "," << d.at.y() << " phase " << resting.rim->phase();
        // The light shows: without a rim the window looks otherwise.
        moving.rim->hide();
        QCoreApplication::processEvents();
        EXPECT_GT(difference(shown, moving.shown()).most, 100);
        moving.rim->show();
        QCoreApplication::processEvents();
    };
    compare("still");
    // Below the bottom edge's middle, across the line, then along the right side.
    for (RimScene* scene : {&resting, &moving}) scene->ground->invert(QRect(300, 250, 120, 40));
    frames(10);
    compare("after a change under the bottom edge");
    for (RimScene* scene : {&resting, &moving}) scene->ground->invert(QRect(690, 100, 30, 60));
    frames(10);
    compare("after a change under the right side");
    // Once round, a frame every eighth of it: each side and corner, lit and left.
    for (int i = 0; i < 8; ++i) {
        frames(120);
        compare("on its way round");
    }
}

// The rim fades out by its own opacity: the window shows what the opacity transition it stood in
// for shows (a level of rounding apart) at each step of the fade, from a rim resting over the
// ground; at the end it is hidden, and started again it is lit and gliding from phase 0.
TEST(EffectRules, ARimFadingOutByItsOwnOpacityShowsWhatAnOpacityTransitionShows) {
    test::ManualMotion motion;
    RimScene own(true), reference(true);
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            motion.advance(1.0 / 60);
            QCoreApplication::processEvents();
        }
    };
    frames(150);
    ASSERT_TRUE(own.rim->isResting());
    const QImage lit = own.shown();
    const kit::Transition fade = kit::Transition::opacity();
    bool done = false;
    own.rim->fadeOut(fade.removalAnimation(), [&] { done = true; });
    kit::remove(reference.rim, fade);
    EXPECT_FALSE(own.rim->isResting());
    int steps = 0;
    while (own.rim->isVisible() && steps < 200) {
        frames(1);
        ++steps;
        if (!reference.rim->isVisible()) break;
        const QImage shown = own.shown();
        const Difference d = difference(shown, reference.shown());
        EXPECT_LE(d.most, 1) << "step " << steps << " at " << d.at.x() << "," << d.at.y();
        if (steps == 2) EXPECT_GT(difference(shown, lit).most, 2);  // fading already
    }
    ASSERT_GT(steps, 5);
    frames(2);
    EXPECT_FALSE(own.rim->isVisible());
    EXPECT_FALSE(reference.rim->isVisible());
    EXPECT_TRUE(done);
    EXPECT_FALSE(own.rim->isMoving());

    own.rim->restart();
    own.rim->show();
    EXPECT_TRUE(own.rim->isMoving());
    EXPECT_EQ(own.rim->phase(), 0);
    EXPECT_EQ(own.rim->opacity(), 1);
}

// Near the ends of its journey the light glides so slowly that a frame would change no pixel by
// more than a level: such frames are not drawn, and what the window shows stays within a level
// of the light drawn where it is at that moment; where it glides fast every frame is drawn.
TEST(EffectRules, ARimDrawsOnlyTheFramesThatChangeAPixelByMoreThanALevel) {
    const struct {
        const char* name;
        int from;  // frames before the half second watched
        int mostPaints;
        int fewestPaints;
    } cases[] = {{"setting off", 1, 20, 5}, {"along the bottom edge", 210, 30, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualMotion motion;
        RimScene scene(false);  // never resting: a repaint of the window draws the light anew
        const auto frame = [&] {
            motion.advance(1.0 / 60);
            QCoreApplication::processEvents();
        };
        for (int i = 0; i < c.from; ++i) frame();
        RimPaints paints(scene.rim);
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_LE(paints.regions.size(), std::size_t(c.mostPaints));
        EXPECT_GE(paints.regions.size(), std::size_t(c.fewestPaints));
        for (int i = 0; i < 30; ++i) {
            frame();
            const QImage shown = scene.shown();
            scene.window.repaint();
            const Difference d = difference(shown, scene.shown());
            EXPECT_LE(d.most, 1) << "at " << d.at.x() << "," << d.at.y() << " frame " << i;
        }
    }
}

TEST(EffectRules, PulseAndBounceShapes) {
    EXPECT_EQ(LightPulse::valueAt(0), 0);
    EXPECT_EQ(LightPulse::valueAt(0.01), 0);
    EXPECT_NEAR(LightPulse::valueAt(0.17), 1, 1e-9);
    EXPECT_GT(LightPulse::valueAt(0.5), 0.2);
    EXPECT_NEAR(LightPulse::valueAt(0.87), 0, 1e-9);
    EXPECT_EQ(GulpBounce::valueAt(0), 1);
    EXPECT_NEAR(GulpBounce::valueAt(0.12), 1.035, 1e-3);
    EXPECT_EQ(GulpBounce::valueAt(GulpBounce::kDuration), 1);
    double lowest = 2;
    for (double t = 0.12; t < GulpBounce::kDuration; t += 0.01) lowest = std::min(lowest, GulpBounce::valueAt(t));
    EXPECT_LT(lowest, 1.0);  // settles with a small bounce
    EXPECT_GT(lowest, 0.98);
}

// A frame of the pulse, at its brightest (its glow widest), draws nothing outside the part of
// it that each frame repaints, around a closed and an open outline; between pulses it is hidden,
// so that the outline moving it repaints nothing under it.
TEST(EffectRules, APulseDrawsOnlyWhereItRepaints) {
    struct Case {
        const char* name;
        kit::NotchShape shape;
        QSize outline;
    } cases[] = {
        {"closed", {6, 10}, {200, 32}},
        {"open", {12, 28}, {680, 260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ManualMotion motion;
        LightPulse pulse(c.shape);
        pulse.resize(c.outline + QSize(2 * LightPulse::kMargin, 2 * LightPulse::kMargin));
        EXPECT_TRUE(pulse.isHidden());
        pulse.setTrigger(1);
        EXPECT_FALSE(pulse.isHidden());
        motion.advance(0.17);
        ASSERT_NEAR(pulse.value(), 1, 0.05);
        QImage frame(pulse.size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        pulse.render(&frame);
        const QRegion lit = pulse.litRegion();
        int outside = 0, drawn = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                if (qAlpha(frame.pixel(x, y)) == 0) continue;
                ++drawn;
                if (!lit.contains(QPoint(x, y))) ++outside;
            }
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(outside, 0);
        motion.advance(1);
        EXPECT_FALSE(pulse.isRunning());
        EXPECT_TRUE(pulse.isHidden());
    }
    // Inside a wide panel, away from its line and beside the light under its bottom edge's
    // centre, a frame repaints nothing.
    LightPulse wide(kit::NotchShape{12, 28});
    wide.resize(QSize(1000, 260) + QSize(2 * LightPulse::kMargin, 2 * LightPulse::kMargin));
    EXPECT_FALSE(wide.litRegion().contains(QPoint(LightPulse::kMargin + 150, LightPulse::kMargin + 130)));
    EXPECT_TRUE(wide.litRegion().contains(QPoint(LightPulse::kMargin + 500, LightPulse::kMargin + 130)));
}

TEST(EffectRules, DropFlightTiming) {
    const auto at0 = DropFrame::timing(0);
    EXPECT_EQ(at0.appear, 0);
    EXPECT_EQ(at0.travel, 0);
    EXPECT_EQ(at0.wobble, 0);
    EXPECT_EQ(at0.shrink, 1);
    EXPECT_EQ(at0.fade, 1);
    EXPECT_EQ(at0.splash, 0);
    const auto early = DropFrame::timing(0.1);  // glow and wobble in place
    EXPECT_EQ(early.travel, 0);
    EXPECT_GT(early.appear, 0);
    EXPECT_GT(early.wobble, 0);
    const auto end = DropFrame::timing(1);
    EXPECT_EQ(end.travel, 1);
    EXPECT_NEAR(end.fade, 0, 1e-9);
    EXPECT_EQ(end.splash, 1);
    EXPECT_NEAR(end.shrink * (1 + end.wobble), 1.12 * 0.18, 1e-9);
    EXPECT_NEAR(DropFrame::timing(0.46).travel, 0.5, 1e-9);

    // Well below the target: the control point is 10 below its level, a fifth of the way across.
    const QPointF target(500, 32);
    EXPECT_EQ(DropFrame::control(QPointF(100, 300), target), QPointF(180, 42));
    // Higher than that: 30 above the start, so the curve arches up first.
    EXPECT_EQ(DropFrame::control(QPointF(100, 50), target), QPointF(180, 20));
    EXPECT_EQ(DropFrame::curve(QPointF(100, 300), target, 0), QPointF(100, 300));
    EXPECT_EQ(DropFrame::curve(QPointF(100, 300), target, 1), target);

    const QImage none;
    EXPECT_FALSE(DropFrame(0, none, {100, 300}, target, 200).hasTrail());
    EXPECT_TRUE(DropFrame(0.45, none, {100, 300}, target, 200).hasTrail());
    EXPECT_FALSE(DropFrame(0.95, none, {100, 300}, target, 200).hasTrail());
    EXPECT_FALSE(DropFrame(0.7, none, {100, 300}, target, 200).hasSplash());
    EXPECT_TRUE(DropFrame(0.8, none, {100, 300}, target, 200).hasSplash());
}
