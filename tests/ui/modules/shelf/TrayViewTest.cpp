// The tray's view: tiles that follow the items, the form in place of the tiles, the headers.

#include "TrayFixture.h"
#include "core/activity/ActivityCenter.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryShare.h"
#include "platform/memory/MemoryWorkspace.h"
#include "system/storage/StorageUsage.h"
#include "support/GivenFileLooks.h"
#include "support/PaintedTexts.h"
#include "support/PartialPaint.h"
#include "support/TestEnvironment.h"
#include "ui/kit/EdgeFade.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Text.h"
#include "ui/modules/shelf/DroppedFilesArea.h"
#include "ui/modules/shelf/FolderChooser.h"
#include "ui/modules/shelf/TrayTiles.h"
#include "ui/modules/shelf/TrayTools.h"
#include "ui/modules/shelf/TrayView.h"
#include "ui/panel/InternalDropTargets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Views : test::TrayFixture {
    QPointer<QWidget> lastForm;
    Views() {
        kit::initialize();
        panel.toolForms = [this](const TrayToolForm&) {
            lastForm = new QWidget;
            return lastForm.data();
        };
    }
    TrayView* make(ShelfListing::Mode mode) {
        auto* view = new TrayView(makeActions(mode), nullptr);
        view->resize(1100, 180);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
};

}  // namespace

TEST(TrayView, TheShelfTrayFollowsTheShelfAndShowsAFormInPlaceOfItsTiles) {
    Views v;
    std::unique_ptr<TrayView> tray(v.make(ShelfListing::Mode::shelf));
    EXPECT_FALSE(tray->airDropTile()->isEnabled());
    EXPECT_FALSE(tray->actionsTile()->isEnabled());
    EXPECT_EQ(tray->actionsTile()->subtitle(), "Escolha um arquivo");
    EXPECT_EQ(tray->headerTitle(), "");
    EXPECT_EQ(tray->filesArea()->hint()->isVisibleTo(tray.get()), false);

    test::writeAll(v.dir.file("a.pdf"), "%PDF");
    v.shelf.addReferences({v.dir.file("a.pdf")});
    v.shelf.addLink(QUrl("https://a.b"));
    EXPECT_TRUE(tray->airDropTile()->isEnabled());
    EXPECT_EQ(tray->actionsTile()->subtitle(), "PDF");
    EXPECT_EQ(tray->filesArea()->list()->keys().size(), 2u);
    EXPECT_EQ(tray->filesArea()->hint()->text(), "Clique para escolher · arraste para tirar");

    // Selecting the file narrows the column to it; a form takes the tiles' place until "Voltar".
    tray->actions().setSelected(QUrl::fromLocalFile(v.dir.file("a.pdf")));
    EXPECT_EQ(tray->filesArea()->hint()->text(), "Clique de novo para voltar a todos");
    tray->actions().open(SmartTool::compressPDF);
    ASSERT_TRUE(tray->form());
    EXPECT_EQ(tray->form(), v.lastForm);
    EXPECT_EQ(tray->headerTitle(), "Comprimir");
    EXPECT_FALSE(tray->airDropTile()->isVisibleTo(tray.get()));
    // A shelf change keeps the form and the selection.
    v.shelf.addText("nota");
    EXPECT_TRUE(tray->form());
    EXPECT_TRUE(tray->actions().selected());
    tray->actions().setTool(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tray->form());
    EXPECT_TRUE(tray->airDropTile()->isVisibleTo(tray.get()));
}

