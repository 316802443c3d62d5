#include "core/notes/NotesStore.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QStringList titles(const QList<Note>& notes) {
    QStringList out;
    for (const Note& n : notes) out << n.title();
    return out;
}

QStringList titles(const QList<TaskItem>& tasks) {
    QStringList out;
    for (const TaskItem& t : tasks) out << t.title;
    return out;
}

struct Notes : ::testing::Test {
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    test::ScratchDir dir;
    QString path = dir.file("notes.json");
    NotesStore store{path, std::nullopt, clock};
    std::vector<TaskItem> reminders;

    Notes() {
        QObject::connect(&store, &NotesStore::taskReminderChanged, [this](const TaskItem& t) { reminders.push_back(t); });
    }
    // Whether a write happened since the last call: each check leaves a mark in the file that
    // only a later write replaces.
    bool wroteSinceLastLook() {
        if (!QFile::exists(path)) return false;
        const bool wrote = test::readAll(path) != "mark";
        test::writeAll(path, "mark");
        return wrote;
    }
};

}  // namespace

TEST_F(Notes, ABurstIsWrittenOnceFourTenthsOfASecondAfterItsLastChange) {
    const Note a = store.createNote("um");
    clock.advance(0.2);
    store.updateNote(a.id, "um e dois");
    clock.advance(0.39);
    EXPECT_FALSE(QFile::exists(path));
    clock.advance(0.02);
    EXPECT_TRUE(wroteSinceLastLook());
    clock.advance(5);
    EXPECT_FALSE(wroteSinceLastLook());

    // A flush right after a change writes at once, and nothing follows it.
    store.togglePin(a.id);
    clock.advance(0.1);
    store.flush();
    EXPECT_TRUE(wroteSinceLastLook());
    EXPECT_FALSE(store.isSavePending());
    clock.advance(5);
    EXPECT_FALSE(wroteSinceLastLook());

    // A flush writes even when nothing changed.
    store.flush();
    EXPECT_TRUE(wroteSinceLastLook());
}

TEST_F(Notes, WhatEachChangeSchedules) {
    const Note a = store.createNote("igual");
    store.flush();
    wroteSinceLastLook();
    QSignalSpy changed(&store, &NotesStore::notesChanged);
    const auto quiet = [&] {
        clock.advance(1);
        return !wroteSinceLastLook();
    };

    clock.advance(60);
    store.updateNote(a.id, "igual");  // the same text: nothing at all
    EXPECT_TRUE(quiet());
    EXPECT_EQ(store.note(a.id)->updated, a.updated);
    store.updateNote(QUuid::createUuid(), "outro");  // no such note
    store.togglePin(QUuid::createUuid());
    EXPECT_TRUE(quiet());
    store.discardEmptyNotes();  // nothing blank
    EXPECT_TRUE(quiet());
    EXPECT_EQ(changed.count(), 0);

    store.deleteNote(QUuid::createUuid());  // no such note, yet a write follows
    EXPECT_FALSE(quiet());
    EXPECT_EQ(changed.count(), 0);
    store.clearCompletedTasks();  // nothing done, yet a write follows
    EXPECT_FALSE(quiet());
    EXPECT_TRUE(store.addTask(" \n\t ", clock.now()) == std::nullopt);
    EXPECT_TRUE(quiet());
    EXPECT_TRUE(reminders.empty());
}

TEST_F(Notes, EditingStampsUpdatedPinningDoesNotAndTheOrderFollows) {
    const Note a = store.createNote("A");
    clock.advance(10);
    const Note b = store.createNote("B");
    clock.advance(10);
    const Note c = store.createNote("C");
    EXPECT_EQ(titles(store.sortedNotes()), (QStringList{"C", "B", "A"}));

    clock.advance(10);
    store.updateNote(a.id, "A2");
    EXPECT_EQ(store.note(a.id)->updated, clock.now());
    EXPECT_EQ(titles(store.sortedNotes()), (QStringList{"A2", "C", "B"}));

    clock.advance(10);
    store.togglePin(b.id);
    EXPECT_EQ(store.note(b.id)->updated, b.updated);
    store.togglePin(c.id);
    // Pinned first, and among them the later update first.
    EXPECT_EQ(titles(store.sortedNotes()), (QStringList{"C", "B", "A2"}));

    // A decomposed spelling of the same text is no edit.
    const Note d = store.createNote(QString::fromUtf8("Reunião"));
    clock.advance(10);
    store.updateNote(d.id, QString::fromUtf8("Reunião").normalized(QString::NormalizationForm_D));
    EXPECT_EQ(store.note(d.id)->updated, d.updated);
    EXPECT_EQ(store.note(d.id)->text, QString::fromUtf8("Reunião"));
}

TEST_F(Notes, EqualUpdateTimesKeepTheStoredOrder) {
    store.createNote("primeira");
    store.createNote("segunda");
    store.createNote("terceira");
    EXPECT_EQ(titles(store.sortedNotes()), (QStringList{"primeira", "segunda", "terceira"}));
}

