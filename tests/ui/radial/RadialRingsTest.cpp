// The radial menu's rings built from the stores and services over the in-memory desktop: which
// rings the settings give, the user's ring, the front application's keys,
// the file-manager ring's states, the catalogue's items and the music ring with and without a player.

#include "RadialWorld.h"

#include "system/media/MediaService.h"
#include "ui/radial/RadialListing.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {
class RadialRings : public RadialWorld {};
}  // namespace

TEST_F(RadialRings, TheSettingsChooseTheRingsAndAnEmptyListGivesTheGeneralRing) {
    using K = RadialRingKind;
    struct Case {
        const char* name;
        Kinds setting;
        std::vector<QString> favorites;
        Kinds rings;
    };
    const Case cases[] = {
        // Nothing in front: no context ring.
        {"default", {K::context, K::general, K::apps, K::music, K::captures}, {}, {K::general, K::apps, K::music, K::captures}},
        {"empty", {}, {}, {K::general}},
        {"only an empty user's ring", {K::favorites}, {}, {K::general}},
        {"only unknown favourites", {K::favorites}, {"nada", "Clipboard"}, {K::general}},
        {"a kind twice", {K::captures, K::favorites, K::captures}, {"clipboard"}, {K::captures, K::favorites, K::captures}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings([&](AppSettings& s) {
            s.radialRings = c.setting;
            s.radialFavorites = c.favorites;
        });
        EXPECT_EQ(kinds(RadialRingBuilder::rings(radial(), std::nullopt)), c.rings);
    }
}

TEST_F(RadialRings, TheUsersRingKeepsEightKnownActionsUnderItsName) {
    std::vector<QString> twelve{"nada", "clipboard", "notes", "shelf", "timers", "search", "calendar",
                                "Clipboard", "record", "pomodoro", "newNote", "colorPicker", "captureRegion"};
    settings([&](AppSettings& s) {
        s.radialFavorites = twelve;
        s.radialFavoritesName = QString();
    });
    const auto ring = RadialRingBuilder::favoritesRing(radial(), std::nullopt);
    ASSERT_TRUE(ring);
    // Unknown ids go before the limit is applied.
    EXPECT_EQ(ids(ring->items), (std::vector<QString>{"clipboard", "notes", "shelf", "timers", "search", "calendar",
                                                      "record", "pomodoro"}));
    EXPECT_EQ(ring->title, "Meu anel");
    EXPECT_EQ(ring->centerLabel, "Meu anel");
    EXPECT_EQ(ring->centerDetail, "8 AÇÕES");
    EXPECT_EQ(ring->centerSymbol, "star.fill");

    settings([](AppSettings& s) {
        s.radialFavorites = {"notes", "calendar"};
        s.radialFavoritesName = QStringLiteral("Trabalho");
    });
    const auto two = RadialRingBuilder::favoritesRing(radial(), std::nullopt);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->title, "Trabalho");
    EXPECT_EQ(two->centerDetail, "2 AÇÕES");
    // Firing opens the module through the commands.
    EXPECT_TRUE(two->items[1].fire());
    EXPECT_EQ(commands.calls(), std::vector<QString>{"module calendar"});
}

TEST_F(RadialRings, TheGeneralAndCapturesRingsHaveTheirFixedItems) {
    const RadialRing general = RadialRingBuilder::generalRing(radial(), std::nullopt);
    EXPECT_EQ(ids(general.items),
              (std::vector<QString>{"clipboard", "capture", "newNote", "shelf", "convert", "music", "search", "zip"}));
    EXPECT_EQ(general.centerLabel, "Velto Deck");
    // Without a selection the file actions say why they are off.
    EXPECT_EQ(general.items[4].tooltip(), radial_texts::selectImages);
    EXPECT_EQ(general.items[7].tooltip(), radial_texts::selectFiles);
    EXPECT_FALSE(general.items[7].fire());

    const RadialRing captures = RadialRingBuilder::capturesRing(radial());
    EXPECT_EQ(ids(captures.items),
              (std::vector<QString>{"c.region", "c.window", "c.screen", "c.record", "c.color", "c.open"}));
    EXPECT_TRUE(captures.items[5].fire());
    EXPECT_EQ(commands.calls(), std::vector<QString>{"module captures"});
}