TEST(TrayView, TheResultHeaderAndTheDraggingTiles) {
    Views v;
    v.dropped = {DroppedItem::link(QUrl("https://exemplo.com"))};
    std::unique_ptr<TrayView> result(v.make(ShelfListing::Mode::result));
    EXPECT_EQ(result->headerTitle(), "Link");
    EXPECT_FALSE(result->airDropTile()->isEnabled());
    EXPECT_TRUE(result->actionsTile()->isEnabled());
    EXPECT_EQ(result->actionsTile()->subtitle(), "Itens");
    EXPECT_EQ(result->columnRows().size(), 1);
    EXPECT_FALSE(result->hintCard());

    std::unique_ptr<TrayView> dragging(v.make(ShelfListing::Mode::dragging));
    EXPECT_EQ(dragging->headerTitle(), "Solte em Bluetooth, Ações ou No notch (guarda o arquivo aqui)");
    EXPECT_EQ(dragging->actionsTile()->subtitle(), "Não move");
    EXPECT_TRUE(dragging->airDropTile()->isEnabled());
    EXPECT_TRUE(dragging->hintCard());
    // While dragging the Actions tile takes no click: no menu opens.
    dragging->actionsTile()->click();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(dragging->actionsTile()->accessibleName(), "Ações");
}

// Every row of the actions column shows its whole title inside the row, the longest ("Mover para
// a Mesa do computador") on two lines, and the rows do not overlap.
TEST(TrayView, EveryRowOfTheColumnShowsItsWholeTitle) {
    Views v;
    v.dropped = {v.file("relatório anual.pdf", "%PDF")};
    std::unique_ptr<TrayView> tray(v.make(ShelfListing::Mode::result));
    const QList<MoreActionRow*> rows = tray->columnRows();
    ASSERT_GT(rows.size(), 10);
    bool sawLongest = false;
    for (int i = 0; i < rows.size(); ++i) {
        MoreActionRow* row = rows[i];
        SCOPED_TRACE(row->title().toStdString());
        QStringList lines;
        for (const test::PaintedText& run : test::paintedInks(row)) {
            // The symbol is a glyph of the icon font.
            if (run.text.size() == 1 && run.text[0].category() == QChar::Other_PrivateUse) continue;
            lines << run.text;
            EXPECT_TRUE(QRectF(row->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(run.box))
                << run.text.toStdString() << " lies outside the row";
        }
        EXPECT_EQ(lines.join(QLatin1Char(' ')), row->title());
        if (row->title() == shelf_texts::moveToDesktop) {
            sawLongest = true;
            EXPECT_EQ(lines.size(), 2);
        }
        if (i + 1 < rows.size()) EXPECT_LT(row->geometry().bottom(), rows[i + 1]->geometry().top());
    }
    EXPECT_TRUE(sawLongest);
}

// A file's tile selects it on a click and lets go on a second one; a link's or a text's tile
// takes no click and leaves the selection, and with it the tools' targets, as they were.
TEST(TrayView, OnlyAFilesTileSelects) {
    Views v;
    const DroppedItem a = v.file("a.pdf"), b = v.file("b.pdf");
    const DroppedItem link = DroppedItem::link(QUrl("https://exemplo.com")), text = DroppedItem::text("lista");
    v.dropped = {a, link, b, text};
    std::unique_ptr<TrayView> tray(v.make(ShelfListing::Mode::result));
    const auto tile = [&](const DroppedItem& item) {
        auto* found = tray->filesArea()->list()->rowAs<DroppedFileTile>(item.id());
        EXPECT_TRUE(found);
        return found;
    };
    const auto clickOn = [&](const DroppedItem& item) {
        QWidget* target = tile(item);
        // A file's clicks land on the drag source over its tile.
        if (QWidget* child = target->childAt(target->rect().center())) target = child;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QCoreApplication::processEvents();
    };

    clickOn(b);
    ASSERT_EQ(tray->actions().selected(), b.url());
    EXPECT_TRUE(tile(b)->isSelected());
    for (const DroppedItem& other : {link, text}) {
        SCOPED_TRACE(other.id().toStdString());
        clickOn(other);
        EXPECT_EQ(tray->actions().selected(), b.url());
        EXPECT_EQ(tray->actions().targetFiles(), QList<QUrl>{b.url()});
        EXPECT_TRUE(tile(b)->isSelected());
        EXPECT_FALSE(tile(other)->isSelected());
    }
    clickOn(b);
    EXPECT_EQ(tray->actions().selected(), std::nullopt);
    clickOn(link);
    EXPECT_EQ(tray->actions().selected(), std::nullopt);
    EXPECT_EQ(tray->actions().targetFiles(), (QList<QUrl>{a.url(), b.url()}));
}

// More tools than the column is tall: it scrolls under the wheel without a bar, its bottom edge
// fading while tools lie below and clear once the last one shows.
TEST(TrayView, AToolsColumnTallerThanThePanelScrollsAndFadesItsBottomEdge) {
    Views v;
    test::writeAll(v.dir.file("a.pdf"), "%PDF");
    v.dropped = {DroppedItem::file(v.dir.file("a.pdf"))};
    std::unique_ptr<TrayView> result(v.make(ShelfListing::Mode::result));
    ASSERT_GE(result->columnRows().size(), 5);
    QScrollArea* scroll = result->columnScroll();
    ASSERT_TRUE(scroll);
    auto* fade = qobject_cast<kit::EdgeFade*>(scroll->graphicsEffect());
    ASSERT_TRUE(fade);
    result->resize(1100, 300);
    QCoreApplication::processEvents();
    EXPECT_FALSE(fade->isActive()) << "every tool shows at this height";

    result->resize(1100, 110);
    QCoreApplication::processEvents();
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(fade->isActive());
    const QPointF at = QPointF(scroll->viewport()->rect().center());
    QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * 10), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scroll->viewport(), &wheel);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the wheel scrolls the column";
    EXPECT_FALSE(fade->isActive()) << "the last tool shows";
}

