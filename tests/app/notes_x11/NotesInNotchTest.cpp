// The Notes module in the running application, reached as a user reaches it (the new-note
// shortcut, a click on its tab switch, typing), over the desktop session's real window system and
// key grabs. The pictures are written beside the test binary (tests/notes_x11/), in the dark and
// the light palette: the empty notes tab, tag chips with a pinned note, a search that finds
// nothing, and the tasks tab with a due, an overdue and a done task.

#include "app/AppDelegate.h"
#include "app/AppServices.h"
#include "core/notes/NotesStore.h"
#include "core/persistence/JsonCoding.h"
#include "support/DesktopLaunch.h"
#include "support/SessionApplication.h"
#include "support/TestEnvironment.h"
#include "support/X11Client.h"

#include "ui/kit/KeyedList.h"
#include "ui/kit/ModuleMessage.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/NotchTextField.h"
#include "ui/kit/Text.h"
#include "ui/modules/notes/NoteEditor.h"
#include "ui/modules/notes/NoteLink.h"
#include "ui/modules/notes/NoteRow.h"
#include "ui/modules/notes/NotesListing.h"
#include "ui/modules/notes/NotesModule.h"
#include "ui/modules/notes/NotesPane.h"
#include "ui/modules/notes/NotesView.h"
#include "ui/modules/notes/TagChip.h"
#include "ui/modules/notes/TaskRow.h"
#include "ui/modules/notes/TasksPane.h"
#include "ui/notch/NotchContainerView.h"
#include "ui/notch/NotchCoordinator.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchWindowController.h"
#include "ui/panel/NotchRootView.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QString support() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Velto Deck");
}

QImage screenshot(const QString& name) {
    QImage img = test::screenshot(QStringLiteral("notes_x11"), name);
    EXPECT_FALSE(img.isNull()) << name.toStdString();
    return img;
}

// Whether something is drawn in a rectangle of a picture: a pixel that differs from the one at
// its corner (the background there).
bool drawnIn(const QImage& img, const QRect& r) {
    const QRgb ground = img.pixel(r.topLeft());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qGray(p) - qGray(ground)) > 24) return true;
        }
    return false;
}

void clickAt(QWidget* widget, QPoint local) {
    const QPoint at = widget->mapToGlobal(local);
    test::SessionApplication::pointerTo(at.x(), at.y());
    QTest::qWait(150);
    ASSERT_EQ(test::run("xdotool", {"click", "1"}), 0);
}
void click(QWidget* widget) { test::SessionApplication::click(widget); }

// Notes and tasks as a user left them, written before the start (the start seals the file).
void seed(const QDateTime& now) {
    auto note = [&](const char* id, const char* text, bool pinned, qint64 agoSeconds) {
        return Json{{"created", json::formatDate(now.addSecs(-agoSeconds - 3600))},
                    {"id", id},
                    {"isPinned", pinned},
                    {"text", text},
                    {"updated", json::formatDate(now.addSecs(-agoSeconds))}};
    };
    auto task = [&](const char* id, const char* title, std::optional<qint64> dueIn, bool done) {
        Json t{{"created", json::formatDate(now.addSecs(-7200))}, {"id", id}, {"isDone", done}, {"title", title}};
        if (dueIn) t["due"] = json::formatDate(now.addSecs(*dueIn));
        if (done) t["completedAt"] = json::formatDate(now.addSecs(-600));
        return t;
    };
    const Json file{
        {"notes",
         {note("6F1D2A3B-4C5D-4E6F-8A9B-0C1D2E3F4A5B", "Planejamento do trimestre #trabalho #metas\nRevisar OKRs",
               true, 86400 + 3600),
          note("7A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D",
               "Receita de pão de queijo #casa\npolvilho, queijo, ovos\nhttps://www.exemplo.com.br/receita", false, 300),
          note("8B3C4D5E-6F7A-4B8C-9D0E-1F2A3B4C5D6E", "Ideias para o app #trabalho #ideias\n- atalhos\n- temas",
               false, 7200)}},
        {"tasks",
         {task("1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D", "Enviar o relatório mensal", 5400, false),
          task("2B3C4D5E-6F7A-4B8C-9D0E-1F2A3B4C5D6E", "Pagar a conta de luz", -3600, false),
          task("3C4D5E6F-7A8B-4C9D-0E1F-2A3B4C5D6E7F", "Comprar café", std::nullopt, false),
          task("4D5E6F7A-8B9C-4D0E-1F2A-3B4C5D6E7F8A", "Ligar para a Ana", -1800, true)}}};
    test::writeAll(support() + QStringLiteral("/notes.json"), QByteArray::fromStdString(json::dumpCompact(file)));
}

