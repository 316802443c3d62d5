// The tasks tab over a real notes store, offscreen.

#include "core/notes/NotesStore.h"

#include "ui/kit/HoverButton.h"
#include "ui/kit/NotchIconButton.h"
#include "ui/kit/NotchLinkButton.h"
#include "ui/kit/NotchActionButton.h"
#include "ui/kit/KeyedList.h"
#include "ui/kit/Text.h"
#include "ui/kit/NotchTextField.h"
#include "ui/modules/notes/NotesListing.h"
#include "ui/modules/notes/TaskRow.h"
#include "ui/modules/notes/TasksPane.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto;

namespace {

struct TasksView : ::testing::Test {
    // 12:00 UTC; the tests run in UTC unless they say otherwise.
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC)};
    NotesStore store{std::nullopt, std::nullopt, clock};
    std::vector<TaskItem> reminders;
    std::unique_ptr<TasksPane> pane;
    QLocale previousLocale;

    TasksView() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QObject::connect(&store, &NotesStore::taskReminderChanged, [this](const TaskItem& t) { reminders.push_back(t); });
    }
    ~TasksView() override {
        pane.reset();
        QLocale::setDefault(previousLocale);
    }
    TasksPane* show() {
        pane = std::make_unique<TasksPane>(store, clock, kit::NotchPalette::dark());
        pane->resize(1100, 140);
        pane->show();
        QCoreApplication::processEvents();
        return pane.get();
    }
    void type(const QString& text) {
        QLineEdit* field = pane->titleField()->editor();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    QStringList titles() const {
        QStringList out;
        for (TaskRow* row : pane->rows()) out << row->titleText()->text();
        return out;
    }
    TaskRow* rowOf(const QString& title) const {
        for (TaskRow* row : pane->rows())
            if (row->task().title == title) return row;
        return nullptr;
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); }
};

}  // namespace

TEST_F(TasksView, EnterAddsATrimmedTaskAndABlankTitleNothing) {
    show();
    EXPECT_TRUE(pane->showsEmptyText());
    EXPECT_EQ(pane->emptyText()->text(),
              QString::fromUtf8("Sem tarefas. Adicione uma acima; com 🔔 você recebe um lembrete na hora marcada."));
    EXPECT_TRUE(pane->clearButton()->isHidden());
    EXPECT_EQ(pane->titleField()->editor()->placeholderText(), QString::fromUtf8("Nova tarefa — Enter para adicionar"));

    QTest::keyClick(pane->titleField()->editor(), Qt::Key_Return);
    type("   ");
    pane->setReminder(true);
    QTest::keyClick(pane->titleField()->editor(), Qt::Key_Return);
    EXPECT_TRUE(store.tasks().isEmpty());
    EXPECT_EQ(pane->titleField()->editor()->text(), "   ");
    EXPECT_TRUE(pane->withReminder());
    pane->setReminder(false);

    type("  Ligar para a Ana  ");
    ASSERT_EQ(store.tasks().size(), 1);
    EXPECT_EQ(store.tasks()[0].title, "Ligar para a Ana");
    EXPECT_FALSE(store.tasks()[0].due);
    EXPECT_TRUE(reminders.empty());
    EXPECT_EQ(pane->titleField()->editor()->text(), "");
    EXPECT_FALSE(pane->showsEmptyText());
    EXPECT_TRUE(rowOf("Ligar para a Ana")->dueLabel()->isHidden());
}