// The share menu always lets the notch close again: when nothing can be shown, when it closes
// without a choice and when a service was chosen (reported once).
TEST(TrayView, SharingNeverLeavesTheNotchHeldOpen) {
    enum class Ending { noAnchor, dismissed, chosen };
    for (Ending ending : {Ending::noAnchor, Ending::dismissed, Ending::chosen}) {
        SCOPED_TRACE(int(ending));
        Views v;
        v.dropped = {DroppedItem::text("olá")};
        std::unique_ptr<TrayView> tray(v.make(ShelfListing::Mode::result));
        if (ending == Ending::noAnchor) delete tray->findChild<kit::SharingAnchorView*>();
        tray->showShareMenu();
        QCoreApplication::processEvents();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (ending == Ending::noAnchor) {
            EXPECT_EQ(menu, nullptr);
        } else {
            ASSERT_TRUE(menu);
            EXPECT_EQ(v.presenting, std::vector<bool>{true});
            ASSERT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions().front()->text(), "E-mail");
            if (ending == Ending::chosen) menu->actions().front()->trigger();
            menu->close();
            QTest::qWait(20);
        }
        EXPECT_EQ(v.presenting, (std::vector<bool>{true, false}));
        EXPECT_EQ(v.share.performed.size(), ending == Ending::chosen ? 1u : 0u);
    }
}

// A tile dragged inside the panel onto "Ações" becomes the selection; onto "Bluetooth" it is sent
// to the paired device. The hovered target lights its tile.
TEST(TrayView, ItemsDraggedInsideThePanelOntoTheTiles) {
    Views v;
    const DroppedItem a = v.file("a.pdf"), b = v.file("b.pdf");
    v.dropped = {a, b};
    v.nearby.setReceivers(QList<NearbySend::Device>{{"/org/bluez/hci0/dev_1", "AA:BB:CC:DD:EE:01", "Celular da Ana"}});
    std::unique_ptr<TrayView> tray(v.make(ShelfListing::Mode::result));
    EXPECT_EQ(tray->airDropTile()->accessibleName(), "Bluetooth");
    InternalDropTargets& targets = InternalDropTargets::shared();
    const auto at = [&](QWidget* tile) { return targets.target(tile->mapToGlobal(tile->rect().center())); };

    auto actions = at(tray->actionsTile());
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->first, "tray.actions");
    targets.setHovered(actions->first);
    EXPECT_TRUE(tray->actionsTile()->isHighlighted());
    EXPECT_FALSE(tray->airDropTile()->isHighlighted());
    actions->second.action({b.url()});
    EXPECT_EQ(tray->actions().selected(), b.url());
    EXPECT_EQ(tray->actions().targetFiles(), QList<QUrl>{b.url()});
    EXPECT_EQ(tray->actionsTile()->subtitle(), "PDF");

    auto airDrop = at(tray->airDropTile());
    ASSERT_TRUE(airDrop);
    EXPECT_EQ(airDrop->first, "tray.airdrop");
    targets.setHovered(airDrop->first);
    EXPECT_TRUE(tray->airDropTile()->isHighlighted());
    EXPECT_FALSE(tray->actionsTile()->isHighlighted());
    airDrop->second.action({a.url()});
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.last().has_value(); }, 10000));
    EXPECT_EQ(v.last()->title, "Enviado para Celular da Ana");
    EXPECT_EQ(v.last()->detail, "a.pdf");
    ASSERT_EQ(v.nearby.sent().size(), 1);
    EXPECT_EQ(v.nearby.sent()[0].files, QStringList{a.url().toLocalFile()});
    EXPECT_EQ(v.dropped.size(), 2) << "nothing left the tray";
    targets.setHovered(std::nullopt);
    EXPECT_FALSE(tray->airDropTile()->isHighlighted());
}

