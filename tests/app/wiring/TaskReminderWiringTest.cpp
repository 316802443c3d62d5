#include "app/AppServices.h"
#include "app/ServiceWiring.h"
#include "core/notes/NotesStore.h"
#include "core/support/Clock.h"
#include "support/MemoryPlatform.h"
#include "support/TestEnvironment.h"
#include "system/notifications/SystemNotifier.h"
#include "system/notifications/TaskReminders.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace velto;

namespace {

class TaskReminderWiring : public ::testing::Test {
protected:
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    test::MemoryPlatform platform;
    std::unique_ptr<AppServices> services;

    void launch() {
        services.reset();
        services = std::make_unique<AppServices>(AppPaths(dir.file("s"), dir.file("c"), dir.file("t")),
                                                 DataProtectionStatus::disabled(), clock, platform.take());
        ServiceWiring::start(*services);
    }
    NotesStore& notes() { return services->notes(); }
    // The waiting reminders, as "identifier title body date".
    QStringList pending() const {
        QStringList out;
        for (const ScheduledNotification& n : services->notifier().pending())
            out << n.identifier + " " + n.title + " " + n.body + " " + n.date.toString(Qt::ISODate);
        return out;
    }
    QString line(const TaskItem& task, const QDateTime& due) const {
        return velto::TaskReminders::identifier(task.id) + " Lembrete " + task.title + " " +
               due.toString(Qt::ISODate);
    }
    // Lets the notifier's answers and timers run.
    void settle(double seconds = 0) {
        clock.advance(seconds);
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(TaskReminderWiring, AddingTickingReDatingAndDeletingCancelAndScheduleByTheRule) {
    launch();
    const QDateTime inAnHour = clock.now().addSecs(3600);
    const auto task = notes().addTask("Ligar para a Ana", inAnHour);
    EXPECT_EQ(velto::TaskReminders::identifier(task->id),
              "task." + task->id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(pending(), QStringList{line(*task, inAnHour)});

    notes().addTask("sem lembrete", std::nullopt);
    EXPECT_EQ(pending().size(), 1);

    // Ticked: withdrawn; open again while still due later: planned again.
    notes().toggleTask(task->id);
    EXPECT_TRUE(pending().isEmpty());
    notes().toggleTask(task->id);
    EXPECT_EQ(pending(), QStringList{line(*task, inAnHour)});

    // A new due time replaces the old; one in the past, or none, leaves nothing.
    notes().setDue(task->id, inAnHour.addSecs(600));
    EXPECT_EQ(pending(), QStringList{line(*task, inAnHour.addSecs(600))});
    notes().setDue(task->id, clock.now().addSecs(-60));
    EXPECT_TRUE(pending().isEmpty());
    notes().setDue(task->id, clock.now());  // not later than now
    EXPECT_TRUE(pending().isEmpty());
    notes().setDue(task->id, inAnHour);
    notes().setDue(task->id, std::nullopt);
    EXPECT_TRUE(pending().isEmpty());

    // Deleted: withdrawn.
    notes().setDue(task->id, inAnHour);
    ASSERT_EQ(pending().size(), 1);
    notes().deleteTask(task->id);
    EXPECT_TRUE(pending().isEmpty());

    // A task added already late gets no reminder, and nothing is shown for it.
    notes().addTask("atrasada", clock.now().addSecs(-5));
    settle();
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(platform.notifier->shown.empty());

    // At its time the reminder is shown: "Lembrete" with the task's title.
    notes().addTask("Enviar relatório", clock.now().addSecs(90));
    settle(91);
    ASSERT_EQ(platform.notifier->shown.size(), 1u);
    EXPECT_EQ(platform.notifier->shown[0].title, "Lembrete");
    EXPECT_EQ(platform.notifier->shown[0].body, QString::fromUtf8("Enviar relatório"));
    EXPECT_TRUE(pending().isEmpty());
}

TEST_F(TaskReminderWiring, ATaskDueAfterTheApplicationQuitIsNotifiedInTheNextRun) {
    launch();
    const auto soon = notes().addTask("Buscar as crianças", clock.now().addSecs(120));
    const auto later = notes().addTask("Pagar a conta", clock.now().addSecs(7200));
    services->flush();
    services.reset();

    // Closed while the first fell due; the second is still to come.
    clock.advance(600);
    launch();
    ASSERT_EQ(notes().tasks().size(), 2);
    settle();
    ASSERT_EQ(platform.notifier->shown.size(), 1u);
    EXPECT_EQ(platform.notifier->shown[0].title, "Lembrete");
    EXPECT_EQ(platform.notifier->shown[0].body, soon->title);
    EXPECT_EQ(pending(), QStringList{line(*later, later->due.value())});

    settle(7200);
    ASSERT_EQ(platform.notifier->shown.size(), 2u);
    EXPECT_EQ(platform.notifier->shown[1].body, later->title);
}
