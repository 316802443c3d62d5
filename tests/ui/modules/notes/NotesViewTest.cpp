// The Notes module's views over a real notes store (in memory or on a scratch file), offscreen.

#include "core/notes/NotesStore.h"
#include "platform/memory/MemoryWorkspace.h"
#include "support/TestEnvironment.h"

#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/EdgeFade.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/Text.h"
#include "ui/kit/NotchTextField.h"
#include "ui/modules/notes/NoteEditor.h"
#include "ui/modules/notes/NoteLink.h"
#include "ui/modules/notes/NoteRow.h"
#include "ui/modules/notes/NotesListing.h"
#include "ui/modules/notes/NotesModule.h"
#include "ui/modules/notes/NotesPane.h"
#include "ui/modules/notes/NotesView.h"
#include "ui/modules/notes/TagChip.h"
#include "ui/notch/ModuleContext.h"
#include "ui/support/AppCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace velto;

namespace {

struct NotesViews : ::testing::Test {
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC)};
    test::ScratchDir dir;
    QString path = dir.file("notes.json");
    NotesStore store{path, std::nullopt, clock};
    MemoryWorkspace workspace;
    std::unique_ptr<QWidget> shown;
    QLocale previousLocale;

    NotesViews() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    ~NotesViews() override {
        shown.reset();
        QLocale::setDefault(previousLocale);
    }

    template <class View>
    View* show(View* view) {
        shown.reset(view);
        view->resize(1100, 150);
        view->show();
        QApplication::setActiveWindow(view);
        QCoreApplication::processEvents();
        return view;
    }
    NotesPane* pane() { return show(new NotesPane(store, clock, workspace, kit::NotchPalette::dark())); }

    static QStringList rowTitles(const NotesPane* p) {
        QStringList out;
        for (NoteRow* row : p->rows()) out << row->titleLine();
        return out;
    }
    static QStringList chipLabels(const NotesPane* p) {
        QStringList out;
        for (TagChip* chip : p->chips()) out << chip->label();
        return out;
    }
    static NoteRow* rowOf(const NotesPane* p, const QUuid& id) {
        for (NoteRow* row : p->rows())
            if (row->note().id == id) return row;
        return nullptr;
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }
};

}  // namespace

TEST_F(NotesViews, WithNoNotesTheTabInvitesToWriteOne) {
    NotesPane* p = pane();
    EXPECT_TRUE(p->searchField()->isVisible());
    EXPECT_EQ(p->searchField()->editor()->placeholderText(), "Buscar");
    EXPECT_EQ(p->composeButton()->toolTip(), QString::fromUtf8("Nova nota (Ctrl+Alt+M)"));
    EXPECT_TRUE(p->chipList()->isHidden());
    ASSERT_TRUE(p->showsEmptyLine());
    EXPECT_EQ(p->emptyLine()->text(), "Nenhuma nota ainda.");
    EXPECT_FALSE(p->showsEditor());
    ASSERT_TRUE(p->emptyState()->isVisible());
    ASSERT_NE(p->emptyState()->actionButton(), nullptr);
    EXPECT_EQ(p->emptyState()->messageText()->text(),
              QString::fromUtf8("Crie uma nota com Ctrl+Alt+M de qualquer app. Use #etiquetas para organizar."));

    // A search of blanks alone, with nothing to find, is still a search.
    p->setQuery("   ");
    EXPECT_EQ(p->emptyLine()->text(), "Nada encontrado.");
}