TEST_F(TasksView, TheBellGivesThePickersTimeAndGoesOffAfterwards) {
    show();
    EXPECT_EQ(pane->reminderDate(), clock.now().addSecs(3600));
    EXPECT_TRUE(pane->picker()->isHidden());
    click(pane->bellButton());
    EXPECT_TRUE(pane->withReminder());
    EXPECT_TRUE(pane->picker()->isVisible());
    EXPECT_EQ(pane->picker()->width(), 150);
    // The picker refuses times before the moment it came up.
    EXPECT_EQ(pane->picker()->minimumDateTime().toUTC(), clock.now());
    pane->picker()->setDateTime(clock.now().addSecs(-600).toLocalTime());
    EXPECT_EQ(pane->picker()->dateTime().toUTC(), clock.now());

    const QDateTime chosen = clock.now().addSecs(7200);
    pane->picker()->setDateTime(chosen.toLocalTime());
    type("Reuniao");
    ASSERT_EQ(store.tasks().size(), 1);
    EXPECT_EQ(store.tasks()[0].due, chosen);
    EXPECT_EQ(reminders.size(), 1u);
    EXPECT_FALSE(pane->withReminder());
    EXPECT_FALSE(pane->bellButton()->isChecked());
    EXPECT_TRUE(pane->picker()->isHidden());

    // On again: the last chosen time.
    click(pane->bellButton());
    EXPECT_EQ(pane->picker()->dateTime().toUTC(), chosen);
}

TEST_F(TasksView, TheBellAtItsDefaultTimeRemindsInAnHourAndTheTaskIsNotOverdue) {
    show();
    click(pane->bellButton());
    const QDateTime inAnHour = clock.now().addSecs(3600);
    EXPECT_EQ(pane->reminderDate(), inAnHour);
    EXPECT_EQ(pane->picker()->dateTime().toUTC(), inAnHour);

    type("Pagar a conta");
    ASSERT_EQ(store.tasks().size(), 1);
    EXPECT_EQ(store.tasks()[0].due, inAnHour);
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0].due, inAnHour);
    EXPECT_NE(rowOf("Pagar a conta")->dueText()->color(), overdueRed());
}

TEST_F(TasksView, RowsShowOrderDueTimeOverdueAndDoneStates) {
    qputenv("TZ", "UTC");
    const QDateTime now = clock.now();
    store.addTask("amanhã", now.addDays(1));
    store.addTask("atrasada", now.addSecs(-1800));
    store.addTask("sem hora", std::nullopt);
    const auto done = store.addTask("feita", now.addSecs(600));
    store.toggleTask(done->id);
    show();
    EXPECT_EQ(titles(), (QStringList{"atrasada", "amanhã", "sem hora", "feita"}));

    TaskRow* late = rowOf("atrasada");
    EXPECT_EQ(late->dueText()->text(), "11:30");
    EXPECT_EQ(late->dueText()->color(), overdueRed());
    TaskRow* tomorrow = rowOf("amanhã");
    EXPECT_EQ(tomorrow->dueText()->text(), "3 de mar. de 2026, 12:00");
    EXPECT_EQ(tomorrow->dueText()->color(), kit::NotchPalette::dark().secondary);
    EXPECT_EQ(tomorrow->checkButton()->accessibleName(), "Concluir");
    EXPECT_EQ(tomorrow->titleText()->color(), kit::NotchPalette::dark().primary);

    TaskRow* finished = rowOf("feita");
    EXPECT_EQ(finished->checkButton()->accessibleName(), "Marcar como pendente");
    EXPECT_EQ(finished->titleText()->color(), kit::NotchPalette::dark().tertiary);
    EXPECT_TRUE(finished->titleText()->textFont().strikeOut());
    EXPECT_FALSE(tomorrow->titleText()->textFont().strikeOut());
    EXPECT_TRUE(pane->clearButton()->isVisible());

    // Ticking the late one: no longer red, and below the open tasks; the same row moves.
    click(late->checkButton());
    EXPECT_TRUE(store.task(late->task().id)->isDone);
    EXPECT_EQ(titles(), (QStringList{"amanhã", "sem hora", "atrasada", "feita"}));
    EXPECT_EQ(rowOf("atrasada"), late);
    EXPECT_EQ(late->dueText()->color(), kit::NotchPalette::dark().secondary);

    click(rowOf("sem hora")->deleteButton());
    EXPECT_EQ(titles(), (QStringList{"amanhã", "atrasada", "feita"}));

    // "Limpar concluídas" takes every done task at once and goes.
    click(pane->clearButton());
    EXPECT_EQ(titles(), QStringList{"amanhã"});
    EXPECT_TRUE(pane->clearButton()->isHidden());
    qunsetenv("TZ");
}