TEST_F(Notes, DiscardingBlankNotesTakesPinnedAndMeetingNotesToo) {
    const Note blank = store.createNote("\n\n\n  ");
    store.togglePin(blank.id);
    store.createNote(QString::fromUtf8("\u2028\t\u00A0"));
    store.createNote(" fica ");
    store.meetingNote("E", "", clock.now(), clock.now());
    store.updateNote(store.notes().front().id, " \n");
    store.discardEmptyNotes();
    EXPECT_EQ(titles(store.notes()), QStringList{"fica"});
    EXPECT_EQ(store.notes().front().text, " fica ");  // never trimmed
}

TEST_F(Notes, SearchTrimsBlanksIgnoresCaseButNotAccents) {
    store.createNote(QString::fromUtf8("Reunião com a equipe #Projeto"));
    clock.advance(1);
    store.createNote("Lista de compras #casa");
    clock.advance(1);
    store.createNote(QString::fromUtf8("Revisar contrato\n#projeto #urgente"));
    clock.advance(1);
    store.createNote("Sem etiqueta");

    const auto found = [&](const QString& q, std::optional<QString> tag = std::nullopt) {
        return titles(store.notesMatching(q, tag));
    };
    EXPECT_EQ(found("   ", "projeto"), (QStringList{"Revisar contrato", QString::fromUtf8("Reunião com a equipe #Projeto")}));
    EXPECT_EQ(found("", "Projeto"), QStringList{});
    EXPECT_EQ(found(""), titles(store.sortedNotes()));
    EXPECT_EQ(found("reuniao"), QStringList{});
    EXPECT_EQ(found(QString::fromUtf8("  REUNIÃO ")), QStringList{QString::fromUtf8("Reunião com a equipe #Projeto")});
    // A decomposed query finds precomposed text, and the other way round.
    EXPECT_EQ(found(QString::fromUtf8("reunião").normalized(QString::NormalizationForm_D)).size(), 1);
    store.createNote(QString::fromUtf8("Ação").normalized(QString::NormalizationForm_D));
    EXPECT_EQ(found(QString::fromUtf8("AÇÃO")).size(), 1);
    // Both filters apply together; a line break inside the query is not trimmed away.
    EXPECT_EQ(found("contrato", "urgente"), QStringList{"Revisar contrato"});
    EXPECT_EQ(found("compras", "urgente"), QStringList{});
    EXPECT_EQ(found("contrato\n"), QStringList{"Revisar contrato"});
    EXPECT_EQ(found("\ncontrato"), QStringList{});

    // What is found follows each edit of the text, tags included.
    const Note list = store.notesMatching("compras", std::nullopt).front();
    store.updateNote(list.id, "Lista de mercado #feira");
    EXPECT_EQ(found("compras"), QStringList{});
    EXPECT_EQ(found("MERCADO", "feira"), QStringList{"Lista de mercado #feira"});
    EXPECT_EQ(found("", "casa"), QStringList{});
}

TEST_F(Notes, TheTagListFollowsFirstAppearanceInDisplayOrder) {
    const Note old = store.createNote("#b #a");
    clock.advance(1);
    store.createNote("#c #B");
    EXPECT_EQ(store.allTags(), (QStringList{"c", "b", "a"}));
    clock.advance(1);
    store.updateNote(old.id, "#b #a #d");
    EXPECT_EQ(store.allTags(), (QStringList{"b", "a", "d", "c"}));
}

TEST_F(Notes, AMeetingNoteIsMadeOnceAtTheFrontAndThenFoundUnchanged) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    store.createNote("antes");
    store.flush();
    wroteSinceLastLook();
    const QDateTime start(QDate(2026, 3, 5), QTime(13, 0), Qt::UTC);
    const Note first = store.meetingNote("EV-1", "Planejamento", start, start.addSecs(3600));
    EXPECT_EQ(store.notes().front().id, first.id);
    EXPECT_EQ(first.eventID, "EV-1");
    EXPECT_TRUE(first.text.startsWith(QString::fromUtf8("Reunião: Planejamento\n")));
    EXPECT_TRUE(first.text.endsWith("\n\n"));
    EXPECT_EQ(first.text, NotesStore::meetingNoteText("Planejamento", start, start.addSecs(3600), QLocale(),
                                                      QTimeZone::systemTimeZone()));
    EXPECT_EQ(first.title(), QString::fromUtf8("Reunião: Planejamento"));
    clock.advance(1);
    EXPECT_TRUE(wroteSinceLastLook());

    const Note again = store.meetingNote("EV-1", "Outro título", start.addDays(1), start.addDays(1));
    EXPECT_EQ(again, first);
    EXPECT_EQ(store.notes().size(), 2);
    clock.advance(1);
    EXPECT_FALSE(wroteSinceLastLook());
    QLocale::setDefault(QLocale::c());
}