TEST_F(NotesViews, FirstNoteIsSelectedWhenShownAndFiltersNarrowTheList) {
    store.createNote(QString::fromUtf8("Reunião de equipe #trabalho"));
    clock.advance(10);
    const Note home = store.createNote("Compras #casa\nleite");
    clock.advance(10);
    const Note pinned = store.createNote("Ideias #trabalho #app");
    clock.advance(10);
    store.togglePin(pinned.id);

    NotesPane* p = pane();
    EXPECT_EQ(p->selectedID(), pinned.id);
    EXPECT_EQ(rowTitles(p), (QStringList{"Ideias #trabalho #app", "Compras #casa", QString::fromUtf8("Reunião de equipe #trabalho")}));
    EXPECT_EQ(chipLabels(p), (QStringList{"#trabalho", "#app", "#casa"}));
    EXPECT_TRUE(rowOf(p, pinned.id)->showsPin());
    EXPECT_FALSE(rowOf(p, home.id)->showsPin());
    EXPECT_TRUE(rowOf(p, pinned.id)->isSelected());

    // The chip of a tag filters; the selected note stays in the editor while hidden from the list.
    click(p->chips()[2]);
    EXPECT_EQ(p->tag(), "casa");
    EXPECT_EQ(rowTitles(p), QStringList{"Compras #casa"});
    EXPECT_TRUE(p->chips()[2]->isChosen());
    EXPECT_EQ(p->chips()[2]->fillColor(), kit::NotchPalette::dark().surfaceHover);
    EXPECT_EQ(p->chips()[0]->textColor(), kit::NotchPalette::dark().secondary);
    EXPECT_TRUE(p->showsEditor());
    EXPECT_EQ(p->editor()->note().id, pinned.id);
    // The chips list every tag, whatever the filters.
    EXPECT_EQ(p->chips().size(), 3);

    // Query and tag together; the chosen chip clicked again clears the tag only.
    QTest::keyClicks(p->searchField()->editor(), "LEITE");
    EXPECT_EQ(rowTitles(p), QStringList{"Compras #casa"});
    click(p->chips()[2]);
    EXPECT_FALSE(p->tag());
    EXPECT_EQ(p->query(), "LEITE");
    EXPECT_EQ(rowTitles(p), QStringList{"Compras #casa"});
    QTest::keyClicks(p->searchField()->editor(), "x");
    EXPECT_TRUE(p->rows().isEmpty());
    EXPECT_EQ(p->emptyLine()->text(), "Nada encontrado.");
    // The field's clear button empties the query.
    click(p->searchField()->clearButton());
    EXPECT_EQ(p->rows().size(), 3);
}

TEST_F(NotesViews, ComposeStartsOneBlankFocusedNoteAndClearsTheFilters) {
    store.createNote("Antiga #casa");
    NotesPane* p = pane();
    p->setQuery("zzz");
    p->setTag(QStringLiteral("casa"));

    click(p->composeButton());
    EXPECT_EQ(p->query(), "");
    EXPECT_EQ(p->searchField()->editor()->text(), "");
    EXPECT_FALSE(p->tag());
    ASSERT_EQ(store.notes().size(), 2);
    const Note fresh = store.notes().back();
    EXPECT_TRUE(fresh.text.isEmpty());
    EXPECT_EQ(p->selectedID(), fresh.id);
    EXPECT_EQ(rowOf(p, fresh.id)->titleLine(), "Nova nota");
    EXPECT_EQ(rowOf(p, fresh.id)->timeLine(), "agora");
    ASSERT_TRUE(p->showsEditor());
    EXPECT_TRUE(p->editor()->textArea()->toPlainText().isEmpty());
    // The focus moves on the next turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->editor()->textArea()->hasFocus(); }, 2000));

    // A second compose replaces the blank note instead of adding another.
    p->compose();
    EXPECT_EQ(store.notes().size(), 2);
    EXPECT_NE(p->selectedID(), fresh.id);

    // Clicking the row of a blank note discards it: the editor gives way to the invitation.
    const QUuid blank = *p->selectedID();
    click(rowOf(p, blank));
    EXPECT_EQ(store.notes().size(), 1);
    EXPECT_EQ(p->selectedID(), blank);
    EXPECT_FALSE(p->showsEditor());
    EXPECT_TRUE(p->emptyState()->isVisible());
}

TEST_F(NotesViews, TypingGoesToTheStoreAndIsWrittenOnceAfterTheLastKey) {
    const Note a = store.createNote("primeira");
    clock.advance(10);
    store.createNote("segunda");
    store.flush();
    QFile::remove(path);
    NotesPane* p = pane();
    p->choose(a.id);
    QPlainTextEdit* text = p->editor()->textArea();
    text->moveCursor(QTextCursor::End);

    clock.advance(10);
    for (const char* key : {" ", "n", "o", "t", "a"}) {
        QTest::keyClicks(text, key);
        clock.advance(0.1);
    }
    EXPECT_EQ(store.note(a.id)->text, "primeira nota");
    // The edited note moves to the top at once.
    EXPECT_EQ(rowTitles(p).front(), "primeira nota");
    EXPECT_FALSE(QFile::exists(path));
    clock.advance(0.29);
    EXPECT_FALSE(QFile::exists(path));
    clock.advance(0.02);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(test::readAll(path).contains("primeira nota"));
    EXPECT_FALSE(store.isSavePending());
}

