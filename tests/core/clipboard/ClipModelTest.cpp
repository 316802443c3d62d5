// The clipboard's plain values: the text classifier, colour codes, the search text and the JSON
// form of entries and collections.

#include "core/clipboard/ClipCollection.h"
#include "core/clipboard/ClipItem.h"
#include "core/clipboard/ClipboardClassifier.h"
#include "core/clipboard/ClipboardDefaults.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;
namespace CC = ClipboardClassifier;

TEST(ClipboardClassifier, KindOfCopiedText) {
    struct Case {
        const char* text;
        ClipKind kind;
    };
    const std::vector<Case> cases = {
        {"#FFF", ClipKind::color},
        {"  #FFF  \n", ClipKind::color},
        {"#ffffff80", ClipKind::color},
        {"decade", ClipKind::color},
        {"facade", ClipKind::color},
        {"123456", ClipKind::color},
        {"#12345", ClipKind::text},
        {"#1234", ClipKind::text},
        {"FFF", ClipKind::text},
        {"ffffff80", ClipKind::text},
        {"0xFFFF", ClipKind::text},
        {"0xFFFFFF", ClipKind::text},
        {"##FFF", ClipKind::text},
        {"https://exemplo.com/a", ClipKind::link},
        {"HTTPS://x.y/a", ClipKind::link},
        {"Http://x.y", ClipKind::link},
        {"  https://x.y/página \n", ClipKind::link},
        {"https://a b", ClipKind::text},
        {"https://x.y/a b", ClipKind::text},
        {"https:", ClipKind::text},
        {"http://", ClipKind::text},
        {"mailto:a@b.com", ClipKind::text},
        {"ftp://x.y/a", ClipKind::text},
        {"exemplo.com", ClipKind::text},
        {"https://x.y/a\tb", ClipKind::link},
        {"olá, mundo", ClipKind::text},
        {"", ClipKind::text},
    };
    for (const auto& c : cases) EXPECT_EQ(CC::kind(QString::fromUtf8(c.text)), c.kind) << c.text;
}

TEST(ClipboardClassifier, HexColourComponents) {
    const auto near = [](const CC::Rgba& a, const CC::Rgba& b) {
        return std::abs(a.r - b.r) < 1e-9 && std::abs(a.g - b.g) < 1e-9 && std::abs(a.b - b.b) < 1e-9 &&
               std::abs(a.a - b.a) < 1e-9;
    };
    EXPECT_TRUE(near(*CC::hexColor("  #FFF \n"), {1, 1, 1, 1}));
    EXPECT_TRUE(near(*CC::hexColor("#ffffff80"), {1, 1, 1, 128 / 255.0}));
    EXPECT_TRUE(near(*CC::hexColor("#FF000080"), {1, 0, 0, 128 / 255.0}));
    EXPECT_TRUE(near(*CC::hexColor("ff0000"), {1, 0, 0, 1}));
    EXPECT_TRUE(near(*CC::hexColor("#a1B"), {0xaa / 255.0, 0x11 / 255.0, 0xbb / 255.0, 1}));
    EXPECT_TRUE(near(*CC::hexColor("decade"), {0xde / 255.0, 0xca / 255.0, 0xde / 255.0, 1}));
    for (const char* none : {"#12345", "#1234", "FFF", "ffffff80", "0xFFFFFF", "##FFF", "#GGGGGG", "#", "", "１２３４５６"})
        EXPECT_FALSE(CC::hexColor(QString::fromUtf8(none))) << none;
}