TEST_F(RadialRings, TheFrontApplicationsKeysMakeTheContextRingWithTheirCombinations) {
    EXPECT_FALSE(RadialRingBuilder::contextRing(radial(), std::nullopt)) << "nothing in front";
    const ProfileItem save(std::nullopt, QStringLiteral("Salvar"), QStringLiteral("square.and.arrow.down"),
                           ProfileAction::shortcut(Shortcut(QStringLiteral("s"), M::command)));
    const ProfileItem print(std::nullopt, QStringLiteral("Imprimir"), QStringLiteral("printer"),
                            ProfileAction::menu({QStringLiteral("Arquivo"), QStringLiteral("Imprimir")}));
    services->profiles().save(AppProfile(QStringLiteral("custom.org.gnome.TextEditor"), QStringLiteral("Editor de texto"),
                                         {QStringLiteral("org.gnome.TextEditor")},
                                         {ProfileSection(QStringLiteral("Arquivo"), {save, print})}, {},
                                         std::vector<QString>{save.id, print.id}, false));
    editorInFront();
    const auto ring = RadialRingBuilder::contextRing(radial(), std::nullopt);
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->kind, RadialRingKind::context);
    EXPECT_EQ(ring->title, "Editor de texto");
    EXPECT_EQ(ids(ring->items), (std::vector<QString>{"p:" + save.id, "p:" + print.id}));
    EXPECT_EQ(ring->items[0].hint, "Salvar  Ctrl+S");
    EXPECT_EQ(ring->items[1].hint, "Imprimir");
    EXPECT_FALSE(ring->logoOnly);
}

TEST_F(RadialRings, TheFileManagerRingTellsTheSelectionsStatesApart) {
    const FinderServices finder = radial().finder();
    struct Case {
        const char* name;
        std::optional<QList<QUrl>> selection;
        std::vector<QString> ids;
        std::optional<QString> detail;
        QString reason;  // of "Copiar caminho", empty when enabled
    };
    const Case cases[] = {
        {"not read yet", std::nullopt,
         {"f.copyPath", "convert", "f.zip", "f.share", "f.info", "f.newFolder", "f.quickLook", "f.notch"},
         std::nullopt, radial_texts::readingSelection},
        {"nothing selected", QList<QUrl>{},
         {"f.copyPath", "convert", "f.zip", "f.share", "f.info", "f.newFolder", "f.quickLook", "f.notch"},
         QStringLiteral("Nada selecionado"), radial_texts::selectFiles},
        {"one archive", files({"fotos.tar.gz"}),
         {"f.copyPath", "convert", "f.extract", "f.share", "f.info", "f.more", "f.quickLook", "f.notch"},
         QStringLiteral("fotos.tar.gz"), {}},
        {"one text file", files({"notas.txt"}),
         {"f.copyPath", "convert", "f.zip", "f.share", "f.info", "f.more", "f.quickLook", "f.notch"},
         QStringLiteral("notas.txt"), {}},
        {"a PDF and a picture", files({"a.pdf", "b.png"}),
         {"f.copyPath", "convert", "f.zip", "f.share", "f.info", "f.more", "f.quickLook", "f.notch"},
         QStringLiteral("2 selecionados"), {}},
        {"two PDFs", files({"a.pdf", "Relatório.PDF"}),
         {"f.copyPath", "pdf.compress", "pdf.convert", "pdf.merge", "f.share", "f.info", "f.quickLook", "f.more"},
         QStringLiteral("2 selecionados"), {}},
        {"a video", files({"filme.mp4"}),
         {"f.copyPath", "vid.convert", "f.zip", "f.share", "f.info", "f.quickLook", "f.notch", "f.more"},
         QStringLiteral("filme.mp4"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RadialRing ring = RadialRingBuilder::finderRing(finder, c.selection, std::nullopt);
        EXPECT_EQ(ids(ring.items), c.ids);
        EXPECT_EQ(ring.centerDetail, c.detail);
        EXPECT_EQ(ring.items[0].isEnabled, c.reason.isEmpty());
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(ring.items[0].disabledReason, c.reason);
            // "Nova pasta" needs no file.
            EXPECT_TRUE(ring.items[5].isEnabled);
        }
    }
}

TEST_F(RadialRings, TheFileManagerRingsShelfAndPathItemsActOnTheSelection) {
    const QList<QUrl> two = files({"a.txt", "b.txt"});
    // Kept while the ring's items run: they point into it.
    const RadialServices held = radial();
    const RadialRing ring = RadialRingBuilder::finderRing(held.finder(), two, std::nullopt);
    // Keys are written the way this desktop writes them.
    EXPECT_EQ(ring.items[4].hint, "Informações  Ctrl+I");
    EXPECT_EQ(RadialRingBuilder::finderRing(radial().finder(), QList<QUrl>{}, std::nullopt).items[5].hint,
              "Nova pasta  Ctrl+Shift+N");
    EXPECT_EQ(ring.items[6].hint, "Visualização rápida  Espaço");
    ASSERT_TRUE(ring.items[0].fire());
    EXPECT_EQ(platform.pasteboard->text(), "/casa/a.txt\n/casa/b.txt");
    ASSERT_TRUE(services->activity().feedback());
    EXPECT_EQ(services->activity().feedback()->title, "2 caminhos copiados");
    ASSERT_TRUE(ring.items[7].fire());
    EXPECT_EQ(services->activity().feedback()->title, "2 itens na Mesa");
    EXPECT_EQ(services->shelf().items().size(), 2u);
    // Notices only: nothing enters the history.
    EXPECT_TRUE(services->activity().history().isEmpty());
}

TEST_F(RadialRings, CatalogueItemsReadTheirStateAndUnknownIdsGiveNothing) {
    EXPECT_FALSE(item("Clipboard"));
    EXPECT_FALSE(item(""));
    EXPECT_EQ(RadialCatalog::entries().size(), 27u);

    const auto capture = item("captureGroup");
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->id, "capture");
    EXPECT_EQ(capture->title, "Captura");
    EXPECT_EQ(ids(capture->children),
              (std::vector<QString>{"capture.region", "capture.window", "capture.screen", "capture.record"}));

    // One keyboard layout: five children all the same, the layout's disabled.
    const auto group = item("systemGroup");
    ASSERT_TRUE(group);
    EXPECT_EQ(ids(group->children),
              (std::vector<QString>{"darkMode", "dockAutoHide", "desktopIcons", "inputSource", "hideOthers"}));
    EXPECT_EQ(group->children[3].tooltip(), "Só há um idioma de teclado ativo");

    // No player: the music item opens one.
    const auto music = item("musicGroup");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->id, "music");
    EXPECT_TRUE(music->children.empty());
    EXPECT_EQ(music->hint, "Abrir player");
}