// The application with its notes (none unless seeded), the desktop session's own key grabs (the
// shortcut is pressed with xdotool) and the theme given.
struct Application {
    std::unique_ptr<test::SessionApplication> session;

    explicit Application(const QString& theme, bool seeded = false) {
        QDir(support()).removeRecursively();
        if (seeded) seed(QDateTime::currentDateTimeUtc());
        LaunchEnvironment env = test::desktopLaunch();
        env.platform = [](Clock& clock) { return PlatformServices::linuxDesktop(clock); };
        session = std::make_unique<test::SessionApplication>(theme, QString(), env);
    }

    AppDelegate* delegate() { return session->delegate.get(); }
    NotesStore& notes() { return delegate()->services()->notes(); }
    NotchWindowController* window() { return session->window(); }
    NotchRootView* root() { return session->root(); }
    NotesRootView* notesView() { return test::findIn<NotesRootView>(root()); }
    // Waits for the Notes module on screen with its motion settled.
    NotesRootView* shown() {
        NotesRootView* view = nullptr;
        EXPECT_TRUE(test::waitFor([&] { return (view = notesView()) && view->isVisible(); }, 8000));
        EXPECT_TRUE(test::waitFor([&] { return root() && !root()->isShapeAnimating(); }));
        QTest::qWait(700);
        return notesView();
    }
    NotesRootView* pressNewNote() {
        EXPECT_EQ(test::run("xdotool", {"key", "ctrl+alt+m"}), 0);
        return shown();
    }
};

class NotesInNotch : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        previous = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        ASSERT_EQ(test::run("xdotool", {"mousemove", "300", "700"}), 0);
    }
    void TearDown() override { QLocale::setDefault(previous); }
    QLocale previous;
};

}  // namespace

TEST_P(NotesInNotch, TheShortcutTheNotesTabAndTheTasksTabAsTheUserSeesThem) {
    const QString theme = QString::fromLatin1(GetParam());
    Application app(theme);
    ASSERT_TRUE(test::waitFor([&] { return app.window() && app.window()->panel().isVisible(); }));

    // The shortcut opens the Notes module with one empty note that takes the keys.
    NotesRootView* view = app.pressNewNote();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(app.notes().notes().size(), 1);
    NotesPane* pane = view->notesPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->selectedID(), app.notes().notes().front().id);
    ASSERT_TRUE(test::waitFor([&] { return pane->editor()->textArea()->hasFocus(); }));
    ASSERT_EQ(test::run("xdotool", {"type", "--delay", "30", "Primeira nota #teste"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return app.notes().notes().front().text == "Primeira nota #teste"; }));
    ASSERT_EQ(pane->rows().size(), 1);
    EXPECT_EQ(pane->rows()[0]->titleLine(), "Primeira nota #teste");

    // Deleted with the editor's trash button: the tab invites to write one.
    click(pane->editor()->deleteButton());
    ASSERT_TRUE(test::waitFor([&] { return app.notes().notes().isEmpty(); }));
    QTest::qWait(400);
    EXPECT_FALSE(pane->showsEditor());
    EXPECT_EQ(pane->emptyLine()->text(), "Nenhuma nota ainda.");
    const QImage empty = screenshot(theme + "-1-notes-empty");
    // The line under the list is drawn where the rows were.
    EXPECT_TRUE(drawnIn(empty, QRect(pane->emptyLine()->mapToGlobal(QPoint(-4, -2)), pane->emptyLine()->size() + QSize(8, 4))));

    // Notes with tags, one pinned.
    const Note plan = app.notes().createNote("Planejamento do trimestre #trabalho #metas\nRevisar OKRs");
    app.notes().togglePin(plan.id);
    app.notes().createNote("Ideias para o app #trabalho #ideias\n- atalhos\n- temas");
    const Note recipe = app.notes().createNote(
        QString::fromUtf8("Receita de pão de queijo #casa\npolvilho, queijo, ovos\nhttps://www.exemplo.com.br/receita"));
    pane->choose(recipe.id);
    QTest::qWait(500);
    ASSERT_EQ(pane->chips().size(), 4);
    EXPECT_EQ(pane->rows()[0]->note().id, plan.id);
    EXPECT_TRUE(pane->rows()[0]->showsPin());
    ASSERT_EQ(pane->editor()->links().size(), 1);
    EXPECT_EQ(pane->editor()->links()[0]->label(), "www.exemplo.com.br");
    click(pane->chips()[0]);  // #trabalho
    ASSERT_TRUE(test::waitFor([&] { return pane->tag() == QStringLiteral("trabalho"); }));
    EXPECT_EQ(pane->rows().size(), 2);
    QTest::qWait(400);
    screenshot(theme + "-2-chips-and-pinned");

    // A search that finds nothing, typed into the field.
    click(pane->chips()[0]);
    click(pane->searchField()->editor());
    ASSERT_EQ(test::run("xdotool", {"type", "--delay", "30", "xyz"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return pane->query() == "xyz"; }));
    EXPECT_TRUE(pane->showsEmptyLine());
    EXPECT_EQ(pane->emptyLine()->text(), "Nada encontrado.");
    QTest::qWait(400);
    screenshot(theme + "-3-nothing-found");
}