TEST(ClipItem, SearchableTextJoinsTextFilesAndSource) {
    ClipItem files = ClipItem::make(ClipKind::files, std::nullopt, std::nullopt, std::nullopt,
                                    QList<QUrl>{QUrl::fromLocalFile("/docs/a.pdf"), QUrl::fromLocalFile("/docs/b.png")},
                                    QStringLiteral("Finder"), std::nullopt, "f:/docs/a.pdf|/docs/b.png", {});
    EXPECT_EQ(files.searchableText(), "a.pdf b.png Finder");
    ClipItem text = ClipItem::make(ClipKind::text, QStringLiteral("  olá  "), std::nullopt, std::nullopt,
                                   std::nullopt, std::nullopt, std::nullopt, "t:x", {});
    EXPECT_EQ(text.searchableText(), "  olá  ");
    ClipItem folder = ClipItem::make(ClipKind::files, std::nullopt, std::nullopt, std::nullopt,
                                     QList<QUrl>{QUrl::fromLocalFile("/docs/Projeto/")}, std::nullopt, std::nullopt,
                                     "f:", {});
    EXPECT_EQ(folder.searchableText(), "Projeto");
    ClipItem image = ClipItem::make(ClipKind::image, std::nullopt, QStringLiteral("A.png"), std::pair{10, 20},
                                    std::nullopt, std::nullopt, std::nullopt, "i:x", {});
    EXPECT_EQ(image.searchableText(), "");
    EXPECT_EQ(image.imageWidth, 10);
    EXPECT_EQ(image.imageHeight, 20);
    EXPECT_FALSE(image.isKept());
}

TEST(ClipItem, JsonRoundTripAndRequiredKeys) {
    ClipItem item = ClipItem::make(ClipKind::files, std::nullopt, std::nullopt, std::nullopt,
                                   QList<QUrl>{QUrl::fromLocalFile("/tmp/relatório final.pdf")},
                                   QStringLiteral("Arquivos"), QStringLiteral("org.gnome.Nautilus"),
                                   "f:/tmp/relatório final.pdf", QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
    item.isPinned = true;
    item.collectionIDs = {QUuid::createUuid()};
    const Json j = json::encode(item);
    EXPECT_EQ(j.at("fileURLs").at(0), "file:///tmp/relat%C3%B3rio%20final.pdf");
    EXPECT_FALSE(j.contains("text"));
    EXPECT_FALSE(j.contains("imageWidth"));
    EXPECT_EQ(j.at("id").get<std::string>().size(), 36u);
    EXPECT_EQ(json::decode<ClipItem>(j), item);

    // Each required key missing, and a kind that is not one of the five, cannot be read.
    for (const char* key : {"id", "kind", "date", "isPinned", "isFavorite", "collectionIDs", "signature"}) {
        Json without = j;
        without.erase(key);
        EXPECT_THROW(json::decode<ClipItem>(without), json::CodingError) << key;
    }
    Json otherKind = j;
    otherKind["kind"] = "audio";
    EXPECT_THROW(json::decode<ClipItem>(otherKind), json::CodingError);

    // Optional keys may be missing or null; unknown keys are ignored.
    Json lean = j;
    lean.erase("fileURLs");
    lean["text"] = nullptr;
    lean["somethingNew"] = 1;
    const ClipItem read = json::decode<ClipItem>(lean);
    EXPECT_FALSE(read.fileURLs);
    EXPECT_FALSE(read.text);
}

TEST(ClipCollection, JsonNeedsAllThreeKeys) {
    const ClipCollection c = ClipCollection::make(QStringLiteral("Projeto X"), QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC));
    EXPECT_EQ(json::decode<ClipCollection>(json::encode(c)), c);
    for (const char* key : {"id", "name", "created"}) {
        Json without = json::encode(c);
        without.erase(key);
        EXPECT_THROW(json::decode<ClipCollection>(without), json::CodingError) << key;
    }
}

TEST(ClipboardDefaults, IgnoredTypesIncludeThePasswordManagerHint) {
    EXPECT_TRUE(ClipboardDefaults::ignoredPasteboardTypes().contains("org.nspasteboard.ConcealedType"));
    EXPECT_TRUE(ClipboardDefaults::ignoredPasteboardTypes().contains("x-kde-passwordManagerHint"));
    EXPECT_EQ(ClipboardDefaults::ignoredBundleIDs().front(), "com.apple.keychainaccess");
    EXPECT_EQ(clipKind::title(ClipKind::image), "Imagens");
    EXPECT_EQ(clipKind::symbol(ClipKind::color), "paintpalette");
}