TEST(MeetingNoteText, WeekdayDayMonthAndTheTimesInTheLocalesWords) {
    const QTimeZone saoPaulo("America/Sao_Paulo");
    const QDateTime start(QDate(2026, 1, 1), QTime(13, 0), Qt::UTC);  // 10:00 in São Paulo
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    EXPECT_EQ(NotesStore::meetingNoteText(QString::fromUtf8("Café com Ana"), start, start.addSecs(5400), br, saoPaulo),
              QString::fromUtf8("Reunião: Café com Ana\nquinta-feira, 1 de janeiro · 10:00–11:30\n\n"));
    // The day is the time zone's: 01:30 UTC is still the evening before in São Paulo.
    const QDateTime late(QDate(2026, 1, 2), QTime(1, 30), Qt::UTC);
    EXPECT_EQ(NotesStore::meetingNoteText("x", late, late.addSecs(1800), br, saoPaulo),
              QString::fromUtf8("Reunião: x\nquinta-feira, 1 de janeiro · 22:30–23:00\n\n"));
    EXPECT_EQ(NotesStore::meetingNoteText("x", start, start, QLocale(QLocale::English, QLocale::UnitedStates),
                                          QTimeZone("UTC")),
              QString::fromUtf8("Reunião: x\nThursday, January 1 · 1:00\u202FPM–1:00\u202FPM\n\n"));
}

TEST_F(Notes, RequestsWaitUntilTakenOnceAndALaterOneReplaces) {
    QSignalSpy compose(&store, &NotesStore::pendingComposeChanged);
    EXPECT_FALSE(store.consumeComposeRequest());
    store.requestCompose();
    store.requestCompose();
    EXPECT_EQ(compose.count(), 1);
    EXPECT_TRUE(store.consumeComposeRequest());
    EXPECT_FALSE(store.consumeComposeRequest());

    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    store.requestSelection(a);
    store.requestSelection(b);
    EXPECT_EQ(store.consumeSelectionRequest(), b);
    EXPECT_EQ(store.consumeSelectionRequest(), std::nullopt);
}

TEST_F(Notes, TaskChangesCallTheReminderHookExactlyAsTheyShould) {
    const QDateTime inAnHour = clock.now().addSecs(3600);
    const auto plain = store.addTask("  sem lembrete \n", std::nullopt);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->title, "sem lembrete");
    EXPECT_TRUE(reminders.empty());

    const auto dated = store.addTask("com lembrete", inAnHour);
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders.back(), *dated);

    // Ticked twice: done with its time, then open again without; the hook sees each state.
    clock.advance(5);
    store.toggleTask(dated->id);
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_TRUE(reminders.back().isDone);
    EXPECT_EQ(reminders.back().completedAt, clock.now());
    store.toggleTask(dated->id);
    ASSERT_EQ(reminders.size(), 3u);
    EXPECT_FALSE(reminders.back().isDone);
    EXPECT_FALSE(store.task(dated->id)->completedAt);

    store.setDue(plain->id, inAnHour.addSecs(60));
    ASSERT_EQ(reminders.size(), 4u);
    EXPECT_EQ(reminders.back().due, inAnHour.addSecs(60));
    store.setDue(plain->id, std::nullopt);
    EXPECT_FALSE(reminders.back().due);

    // Deleted: the hook gets the task without its due time.
    store.deleteTask(dated->id);
    ASSERT_EQ(reminders.size(), 6u);
    EXPECT_EQ(reminders.back().id, dated->id);
    EXPECT_FALSE(reminders.back().due);
    EXPECT_FALSE(store.task(dated->id));

    // Unknown ids and clearing call nothing.
    store.toggleTask(QUuid::createUuid());
    store.setDue(QUuid::createUuid(), inAnHour);
    store.deleteTask(QUuid::createUuid());
    store.toggleTask(plain->id);
    reminders.clear();
    store.clearCompletedTasks();
    EXPECT_TRUE(reminders.empty());
    EXPECT_TRUE(store.tasks().isEmpty());

    // A due time in the past is kept as given, and the task is overdue.
    const auto late = store.addTask("atrasada", clock.now().addSecs(-60));
    EXPECT_EQ(reminders.size(), 1u);
    EXPECT_TRUE(late->isOverdue(clock.now()));
}

TEST_F(Notes, TasksOrderOpenBeforeDoneDueBeforeUndatedNewestUndatedFirst) {
    const QDateTime now = clock.now();
    const auto done = store.addTask("feita, em um minuto", now.addSecs(60));
    store.toggleTask(done->id);
    store.addTask("amanhã", now.addDays(1));
    clock.setNow(now.addDays(-1));
    store.addTask("criada ontem", std::nullopt);
    clock.setNow(now);
    store.addTask("criada hoje", std::nullopt);
    store.addTask("em uma hora", now.addSecs(3600));
    EXPECT_EQ(titles(store.sortedTasks()),
              (QStringList{"em uma hora", "amanhã", "criada hoje", "criada ontem", "feita, em um minuto"}));
    EXPECT_EQ(store.openTaskCount(), 4);
}

TEST(NotesInMemory, AStoreWithoutAFileNeverWrites) {
    ManualClock clock;
    NotesStore store(std::nullopt, std::nullopt, clock);
    store.createNote("x");
    EXPECT_FALSE(store.isSavePending());
    store.flush();
    clock.advance(1);
    EXPECT_EQ(store.notes().size(), 1);
    EXPECT_FALSE(store.lastSaveError());
}
