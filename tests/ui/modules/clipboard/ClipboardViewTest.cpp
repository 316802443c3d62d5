// The Clipboard module's view and cards over an in-memory history: the header, the notices, the
// strip, copying back, the collections menu and prompt, and each card's menu and preview.

#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/settings/SettingsStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryAppCatalog.h"
#include "platform/memory/MemoryPasteboard.h"
#include "platform/memory/MemoryWindowList.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/RecordingCommands.h"
#include "support/TestEnvironment.h"
#include "system/clipboard/ClipboardMonitor.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/modules/clipboard/ClipCard.h"
#include "ui/modules/clipboard/ClipboardModule.h"
#include "ui/modules/clipboard/ClipboardView.h"
#include "ui/modules/clipboard/NewCollectionPrompt.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QStringList titles(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return out;
}

QAction* action(QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions())
        if (a->text() == title) return a;
    return nullptr;
}

struct ClipboardViewTest : ::testing::Test {
    test::ScratchDir dir;
    ManualClock clock;
    SettingsStore settings{dir.file("settings.json"), 0.3, clock};
    ActivityCenter activity{std::nullopt, 7, clock};
    ClipboardStore store{dir.file("Clipboard"), std::nullopt, clock};
    MemoryPasteboard pasteboard;
    MemoryWindowList windows;
    MemoryAppCatalog apps;
    MemoryWorkspace workspace;
    test::RecordingCommands commands;
    ClipboardMonitor monitor{store, [this] { return settings.settings(); }, pasteboard, windows, apps, clock};
    std::unique_ptr<ClipboardView> view;

    void open(int width = 800) {
        view = std::make_unique<ClipboardView>(store, monitor, settings, activity, workspace, clock, commands,
                                               kit::NotchPalette::dark());
        view->resize(width, 140);
        view->show();
        QApplication::processEvents();
    }
    void add(ClipKind kind, const QString& text, const QString& app = {}) {
        store.add(ClipItem::make(kind, text, std::nullopt, std::nullopt, std::nullopt,
                                 app.isEmpty() ? std::nullopt : std::optional<QString>(app), std::nullopt, "t:" + text,
                                 clock.now()));
    }
    QStringList shown() const {
        QStringList out;
        for (ClipCard* c : view->cards()) out << c->item().text.value_or("·");
        return out;
    }
};

}  // namespace

TEST_F(ClipboardViewTest, NoticesAndTheModuleWidth) {
    ClipboardModule module(store, monitor, settings, activity, workspace, clock);
    EXPECT_EQ(module.id(), "clipboard");
    EXPECT_EQ(module.symbol(), "doc.on.clipboard");
    EXPECT_EQ(module.contentWidth(), 560);
    open();
    EXPECT_EQ(view->notice()->title, "Nada copiado ainda");
    EXPECT_TRUE(view->cards().isEmpty());

    settings.update([](AppSettings& s) { s.clipboardPaused = true; });
    EXPECT_EQ(view->notice()->message, "O monitoramento está pausado.");
    EXPECT_EQ(view->pauseButton()->symbol(), "play.fill");
    EXPECT_EQ(view->pauseButton()->toolTip(), "Retomar monitoramento");
    view->pauseButton()->click();
    EXPECT_FALSE(settings.settings().clipboardPaused);
    EXPECT_EQ(view->pauseButton()->symbol(), "pause.fill");
    EXPECT_EQ(view->pauseButton()->toolTip(), "Pausar monitoramento");

    for (int i = 0; i < 5; ++i) add(ClipKind::text, QString::number(i));
    EXPECT_EQ(module.contentWidth(), 782);
    EXPECT_FALSE(view->notice());
    view->setQuery("nada disso");
    EXPECT_EQ(view->notice()->title, "Nada encontrado");

    settings.update([](AppSettings& s) { s.clipboardEnabled = false; });
    EXPECT_EQ(view->notice()->title, "Histórico desativado");
    ASSERT_TRUE(view->message() && view->message()->actionButton());
    view->message()->actionButton()->click();
    EXPECT_EQ(commands.calls(), std::vector<QString>{"settings privacy"});
}