// The archive password prompt, answered as a user would: its message, what comes back, and the
// notch's flag set while it is up and cleared however it closes.
TEST(FolderChooser, ThePasswordPromptAnswers) {
    kit::initialize();
    struct Case {
        bool wrong;
        QString typed;
        QString button;
        QString message;
        std::optional<QString> answer;
    };
    const std::vector<Case> cases{
        {false, " s3nha ", "Extrair", "\u201cFotos.zip\u201d está protegido", " s3nha "},
        {true, "", "Extrair", "Senha incorreta", std::nullopt},
        {false, "s3nha", "Cancelar", "\u201cFotos.zip\u201d está protegido", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " / " + c.button.toStdString());
        QStringList labels;
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* field = modal ? modal->findChild<QLineEdit*>() : nullptr;
            if (!field) return;
            user.stop();
            for (auto* label : modal->findChildren<QLabel*>()) labels << label->text();
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            EXPECT_EQ(field->size(), QSize(240, 24));
            field->setText(c.typed);
            for (auto* button : modal->findChildren<QPushButton*>())
                if (button->text() == c.button) button->click();
        });
        user.start();
        const auto answer = FolderChooser::askPassword("Fotos.zip", c.wrong);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(labels, (QStringList{c.message, FolderChooser::kPasswordInfo}));
    }
}

// A tile repainted in part (the panel's rim light gliding over its border) draws there what a
// whole repaint draws, plain and highlighted.
TEST(TrayTiles, AnActionTileRepaintedInPartDrawsWhatAWholeRepaintDoes) {
    kit::initialize();
    for (bool highlighted : {false, true}) {
        SCOPED_TRACE(highlighted);
        DropActionTile tile(QStringLiteral("Ações"), QStringLiteral("Compartilhar e converter"),
                            QStringLiteral("square.and.arrow.up"), [] {});
        tile.setHighlighted(highlighted);
        tile.resize(DropActionTile::kWidth, 120);
        EXPECT_EQ(test::partialPaintMismatch(&tile), std::nullopt);
    }
}

