// The radial pane: the preview follows the settings and the ring chosen and stands on its card, the
// ring picker lists the stored scroll order, and the user's ring fills from the suggestion and the
// catalogue.

#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "support/AnimationSettle.h"
#include "support/Pixels.h"
#include "support/TestEnvironment.h"
#include "ui/radial/RadialView.h"
#include "ui/settings/RadialSettingsPane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velto;

namespace {

// The builder's rings for the stored kinds, in stored order, each with one item.
std::vector<RadialRing> built(const AppSettings& s) {
    std::vector<RadialRing> rings;
    for (RadialRingKind kind : s.radialRings) {
        if (kind == RadialRingKind::context) continue;  // nothing in front: no context ring
        RadialRing r;
        r.kind = kind;
        RadialItem item;
        item.id = json::toRawQString(kind);
        item.title = title(kind);
        r.items.push_back(item);
        rings.push_back(r);
    }
    return rings;
}

struct Pane : ::testing::Test {
    test::ScratchDir dir;
    ManualClock clock;
    SettingsStore store{dir.file("settings.json"), 0.3, clock};
    std::unique_ptr<RadialSettingsPane> pane;

    void SetUp() override {
        pane = std::make_unique<RadialSettingsPane>(store, [this] { return built(store.settings()); }, clock,
                                                    [] { return true; });
    }
    // The "Prévia" picker's segments, left to right.
    QStringList previewSegments() const {
        QStringList out;
        auto* kinds = pane->findChild<QWidget*>(QStringLiteral("radialPreviewKinds"));
        if (!kinds) return out;
        for (int i = 0; i < kinds->layout()->count(); ++i)
            if (auto* b = qobject_cast<QAbstractButton*>(kinds->layout()->itemAt(i)->widget()))
                out << b->text() + (b->isChecked() ? "*" : "");
        return out;
    }
    QPushButton* button(const QString& text) const {
        for (QPushButton* b : pane->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
};

TEST_F(Pane, TheDefaultsShowFiveRingsWithTheGeneralOneInThePreview) {
    EXPECT_EQ(previewSegments(), (QStringList{"App em uso", "Geral*", "Apps", "Música", "Capturas"}));
    const RadialRing* shown = pane->preview().ring();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, RadialRingKind::general);
    EXPECT_TRUE(pane->preview().isVisible());
    EXPECT_DOUBLE_EQ(pane->preview().scale(), 0.92);
}

TEST_F(Pane, TheSuggestionFillsTheUsersRingAndThePreviewShowsIt) {
    QPushButton* suggest = button(QStringLiteral("Usar sugestão"));
    ASSERT_TRUE(suggest);
    suggest->click();
    QApplication::processEvents();
    EXPECT_EQ(store.settings().radialFavorites, AppSettings::radialFavoritesPreset());
    EXPECT_EQ(store.settings().radialRings.back(), RadialRingKind::favorites);
    EXPECT_EQ(pane->previewKind(), RadialRingKind::favorites);
    ASSERT_TRUE(pane->preview().ring());
    EXPECT_EQ(pane->preview().ring()->kind, RadialRingKind::favorites);
    EXPECT_FALSE(button(QStringLiteral("Usar sugestão")));
    EXPECT_TRUE(button(QStringLiteral("Restaurar (esvaziar Meu anel)")));
}

TEST_F(Pane, AChangeMadeElsewhereReachesThePreview) {
    store.update([](AppSettings& s) {
        s.radialSize = RadialSize::large;
        s.radialStyle = RadialStyle::glass;
        s.radialRings = {RadialRingKind::apps, RadialRingKind::music};
    });
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(pane->preview().scale(), 1.14 * 0.92);
    EXPECT_EQ(pane->preview().style(), RadialStyle::glass);
    // The chosen ring is gone: the preview shows the first, and no segment is marked.
    ASSERT_TRUE(pane->preview().ring());
    EXPECT_EQ(pane->preview().ring()->kind, RadialRingKind::apps);
    EXPECT_EQ(previewSegments(), (QStringList{"Apps", "Música"}));
}

TEST_F(Pane, AnAddBeyondEightIsRefusedAndEveryAddButtonIsOff) {
    store.update([](AppSettings& s) {
        s.radialFavorites = {"a", "b", "c", "d", "e", "f", "g", "h"};
    });
    QApplication::processEvents();
    int adds = 0;
    for (QPushButton* b : pane->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Adicionar")) {
            ++adds;
            EXPECT_FALSE(b->isEnabled());
        }
    EXPECT_GT(adds, 20);
}

// The card's ground at `at` (card coordinates): the linear gradient from the top-trailing corner,
// sRGB (0.16, 0.15, 0.24), to the bottom-leading one, (0.06, 0.07, 0.10).
QColor cardGround(QSizeF card, QPointF at) {
    const QPointF from(card.width(), 0), along = QPointF(0, card.height()) - from;
    const double t = std::clamp(QPointF::dotProduct(at - from, along) / QPointF::dotProduct(along, along), 0.0, 1.0);
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(mix(0.16, 0.06)), float(mix(0.15, 0.07)), float(mix(0.24, 0.10)));
}

// The preview as the window shows it: the dial's 390-point frame lies on the card, so around the
// disc the card's gradient shows through, never a square of the window's black; the dial itself
// is drawn.
TEST_F(Pane, ThePreviewsDialStandsOnTheCardsGradient) {
    pane->resize(760, 900);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    ASSERT_TRUE(test::waitForAnimationsToSettle());  // the dial's entrance
    QWidget& card = pane->previewCard();
    auto* dial = card.findChild<RadialView*>();
    ASSERT_TRUE(dial);
    ASSERT_EQ(dial->size(), QSize(390, 390));
    const QImage shot = pane->screen()->grabWindow(pane->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    const QPoint cardAt = card.mapTo(pane.get(), QPoint());
    const QPoint dialAt = dial->mapTo(&card, QPoint());
    const auto shown = [&](QPoint inCard) { return shot.pixelColor(cardAt + inCard); };

    for (const QPoint corner : {QPoint(20, 20), QPoint(370, 20), QPoint(20, 370), QPoint(370, 370)}) {
        const QPoint inCard = dialAt + corner;
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(inCard.x()).arg(inCard.y()).toStdString());
        const QColor expected = cardGround(QSizeF(card.size()), QPointF(inCard) + QPointF(0.5, 0.5));
        EXPECT_TRUE(test::near(shown(inCard), expected, 3))
            << shown(inCard).name().toStdString() << " instead of " << expected.name().toStdString();
    }
    const QPoint centre = dialAt + QPoint(195, 195);
    EXPECT_FALSE(test::near(shown(centre), cardGround(QSizeF(card.size()), QPointF(centre)), 12)) << "no dial drawn";
}

}  // namespace