TEST_F(ClipboardViewTest, SearchFiltersAndCollections) {
    add(ClipKind::text, "nota de compras", "Editor");
    add(ClipKind::link, "https://exemplo.com");
    add(ClipKind::color, "#ff0000");
    add(ClipKind::text, "outra nota");
    store.togglePin(store.items().back().id);  // "nota de compras"
    open();
    EXPECT_EQ(shown(), (QStringList{"nota de compras", "outra nota", "#ff0000", "https://exemplo.com"}));

    QTest::keyClicks(view->searchField()->editor(), "NOTA");
    EXPECT_EQ(shown(), (QStringList{"nota de compras", "outra nota"}));
    view->setQuery("editor");
    EXPECT_EQ(view->searchField()->editor()->text(), "editor");
    EXPECT_EQ(shown(), QStringList{"nota de compras"});
    view->setQuery("");
    view->setFilter(ClipFilter::of(ClipKind::link));
    EXPECT_EQ(shown(), QStringList{"https://exemplo.com"});

    // Favourites of the chosen collection only.
    const ClipCollection work = *store.createCollection("Trabalho");
    const QUuid color = store.items()[1].id, text = store.items()[0].id;
    store.toggle(color, work.id);
    store.toggle(text, work.id);
    store.toggleFavorite(color);
    view->selectCollection(work.id);
    view->setFilter(ClipFilter::favorites());
    EXPECT_EQ(shown(), QStringList{"#ff0000"});
    EXPECT_EQ(view->collectionsButtonLabel(), "Trabalho");

    std::unique_ptr<QMenu> menu(view->makeCollectionMenu());
    EXPECT_EQ(titles(menu.get()),
              (QStringList{"Todo o histórico", "—", "Trabalho", "—", "Nova coleção…", "Excluir “Trabalho”"}));
    EXPECT_TRUE(action(menu.get(), "Trabalho")->isChecked());
    action(menu.get(), "Excluir “Trabalho”")->trigger();
    EXPECT_FALSE(view->collection());
    EXPECT_TRUE(store.collections().isEmpty());
    EXPECT_EQ(view->collectionsButtonLabel(), "Coleções");
    EXPECT_EQ(store.items().size(), 4);

    // A collection that is gone leaves the label and filters out everything.
    view->setFilter(ClipFilter::everything());
    view->selectCollection(QUuid::createUuid());
    EXPECT_EQ(view->notice()->title, "Nada encontrado");
    menu.reset(view->makeCollectionMenu());
    EXPECT_EQ(titles(menu.get()), (QStringList{"Todo o histórico", "—", "Nova coleção…"}));
}

TEST_F(ClipboardViewTest, NewCollectionPromptCreatesAndSelects) {
    add(ClipKind::text, "a");
    open();
    const auto answer = [](const QString& name, bool create) {
        QTimer::singleShot(0, [name, create] {
            auto* prompt = qobject_cast<NewCollectionPrompt*>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->field()->placeholderText(), "Nome da coleção");
            EXPECT_EQ(prompt->createButton()->text(), "Criar");
            prompt->field()->setText(name);
            (create ? prompt->createButton() : prompt->cancelButton())->click();
        });
    };
    answer("  Projeto  ", true);
    view->promptNewCollection();
    ASSERT_EQ(store.collections().size(), 1);
    EXPECT_EQ(store.collections().front().name, "Projeto");
    EXPECT_EQ(view->collection(), store.collections().front().id);
    EXPECT_EQ(view->notice()->title, "Nada encontrado");
    // The panel was held open under the prompt and let go after.
    EXPECT_EQ(commands.calls(), (std::vector<QString>{"hold", "release"}));

    answer("   ", true);
    view->promptNewCollection();
    answer("Outra", false);
    view->promptNewCollection();
    EXPECT_EQ(store.collections().size(), 1);
}

TEST_F(ClipboardViewTest, ClickCopiesBackWithAToastAndTheStripSizesItsCards) {
    add(ClipKind::text, "um");
    add(ClipKind::text, "dois");
    open(700);
    ASSERT_EQ(view->cards().size(), 2);
    EXPECT_EQ(view->cards()[0]->width(), 260);
    EXPECT_FALSE(view->strip()->isEdgeFaded());
    clock.advance(5);
    view->cards()[1]->click();
    EXPECT_EQ(pasteboard.text(), "um");
    EXPECT_EQ(shown(), (QStringList{"um", "dois"}));
    ASSERT_TRUE(activity.feedback());
    EXPECT_EQ(activity.feedback()->title, "Copiado");
    EXPECT_EQ(activity.feedback()->symbol, "doc.on.clipboard.fill");
    EXPECT_TRUE(activity.history().isEmpty());

    for (int i = 0; i < 4; ++i) add(ClipKind::text, QStringLiteral("mais %1").arg(i));
    view->resize(500, 140);
    QApplication::processEvents();
    EXPECT_EQ(view->cards()[0]->width(), 150);
    EXPECT_TRUE(view->strip()->isEdgeFaded());
}

