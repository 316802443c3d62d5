// The search inside the panel on a manual clock: when a typed query is searched, Return before
// the wait, the highlight's wrap, the two steps of Esc and what Ctrl+C copies.

#include "core/activity/ActivityCenter.h"
#include "core/clipboard/ClipboardStore.h"
#include "core/geometry/NotchGeometry.h"
#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "support/FakeModule.h"
#include "support/MemoryPlatform.h"
#include "support/NotchWorld.h"
#include "support/RecordingCommands.h"
#include "SearchWorld.h"
#include "support/TestEnvironment.h"
#include "ui/kit/NotchTextField.h"
#include "ui/notch/ModuleRegistry.h"
#include "ui/notch/NotchViewModel.h"
#include "ui/search/SearchEngine.h"
#include "ui/search/SearchPanel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

class SearchPanelTest : public test::SearchWorld {
protected:
    test::NotchWorld world;  // the panel's other needs
    std::unique_ptr<NotchViewModel> model;
    std::unique_ptr<SearchPanel> panel;

    void SetUp() override {
        SearchWorld::SetUp();
        services->modules().registerModule(std::make_unique<test::FakeModule>("notes", "note.text", "Notas"));
        services->modules().registerModule(std::make_unique<test::FakeModule>("shelf", "tray", "Prateleira"));
        NotchDependencies deps =
            world.dependencies(clock, services->settings(), services->modules(), services->activity(), &commands);
        model = std::make_unique<NotchViewModel>(7, NotchGeometry::metrics(test::plainScreen()), deps);
        model->setSearching(true);
    }
    void open() {
        panel = std::make_unique<SearchPanel>(*model, *engine, services->pasteboard(), services->activity(), clock);
        panel->resize(500, 300);
        panel->show();
        panel->activateWindow();
        panel->editor()->setFocus();
    }
    void type(const QString& text) { QTest::keyClicks(panel->editor(), text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(panel->editor(), key, modifiers);
    }
    void addClip(const QString& text) {
        clock.advance(1);
        services->clipboard().add(ClipItem::make(ClipKind::text, text, std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt, "s:" + text, clock.now()));
    }
    std::vector<QString> titles() const {
        std::vector<QString> out;
        for (const SearchResult& r : panel->results()) out.push_back(r.title);
        return out;
    }
};

TEST_F(SearchPanelTest, FirstCharacterAtOnceThenOneSearchPerPause) {
    services->notes().createNote(QStringLiteral("Abacate"));
    open();
    EXPECT_EQ(panel->message(), search_texts::emptyHint);
    const int opened = panel->searches();
    type("a");
    EXPECT_EQ(panel->searches(), opened + 1);  // the first search of the panel runs at once
    EXPECT_FALSE(panel->results().empty());
    type("bac");
    EXPECT_EQ(panel->searches(), opened + 1);  // a burst waits
    clock.advance(0.1);
    EXPECT_EQ(panel->searches(), opened + 1);
    clock.advance(0.03);
    EXPECT_EQ(panel->searches(), opened + 2);  // once, 0.12 s after the last key
    EXPECT_EQ(titles(), std::vector<QString>{"Abacate"});
    EXPECT_EQ(panel->headers(), QStringList{"NOTAS"});

    // Return before the wait searches the text as typed and runs its first row.
    type("x");
    EXPECT_EQ(panel->searches(), opened + 2);
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    EXPECT_EQ(panel->searches(), opened + 3);
    EXPECT_EQ(model->selectedModule()->id(), "notes");
    EXPECT_FALSE(model->isSearching());
    clock.advance(1);
    EXPECT_EQ(panel->searches(), opened + 3);  // the wait was cancelled

    // Nothing found: the query between quotation marks, spaces as typed.
    model->setSearching(true);
    model->setSearchQuery(QStringLiteral(" zz"));
    clock.advance(0.2);
    EXPECT_EQ(panel->message(), QStringLiteral("Nada encontrado para “ zz”."));
}

TEST_F(SearchPanelTest, ArrowsWrapAndEscEmptiesThenLeaves) {
    for (const char* text : {"zebra um", "zebra dois", "zebra três"}) addClip(QString::fromUtf8(text));
    open();
    type("zebra");
    clock.advance(0.2);
    ASSERT_EQ(panel->results().size(), 3u);
    EXPECT_EQ(panel->selection(), 0);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(panel->selection(), 2);
    press(Qt::Key_Down);
    EXPECT_EQ(panel->selection(), 0);
    press(Qt::Key_Up);
    EXPECT_EQ(panel->selection(), 2);
    // A new query puts the highlight back on the first row at once.
    type("x");
    EXPECT_EQ(panel->selection(), 0);
    clock.advance(0.2);
    ASSERT_TRUE(panel->results().empty());
    press(Qt::Key_Down);
    EXPECT_EQ(panel->selection(), 0);

    press(Qt::Key_Escape);
    EXPECT_EQ(model->searchQuery(), "");
    EXPECT_TRUE(model->isSearching());
    EXPECT_EQ(panel->editor()->text(), "");
    press(Qt::Key_Escape);
    EXPECT_FALSE(model->isSearching());
}

TEST_F(SearchPanelTest, CtrlCCopiesTheRowsTextOnlyWhenItHasOne) {
    addClip(QStringLiteral("pinguim azul"));
    open();
    type("abrir notas");  // the module row: nothing to copy
    clock.advance(0.2);
    ASSERT_FALSE(panel->results().empty());
    ASSERT_FALSE(panel->results().front().copyText);
    // The key reaches the field, which copies its own selection.
    panel->editor()->selectAll();
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "abrir notas");
    EXPECT_FALSE(platform.pasteboard->text());
    EXPECT_FALSE(services->activity().feedback());

    panel->editor()->selectAll();
    press(Qt::Key_Delete);
    type("pinguim");
    clock.advance(0.2);
    ASSERT_EQ(panel->results().size(), 1u);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(platform.pasteboard->text(), std::optional<QString>("pinguim azul"));
    ASSERT_TRUE(services->activity().feedback());
    EXPECT_EQ(services->activity().feedback()->title, "Copiado");
    EXPECT_EQ(services->activity().feedback()->symbol, "doc.on.doc");
    EXPECT_TRUE(services->activity().history().isEmpty());
}

}  // namespace
