// The tray's view: tiles that follow the items, the form in place of the tiles, the headers.

#include "core/activity/ActivityCenter.h"
#include "core/files/ShelfStore.h"
#include "core/support/Clock.h"
#include "platform/memory/MemoryShare.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/TestEnvironment.h"
#include "TrayFixture.h"
#include "ui/kit/Kit.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/Text.h"
#include "ui/views/tray/DroppedFilesArea.h"
#include "ui/views/tray/TrayTiles.h"
#include "ui/views/tray/TrayTools.h"
#include "ui/views/tray/TrayView.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct Views : test::TrayFixture {
    QPointer<QWidget> lastForm;
    Views() {
        kit::initialize();
        tools.form = [this](const TrayToolForm&) {
            lastForm = new QWidget;
            return lastForm.data();
        };
    }
    TrayView* make(TrayListing::Mode mode) {
        auto* view = new TrayView(mode, services(), host(), nullptr);
        view->resize(1100, 180);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
};

}  // namespace

TEST(TrayView, TheShelfTrayFollowsTheShelfAndShowsAFormInPlaceOfItsTiles) {
    Views v;
    std::unique_ptr<TrayView> tray(v.make(TrayListing::Mode::shelf));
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
    std::unique_ptr<TrayView> result(v.make(TrayListing::Mode::result));
    EXPECT_EQ(result->headerTitle(), "Link");
    EXPECT_FALSE(result->airDropTile()->isEnabled());
    EXPECT_TRUE(result->actionsTile()->isEnabled());
    EXPECT_EQ(result->actionsTile()->subtitle(), "Itens");
    EXPECT_EQ(result->columnRows().size(), 1);
    EXPECT_FALSE(result->hintCard());

    std::unique_ptr<TrayView> dragging(v.make(TrayListing::Mode::dragging));
    EXPECT_EQ(dragging->headerTitle(), "Solte em AirDrop, Ações ou No notch (guarda o arquivo aqui)");
    EXPECT_EQ(dragging->actionsTile()->subtitle(), "Não move");
    EXPECT_TRUE(dragging->airDropTile()->isEnabled());
    EXPECT_TRUE(dragging->hintCard());
    // While dragging the Actions tile takes no click: no menu opens.
    dragging->actionsTile()->click();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(dragging->actionsTile()->accessibleName(), "Ações");
}