// The border at rest is drawn once and copied after: a tile whose look changed since (size,
// palette, enabled state, highlight come and gone) draws what a tile made in that state draws.
TEST(TrayTiles, AnActionTileDrawsItsNewLookAfterAChange) {
    kit::initialize();
    auto made = [](QSize size, bool light, bool enabled = true) {
        auto tile = std::make_unique<DropActionTile>(QStringLiteral("Ações"), QStringLiteral("Compartilhar e converter"),
                                                     QStringLiteral("square.and.arrow.up"), [] {});
        if (light) kit::installPalette(tile.get(), kit::NotchPalette::light());
        tile->setEnabled(enabled);
        tile->resize(size);
        return tile;
    };
    auto drawn = [](QWidget* w) {
        QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor(30, 30, 30));  // an opaque ground, as in the panel
        w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img;
    };
    const struct {
        const char* change;
        std::function<void(DropActionTile&)> apply;
        QSize size;
        bool light;
        bool enabled = true;
    } cases[] = {
        {"resized", [](DropActionTile& t) { t.resize(DropActionTile::kWidth, 150); }, {DropActionTile::kWidth, 150}, false},
        {"light palette", [](DropActionTile& t) { kit::installPalette(&t, kit::NotchPalette::light()); },
         {DropActionTile::kWidth, 120}, true},
        {"disabled", [](DropActionTile& t) { t.setEnabled(false); }, {DropActionTile::kWidth, 120}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        auto tile = made({DropActionTile::kWidth, 120}, false);
        const QImage before = drawn(tile.get());
        c.apply(*tile);
        const QImage after = drawn(tile.get());
        EXPECT_NE(after, before);
        EXPECT_EQ(after, drawn(made(c.size, c.light, c.enabled).get()));
    }
    // Highlighted for a while, then back at rest: the rest look returns whole.
    auto tile = made({DropActionTile::kWidth, 120}, false);
    const QImage rest = drawn(tile.get());
    tile->setHighlighted(true);
    EXPECT_NE(drawn(tile.get()), rest);
    tile->setHighlighted(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn(tile.get()) == rest; }));
}

// The tray shows what the file looks know, which never wait for a file: an entry whose share does
// not answer stays, faded and marked unavailable, a file found gone leaves, and the header's size
// comes with the answer.
TEST(TrayView, TheTilesAndTheHeaderFollowTheFileLooks) {
    using Kind = FileLook::Kind;
    test::GivenFileLooks looks;  // before the shelf, which listens to it
    Views v;
    const QString onShare = "/rede/relatório.pdf", here = "/casa/foto.png";
    v.shelf.addReferences({onShare, here});
    std::unique_ptr<TrayView> tray(v.make(ShelfListing::Mode::shelf));
    const auto tile = [&](const QString& path) -> DroppedFileTile* {
        for (DroppedFileTile* t : tray->findChildren<DroppedFileTile*>())
            if (t->item().url() == QUrl::fromLocalFile(path)) return t;
        return nullptr;
    };
    // Nothing answered yet: both are there.
    EXPECT_EQ(tray->filesArea()->list()->keys().size(), 2u);
    ASSERT_TRUE(tile(onShare) && tile(here));
    EXPECT_FALSE(tile(onShare)->isUnavailable());

    looks.set(onShare, Kind::unanswered);
    looks.set(here, Kind::file, 2'100'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(tray->filesArea()->list()->keys().size(), 2u);
    ASSERT_TRUE(tile(onShare));
    EXPECT_TRUE(tile(onShare)->isUnavailable());
    EXPECT_EQ(tile(onShare)->accessibleDescription(), shelf_texts::unavailable);
    EXPECT_TRUE(tile(onShare)->toolTip().startsWith(shelf_texts::unavailable));
    EXPECT_FALSE(tile(here)->isUnavailable());

    looks.set(here, Kind::missing);
    QCoreApplication::processEvents();
    EXPECT_EQ(tray->filesArea()->list()->keys().size(), 1u);

    // A drop's header shows its size once the looks tell it.
    v.dropped = {DroppedItem::file(QUrl::fromLocalFile("/casa/nota.pdf"))};
    std::unique_ptr<TrayView> result(v.make(ShelfListing::Mode::result));
    const auto shows = [&](const QString& text) {
        const auto texts = result->findChildren<kit::Text*>();
        return std::any_of(texts.begin(), texts.end(), [&](const kit::Text* t) { return t->text() == text; });
    };
    EXPECT_TRUE(shows("1 PDF"));
    looks.set("/casa/nota.pdf", Kind::file, 2'100'000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows("1 PDF · " + StorageInspector::format(2'100'000)));

    // An answer about a file the tray does not hold leaves its rows, and the pointer's hover on
    // them, as they are; one about its own file builds them again.
    const QList<MoreActionRow*> rows = result->columnRows();
    ASSERT_FALSE(rows.isEmpty());
    looks.set("/busca/outro.txt", Kind::file, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(result->columnRows(), rows);
    looks.set("/casa/nota.pdf", Kind::file, 3'100'000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows("1 PDF · " + StorageInspector::format(3'100'000)));
}