TEST_P(NotesInNotch, TheTasksTabWithDueOverdueAndDoneTasksAndTheShortcutFromIt) {
    const QString theme = QString::fromLatin1(GetParam());
    Application app(theme, true);
    ASSERT_EQ(app.notes().tasks().size(), 4);
    ASSERT_TRUE(test::waitFor([&] { return app.window() && app.window()->panel().isVisible(); }));
    app.delegate()->services()->commands().openModule(NotesModule::moduleID);
    NotesRootView* view = app.shown();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->tabs()->title(1), QString::fromUtf8("Tarefas · 3"));
    clickAt(view->tabs(), view->tabs()->segmentRect(1).center().toPoint());
    ASSERT_TRUE(test::waitFor([&] { return view->tasksPane() != nullptr; }));
    TasksPane* tasks = view->tasksPane();
    QTest::qWait(600);

    const QList<TaskRow*> rows = tasks->rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0]->task().title, "Pagar a conta de luz");
    EXPECT_EQ(rows[0]->dueText()->color(), overdueRed());
    EXPECT_EQ(rows[1]->task().title, QString::fromUtf8("Enviar o relatório mensal"));
    EXPECT_NE(rows[1]->dueText()->color(), overdueRed());
    EXPECT_TRUE(rows[2]->dueLabel()->isHidden());
    EXPECT_TRUE(rows[3]->task().isDone);
    EXPECT_TRUE(rows[3]->titleText()->textFont().strikeOut());
    EXPECT_TRUE(tasks->clearButton()->isVisible());
    screenshot(theme + "-4-tasks");

    // Scrolled with the wheel to the end of the list: the done task, struck through.
    const QPoint list = tasks->taskList()->mapToGlobal(tasks->taskList()->rect().center());
    test::SessionApplication::pointerTo(list.x(), list.y());
    QTest::qWait(150);
    ASSERT_EQ(test::run("xdotool", {"click", "--repeat", "6", "--delay", "40", "5"}), 0);
    ASSERT_TRUE(test::waitFor([&] {
        const QRect seen = tasks->taskList()->viewport()->rect();
        const QRect done(rows[3]->mapTo(tasks->taskList()->viewport(), QPoint()), rows[3]->size());
        return seen.contains(done);
    }));
    QTest::qWait(400);
    screenshot(theme + "-4b-tasks-scrolled");

    // From the tasks tab, the shortcut brings the notes tab with a new empty note taking the keys.
    view = app.pressNewNote();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tab(), NotesTab::notes);
    NotesPane* pane = view->notesPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(app.notes().notes().size(), 4);
    const Note fresh = app.notes().notes().back();
    EXPECT_TRUE(fresh.text.isEmpty());
    EXPECT_EQ(pane->selectedID(), fresh.id);
    ASSERT_TRUE(test::waitFor([&] { return pane->editor()->textArea()->hasFocus(); }));
    ASSERT_EQ(test::run("xdotool", {"type", "--delay", "30", "Depois das tarefas"}), 0);
    ASSERT_TRUE(test::waitFor([&] { return app.notes().note(fresh.id)->text == "Depois das tarefas"; }));
    EXPECT_EQ(app.notes().notes().size(), 4);
    QTest::qWait(300);
    screenshot(theme + "-5-new-note-from-tasks");
}

INSTANTIATE_TEST_SUITE_P(Themes, NotesInNotch, ::testing::Values("dark", "light"));