TEST_F(ClipboardViewTest, CardMenusByKind) {
    const QString picture = *store.storeImage(QByteArray("não é png"));
    store.add(ClipItem::make(ClipKind::image, std::nullopt, picture, std::pair{1920, 1080}, std::nullopt, std::nullopt,
                             std::nullopt, "i:x", clock.now()));
    store.add(ClipItem::make(ClipKind::files, std::nullopt, std::nullopt, std::nullopt,
                             QList<QUrl>{QUrl::fromLocalFile("/d/a.pdf")}, std::nullopt, std::nullopt, "f:/d/a.pdf",
                             clock.now()));
    add(ClipKind::link, "https://exemplo.com/x");
    add(ClipKind::link, "https://a b");
    add(ClipKind::text, QString(1000, QChar('t')));
    open(1400);
    const QList<ClipCard*> cards = view->cards();
    ASSERT_EQ(cards.size(), 5);
    ClipCard& text = *cards[0];
    ClipCard& badLink = *cards[1];
    ClipCard& link = *cards[2];
    ClipCard& files = *cards[3];
    ClipCard& image = *cards[4];
    EXPECT_EQ(text.toolTip().size(), 400);

    std::unique_ptr<QMenu> menu(text.makeMenu());
    EXPECT_EQ(titles(menu.get()), (QStringList{"Fixar", "Favoritar", "—", "Remover"}));
    menu.reset(link.makeMenu());
    EXPECT_EQ(titles(menu.get()), (QStringList{"Fixar", "Favoritar", "Abrir link", "—", "Remover"}));
    action(menu.get(), "Abrir link")->trigger();
    EXPECT_EQ(workspace.opened, std::vector<QUrl>{QUrl("https://exemplo.com/x")});
    menu.reset(badLink.makeMenu());
    EXPECT_FALSE(action(menu.get(), "Abrir link"));
    menu.reset(files.makeMenu());
    action(menu.get(), "Mostrar no gerenciador de arquivos")->trigger();
    EXPECT_EQ(workspace.revealed.size(), 1u);

    // Pin and favourite go through the store once the menu has closed.
    menu.reset(text.makeMenu());
    action(menu.get(), "Fixar")->trigger();
    action(menu.get(), "Favoritar")->trigger();
    QApplication::processEvents();
    const ClipItem pinned = *store.item(text.item().id);
    EXPECT_TRUE(pinned.isPinned && pinned.isFavorite);
    menu.reset(view->cards()[0]->makeMenu());
    EXPECT_EQ(titles(menu.get()).mid(0, 2), (QStringList{"Desafixar", "Remover dos favoritos"}));

    // With collections, a submenu marks the ones that hold the entry.
    const ClipCollection a = *store.createCollection("A");
    store.createCollection("B");
    store.toggle(pinned.id, a.id);
    menu.reset(view->cards()[0]->makeMenu());
    QAction* sub = action(menu.get(), "Coleções");
    ASSERT_TRUE(sub && sub->menu());
    EXPECT_EQ(titles(sub->menu()), (QStringList{"A", "B"}));
    EXPECT_TRUE(sub->menu()->actions()[0]->isChecked());
    EXPECT_FALSE(sub->menu()->actions()[1]->isChecked());
    sub->menu()->actions()[1]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(store.item(pinned.id)->collectionIDs.size(), 2);

    // A picture that does not decode shows the placeholder; removing the entry takes its card.
    image.loadPictureNow();
    EXPECT_TRUE(image.pictureFailed());
    menu.reset(image.makeMenu());
    action(menu.get(), "Remover")->trigger();
    menu.reset();
    QApplication::processEvents();
    EXPECT_EQ(view->cards().size(), 4);
}