TEST_F(NotesViews, TheEditorKeepsItsCursorAndTakesOnlyTextsThatDiffer) {
    const Note a = store.createNote("abcdef");
    NotesPane* p = pane();
    QPlainTextEdit* text = p->editor()->textArea();
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(3);
    text->setTextCursor(cursor);
    QTest::keyClicks(text, "X");
    EXPECT_EQ(store.note(a.id)->text, "abcXdef");
    EXPECT_EQ(text->textCursor().position(), 4);

    // The same text spelled another way is no change; a text changed elsewhere is taken.
    store.updateNote(a.id, QString::fromUtf8("abcXdef"));
    EXPECT_EQ(text->textCursor().position(), 4);
    store.updateNote(a.id, "outra coisa");
    EXPECT_EQ(text->toPlainText(), "outra coisa");
}

TEST_F(NotesViews, PinCopyDeleteAndLinks) {
    const Note a = store.createNote("Links: ana@exemplo.com https://pt.wikipedia.org/wiki/Brasil e www.gov.br");
    clock.advance(5);
    const Note b = store.createNote("outra");
    NotesPane* p = pane();
    p->choose(a.id);
    NoteEditor* editor = p->editor();

    // Two buttons for three links; a mail address is labelled with the whole link.
    ASSERT_EQ(editor->links().size(), 2);
    EXPECT_EQ(editor->links()[0]->label(), "mailto:ana@exemplo.com");
    EXPECT_EQ(editor->links()[1]->label(), "pt.wikipedia.org");
    click(editor->links()[1]);
    ASSERT_EQ(workspace.opened.size(), 1u);
    EXPECT_EQ(workspace.opened[0], QUrl("https://pt.wikipedia.org/wiki/Brasil"));

    // Pinning: the row's pin, the menu's word, the editor's button.
    EXPECT_EQ(editor->pinButton()->symbol(), "pin.fill");
    EXPECT_EQ(editor->pinButton()->toolTip(), "Fixar");
    std::unique_ptr<QMenu> menu(rowOf(p, a.id)->makeMenu());
    EXPECT_EQ(menu->actions()[0]->text(), "Fixar");
    click(editor->pinButton());
    EXPECT_TRUE(store.note(a.id)->isPinned);
    EXPECT_EQ(editor->pinButton()->symbol(), "pin.slash.fill");
    EXPECT_EQ(editor->pinButton()->toolTip(), "Desafixar");
    menu.reset(rowOf(p, a.id)->makeMenu());
    EXPECT_EQ(menu->actions()[0]->text(), "Desafixar");
    EXPECT_EQ(menu->actions()[1]->text(), "Excluir");
    EXPECT_EQ(rowTitles(p).front(), "Links: ana@exemplo.com https://pt.wikipedia.org/wiki/Brasil e www.gov.br");

    click(editor->copyButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), a.text);

    // Deleting with a filter set selects the first note of the whole store.
    p->setQuery("Links");
    click(editor->deleteButton());
    EXPECT_FALSE(store.note(a.id));
    EXPECT_EQ(p->selectedID(), b.id);
    EXPECT_TRUE(p->showsEditor());
    EXPECT_TRUE(p->rows().isEmpty());

    // Deleting the last note leaves nothing selected.
    p->setQuery("");
    menu.reset(rowOf(p, b.id)->makeMenu());
    menu->actions()[1]->trigger();
    EXPECT_TRUE(store.notes().isEmpty());
    EXPECT_FALSE(p->selectedID());
    EXPECT_EQ(p->emptyLine()->text(), "Nenhuma nota ainda.");
}

TEST_F(NotesViews, ASelectionRequestIsTakenAndBlankNotesGoWhenThePaneLeaves) {
    const Note a = store.createNote("a");
    clock.advance(1);
    store.createNote("b");
    NotesPane* p = pane();
    p->compose();
    EXPECT_EQ(store.notes().size(), 3);
    store.requestSelection(a.id);
    EXPECT_FALSE(store.pendingSelection());
    EXPECT_EQ(p->selectedID(), a.id);
    EXPECT_EQ(store.notes().size(), 2);  // the blank new note went when the selection came

    p->compose();
    shown.reset();
    EXPECT_EQ(store.notes().size(), 2);
}

