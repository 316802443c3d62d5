// The Clipboard module's rules without drawing: width, cards, fade, notices, card texts.

#include "ui/modules/clipboard/ClipboardListing.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(ClipboardListing, ContentWidthCardsAndFade) {
    EXPECT_EQ(clipboardContentWidth(0), 560);
    EXPECT_EQ(clipboardContentWidth(3), 560);
    EXPECT_EQ(clipboardContentWidth(5), 782);
    struct Case {
        double width;
        int cards;
        int cardWidth;
        bool fades;
    };
    for (const Case c : std::vector<Case>{{700, 2, 260, false},
                                          {500, 3, 161, false},
                                          {500, 4, 150, true},
                                          {100, 1, 150, true},
                                          {0, 3, 150, true},
                                          {624, 4, 150, false},
                                          {560, 0, 150, false}}) {
        EXPECT_EQ(clipCardWidth(c.width, c.cards), c.cardWidth) << c.width << " / " << c.cards;
        EXPECT_EQ(clipStripFades(c.width, c.cards), c.fades) << c.width << " / " << c.cards;
    }
}

TEST(ClipboardListing, NoticeForEachState) {
    using namespace clipboard_texts;
    EXPECT_EQ(clipboardNotice(false, false, 3, 3), (ClipboardNotice{symbol, disabledTitle, disabledMessage, openSettings}));
    EXPECT_EQ(clipboardNotice(true, false, 0, 0), (ClipboardNotice{symbol, nothingCopied, emptyMessage, std::nullopt}));
    EXPECT_EQ(clipboardNotice(true, true, 0, 0)->message, "O monitoramento está pausado.");
    EXPECT_EQ(clipboardNotice(true, false, 4, 0)->title, "Nada encontrado");
    EXPECT_FALSE(clipboardNotice(true, true, 4, 1));
}

TEST(ClipboardListing, FilterOptionsAndCollectionsLabel) {
    const auto options = clipFilterOptions();
    ASSERT_EQ(options.size(), 7u);
    EXPECT_EQ(options[0].title, "Tudo");
    EXPECT_FALSE(options[0].symbol);
    EXPECT_EQ(options[3].value, ClipFilter::of(ClipKind::color));
    EXPECT_EQ(options[3].symbol, "paintpalette");
    EXPECT_EQ(options[6].value, ClipFilter::favorites());
    EXPECT_EQ(options[6].symbol, "star.fill");
    EXPECT_NE(ClipFilter::of(ClipKind::text), ClipFilter::everything());

    const QList<ClipCollection> collections{ClipCollection::make("Projeto X", {}), ClipCollection::make("Casa", {})};
    EXPECT_EQ(collectionsLabel(collections, collections[1].id), "Casa");
    EXPECT_EQ(collectionsLabel(collections, QUuid::createUuid()), "Coleções");
    EXPECT_EQ(collectionsLabel(collections, std::nullopt), "Coleções");
    EXPECT_FALSE(collectionExists(collections, QUuid::createUuid()));
    EXPECT_EQ(clipboard_texts::deleteCollection("Casa"), "Excluir “Casa”");
}

TEST(ClipCardTexts, HelpCaptionsBadgesAndLinks) {
    const auto item = [](ClipKind kind, std::optional<QString> text, std::optional<QList<QUrl>> files = std::nullopt) {
        return ClipItem::make(kind, std::move(text), std::nullopt, std::nullopt, std::move(files), std::nullopt,
                              std::nullopt, "s", {});
    };
    const QString thousand(1000, QChar('x'));
    EXPECT_EQ(clip_card::help(item(ClipKind::text, thousand)).size(), 400);
    QList<QUrl> five;
    for (int i = 1; i <= 5; ++i) five << QUrl::fromLocalFile(QStringLiteral("/d/f%1.txt").arg(i));
    EXPECT_EQ(clip_card::help(item(ClipKind::files, std::nullopt, five)), "/d/f1.txt\n/d/f2.txt\n/d/f3.txt\n/d/f4.txt\n/d/f5.txt");
    EXPECT_EQ(clip_card::filesCaption(item(ClipKind::files, std::nullopt, five)), "5 arquivos");
    EXPECT_EQ(clip_card::filesCaption(item(ClipKind::files, std::nullopt, QList<QUrl>{five[0]})), "f1.txt");
    EXPECT_EQ(clip_card::filesCaption(item(ClipKind::files, std::nullopt)), "0 arquivos");
    EXPECT_EQ(clip_card::help(item(ClipKind::files, std::nullopt)), "");
    EXPECT_EQ(clip_card::footerName(item(ClipKind::image, std::nullopt)), "Imagens");

    ClipItem picture = item(ClipKind::image, std::nullopt);
    EXPECT_FALSE(clip_card::imageBadge(picture));
    picture.imageWidth = 1920;
    picture.imageHeight = 1080;
    EXPECT_EQ(clip_card::imageBadge(picture), "1920×1080");

    EXPECT_EQ(clip_card::linkHost("https://Exemplo.com.br/a?b"), "exemplo.com.br");
    EXPECT_EQ(clip_card::linkHost("não é endereço"), "");
    EXPECT_EQ(clip_card::openableLink(item(ClipKind::link, "https://a.b/c")), QUrl("https://a.b/c"));
    EXPECT_FALSE(clip_card::openableLink(item(ClipKind::link, "javascript:alert(1)")));
    EXPECT_FALSE(clip_card::openableLink(item(ClipKind::text, "https://a.b/c")));
}