TEST_F(RadialRings, CopyingThePreviousClipNeedsTwoAndTakesTheOlder) {
    EXPECT_EQ(item("copyLast")->tooltip(), "Nada no histórico ainda");
    services->clipboard().add(text("antigo"));
    EXPECT_FALSE(item("copyLast")->isEnabled);
    clock.advance(1);
    services->clipboard().add(text("novo"));
    const auto copy = item("copyLast");
    ASSERT_TRUE(copy && copy->isEnabled);
    EXPECT_TRUE(copy->fire());
    EXPECT_EQ(platform.pasteboard->text(), "antigo");
}

TEST_F(RadialRings, WithoutAPlayerTheMusicRingSaysWhatToOpen) {
    services->audio().start();
    platform.audio->changeOutput(0.999f, false);
    ASSERT_FLOAT_EQ(services->audio().volume(), 0.999f);
    const RadialRing ring = RadialRingBuilder::musicRing(radial());
    EXPECT_EQ(ids(ring.items), (std::vector<QString>{"m.open", "m.empty1", "m.volume", "m.next", "m.play", "m.prev",
                                                     "m.time", "m.empty7"}));
    EXPECT_EQ(ring.style, RadialRing::Style::music);
    ASSERT_TRUE(ring.media);
    EXPECT_FALSE(ring.media->hasPlayer);
    for (int i : {3, 4, 5, 6}) EXPECT_EQ(ring.items[size_t(i)].tooltip(), radial_texts::noPlayer) << i;
    EXPECT_TRUE(ring.items[1].isPlaceholder && ring.items[7].isPlaceholder);
    EXPECT_EQ(ring.centerLabel, "Nada tocando");
    EXPECT_EQ(ring.centerDetail, "Player de música ou Spotify");
    EXPECT_EQ(ring.items[2].hint, "Volume 99%");
    EXPECT_TRUE(ring.items[2].keepsOpen && ring.items[2].children[1].keepsOpen);
    EXPECT_FALSE(ring.items[0].keepsOpen);
}

TEST_F(RadialRings, WithAPlayerTheMusicRingSeeksFromThePositionReadAtBuild) {
    const Player player{"org.mpris.MediaPlayer2.vlc", "VLC"};
    services->media().start();
    platform.players->running = {player};
    PlayerInfo info;
    info.strings[PlayerInfo::state] = "Paused";
    info.strings[PlayerInfo::title] = "Canção";
    info.strings[PlayerInfo::artist] = "Artista";
    info.numbers[PlayerInfo::totalTime] = 200000;
    info.numbers[PlayerInfo::position] = 10;
    platform.players->notify(player, info);
    ASSERT_TRUE(services->media().player());

    const RadialRing ring = RadialRingBuilder::musicRing(radial());
    EXPECT_EQ(ring.items[0].title, "Abrir VLC");
    EXPECT_EQ(ring.items[4].title, "Tocar");
    EXPECT_EQ(ring.centerLabel, "Canção");
    EXPECT_EQ(ring.centerDetail, "Artista");
    const RadialItem& time = ring.items[6];
    ASSERT_TRUE(time.isEnabled);
    ASSERT_EQ(ids(time.children), (std::vector<QString>{"m.back", "m.fwd"}));
    // At 10 s, 15 s back is the start.
    EXPECT_TRUE(time.children[0].fire());
    ASSERT_FALSE(platform.players->requests.empty());
    EXPECT_EQ(platform.players->requests.back().seconds, 0);
    EXPECT_TRUE(time.children[1].fire());
    EXPECT_EQ(platform.players->requests.back().seconds, 25);

    // A player that reports no position cannot seek.
    PlayerInfo other;
    other.strings[PlayerInfo::state] = "Paused";
    other.strings[PlayerInfo::title] = "Outra";
    platform.players->notify(player, other);
    EXPECT_EQ(RadialRingBuilder::musicRing(radial()).items[6].tooltip(), "Este player não informa o tempo");
}