TEST_F(NotesViews, TheRootSwitchesTabsCountsOpenTasksAndAnswersCompose) {
    store.addTask("um", std::nullopt);
    store.addTask("dois", std::nullopt);
    const auto three = store.addTask("três", std::nullopt);
    auto* root = show(new NotesRootView(store, clock, workspace, kit::NotchPalette::dark()));
    EXPECT_EQ(root->tab(), NotesTab::notes);
    ASSERT_TRUE(root->notesPane());
    EXPECT_FALSE(root->tasksPane());
    EXPECT_EQ(root->tabs()->title(0), "Notas");
    EXPECT_EQ(root->tabs()->title(1), QString::fromUtf8("Tarefas · 3"));

    QTest::mouseClick(root->tabs(), Qt::LeftButton, {}, root->tabs()->segmentRect(1).center().toPoint());
    EXPECT_EQ(root->tab(), NotesTab::tasks);
    EXPECT_FALSE(root->notesPane());
    ASSERT_TRUE(root->tasksPane());

    store.toggleTask(three->id);
    EXPECT_EQ(root->tabs()->title(1), QString::fromUtf8("Tarefas · 2"));
    store.clearCompletedTasks();
    store.deleteTask(store.tasks()[0].id);
    store.deleteTask(store.tasks()[0].id);
    EXPECT_EQ(root->tabs()->title(1), "Tarefas");

    // A selection request waits while the tasks tab shows.
    const Note meeting = store.meetingNote("E1", "Planejamento", clock.now(), clock.now().addSecs(1800));
    store.requestSelection(meeting.id);
    EXPECT_TRUE(store.pendingSelection());
    EXPECT_EQ(root->tab(), NotesTab::tasks);

    // A compose request brings the notes tab with exactly one new blank note, focused; the
    // waiting selection is taken first, so the new note stays.
    store.requestCompose();
    EXPECT_EQ(root->tab(), NotesTab::notes);
    ASSERT_TRUE(root->notesPane());
    EXPECT_FALSE(store.pendingCompose());
    EXPECT_FALSE(store.pendingSelection());
    EXPECT_EQ(store.notes().size(), 2);
    EXPECT_TRUE(store.notes().back().text.isEmpty());
    EXPECT_EQ(root->notesPane()->selectedID(), store.notes().back().id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->notesPane()->editor()->textArea()->hasFocus(); }, 2000));
    EXPECT_EQ(root->tabs()->highlightRect(), root->tabs()->segmentRect(0));
}

TEST_F(NotesViews, TheModuleIsNotesWithItsSymbolAndShowsTheNotesTab) {
    NotesModule module(store, clock, workspace);
    EXPECT_EQ(module.id(), "notes");
    EXPECT_EQ(NotesModule::moduleID, "notes");
    EXPECT_EQ(module.title(), "Notas");
    EXPECT_EQ(module.symbol(), "note.text");
    EXPECT_TRUE(module.permissions().empty());
    EXPECT_FALSE(module.contentWidth());
    EXPECT_TRUE(module.activate().has_value());
    ModuleContext context({}, noAppCommands());
    auto* root = qobject_cast<NotesRootView*>(show(module.makeView(context)));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->tab(), NotesTab::notes);
}

// A new note lands after the pinned ones: the list scrolls so that its row stands whole, not cut
// by the panel's edge under the fade.
TEST_F(NotesViews, ANewNoteBelowThePinnedOnesStandsWholeInTheList) {
    for (int i = 0; i < 5; ++i) store.togglePin(store.createNote(QStringLiteral("Fixada %1").arg(i)).id);
    store.createNote(QStringLiteral("Solta"));
    NotesPane* p = pane();
    kit::KeyedList* list = p->noteList();
    QCoreApplication::processEvents();
    ASSERT_GT(list->widget()->height(), list->viewport()->height()) << "the list must overflow its page";

    p->compose();
    QCoreApplication::processEvents();
    NoteRow* row = rowOf(p, *p->selectedID());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->titleLine(), "Nova nota");
    const QRect place = row->geometry().translated(0, -list->verticalScrollBar()->value());
    const int fade = list->isEdgeFaded() ? int(std::ceil(kit::EdgeFade::defaultWidth)) : 0;
    EXPECT_GE(place.top(), 0);
    EXPECT_LE(place.bottom() + 1, list->viewport()->height() - fade);
}
