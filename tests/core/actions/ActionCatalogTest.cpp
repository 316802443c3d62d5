#include "core/actions/ActionCatalog.h"
#include "core/actions/DropAction.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// The standard actions with a perform that only reports what it was given.
class RecordingAction final : public DropAction {
public:
    using DropAction::DropAction;
    void perform(const std::vector<DroppedItem>& items, Completion done) override {
        done(ActionOutcome{QString::number(items.size()), symbol(), FeedbackStyle::info, false});
    }
};

ActionCatalog standardCatalog() {
    ActionCatalog catalog;
    for (auto kind : {DropAction::Kind::open, DropAction::Kind::reveal, DropAction::Kind::copyPath, DropAction::Kind::copyContent})
        catalog.registerAction(std::make_shared<RecordingAction>(kind));
    return catalog;
}

QStringList ids(const std::vector<std::shared_ptr<NotchAction>>& actions) {
    QStringList list;
    for (const auto& a : actions) list << a->id();
    return list;
}

const DroppedItem fileA = DroppedItem::file(QUrl::fromLocalFile("/home/ana/Relatório final.pdf"));
const DroppedItem fileB = DroppedItem::file(QUrl::fromLocalFile("/home/ana/fotos"));
const DroppedItem aLink = DroppedItem::link(QUrl("https://example.com/a?b=c"));
const DroppedItem otherLink = DroppedItem::link(QUrl("https://example.org/"));
const DroppedItem text = DroppedItem::text(QStringLiteral("olá"));

}  // namespace

TEST(ActionCatalog, OffersTheActionsThatApplyToTheWholeDropInRegistrationOrder) {
    const auto catalog = standardCatalog();
    EXPECT_EQ(ids(catalog.actions()), (QStringList{"files.open", "files.reveal", "files.copyPath", "content.copy"}));

    struct Case {
        const char* what;
        std::vector<DroppedItem> items;
        QStringList expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"one file", {fileA}, {"files.open", "files.reveal", "files.copyPath"}},
        {"one link", {aLink}, {"files.open", "content.copy"}},
        {"one text", {text}, {"content.copy"}},
        {"two files", {fileA, fileB}, {"files.reveal", "files.copyPath"}},
        {"two links", {aLink, otherLink}, {"content.copy"}},
        {"a aLink and a text", {aLink, text}, {"content.copy"}},
        {"a file and a text", {fileA, text}, {}},
        {"a file and a aLink", {fileA, aLink}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(catalog.actions(c.items)), c.expected) << c.what;

    // An empty list is refused by the catalogue although three actions would accept it.
    int acceptEmpty = 0;
    for (const auto& a : catalog.actions()) acceptEmpty += a->isAvailable({}) ? 1 : 0;
    EXPECT_EQ(acceptEmpty, 3);
}

TEST(ActionCatalog, StandardActionsCarryTheirTitlesAndSymbols) {
    const auto catalog = standardCatalog();
    QStringList titles, symbols;
    for (const auto& a : catalog.actions()) {
        titles << a->title();
        symbols << a->symbol();
    }
    EXPECT_EQ(titles, (QStringList{"Abrir", "Mostrar no gerenciador de arquivos", "Copiar caminho", "Copiar"}));
    EXPECT_EQ(symbols, (QStringList{"arrow.up.forward.app", "folder", "doc.on.clipboard", "doc.on.doc"}));
}

TEST(ActionCatalogDeathTest, RegisteringAnIdTwiceStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ActionCatalog catalog;
            catalog.registerAction(std::make_shared<RecordingAction>(DropAction::Kind::open));
            catalog.registerAction(std::make_shared<RecordingAction>(DropAction::Kind::open));
        },
        "files.open");
}

TEST(DroppedItem, IdentityAndEquality) {
    EXPECT_EQ(fileA.id(), QStringLiteral("file:/home/ana/Relatório final.pdf"));
    EXPECT_EQ(aLink.id(), QStringLiteral("link:https://example.com/a?b=c"));
    EXPECT_TRUE(text.id().startsWith("text:"));
    bool isNumber = false;
    text.id().mid(5).toLongLong(&isNumber);
    EXPECT_TRUE(isNumber) << text.id().toStdString();

    const QUrl sameUrl("https://example.com/x");
    const auto asFile = DroppedItem::file(sameUrl), asLink = DroppedItem::link(sameUrl);
    EXPECT_NE(asFile, asLink);
    EXPECT_NE(asFile.id(), asLink.id());
    EXPECT_NE(qHash(asFile), qHash(asLink));

    const auto again = DroppedItem::file(QUrl::fromLocalFile("/home/ana/Relatório final.pdf"));
    EXPECT_EQ(again, fileA);
    EXPECT_EQ(again.id(), fileA.id());
    EXPECT_EQ(qHash(again), qHash(fileA));
    EXPECT_EQ(DroppedItem::text("olá").id(), text.id());
    EXPECT_NE(DroppedItem::text("olá!").id(), text.id());

    EXPECT_EQ(fileA.fileURL(), QUrl::fromLocalFile("/home/ana/Relatório final.pdf"));
    EXPECT_EQ(aLink.fileURL(), std::nullopt);
    EXPECT_EQ(text.fileURL(), std::nullopt);
}
