// The radial pane: the preview follows the settings and the ring chosen, the ring picker lists the
// stored scroll order, and the user's ring fills from the suggestion and the catalogue.

#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/settings/RadialSettingsPane.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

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

}  // namespace
