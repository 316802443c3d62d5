#include "ui/modules/notes/NotesListing.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(NotesListing, TheTasksTabCountsOpenTasks) {
    EXPECT_EQ(tasksTabTitle(0), "Tarefas");
    EXPECT_EQ(tasksTabTitle(-1), "Tarefas");
    EXPECT_EQ(tasksTabTitle(3), QString::fromUtf8("Tarefas · 3"));
    EXPECT_EQ(tasksTabTitle(1234), QString::fromUtf8("Tarefas · 1234"));  // no grouping
}

TEST(NotesListing, TheEmptyLineSaysWhetherAFilterIsSet) {
    EXPECT_EQ(emptyListText("", std::nullopt), "Nenhuma nota ainda.");
    EXPECT_EQ(emptyListText("x", std::nullopt), "Nada encontrado.");
    EXPECT_EQ(emptyListText("   ", std::nullopt), "Nada encontrado.");
    EXPECT_EQ(emptyListText("", QStringLiteral("casa")), "Nada encontrado.");
}

TEST(NotesListing, RowTitleAndNamedTime) {
    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(noteRowTitle(Note(QUuid::createUuid(), "  \nresto", false, now)), "Nova nota");
    EXPECT_EQ(noteRowTitle(Note(QUuid::createUuid(), "\nIdeia\n", false, now)), "Ideia");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    EXPECT_EQ(noteRowTime(now, now, br), "agora");
    EXPECT_EQ(noteRowTime(now.addSecs(-300), now, br), QString::fromUtf8("há 5 minutos"));
    EXPECT_EQ(noteRowTime(now.addDays(-1), now, br), "ontem");
}

TEST(NotesListing, LinkButtonsForTheFirstTwoOpenableLinks) {
    const auto labels = [](const QString& text) {
        QStringList out;
        for (const NoteLinkButton& b : noteLinkButtons(text)) out << b.label + " " + b.url.toString();
        return out;
    };
    EXPECT_EQ(labels("ana@exemplo.com, https://a.org/x e www.b.net"),
              (QStringList{"mailto:ana@exemplo.com mailto:ana@exemplo.com", "a.org https://a.org/x"}));
    EXPECT_EQ(labels("https://a.org https://a.org"), (QStringList{"a.org https://a.org", "a.org https://a.org"}));
    EXPECT_EQ(labels("nada aqui: file:///etc/passwd, /home/ana, ftp://x.org"), QStringList{});
}

TEST(NotesListing, DueTextIsTheTimeTodayAndTheDateOtherwise) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QTimeZone saoPaulo("America/Sao_Paulo");
    // 12:00 UTC is 09:00 in São Paulo.
    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(taskDueText(now.addSecs(3600 * 5), now, br, saoPaulo), "14:00");
    EXPECT_EQ(taskDueText(now.addSecs(-3600 * 2), now, br, saoPaulo), "07:00");
    EXPECT_EQ(taskDueText(now.addDays(1), now, br, saoPaulo), "3 de mar. de 2026, 09:00");
    // 02:30 UTC on the 3rd is still the 2nd in São Paulo: today.
    EXPECT_EQ(taskDueText(QDateTime(QDate(2026, 3, 3), QTime(2, 30), Qt::UTC), now, br, saoPaulo), "23:30");
    EXPECT_EQ(taskDueText(QDateTime(QDate(2026, 3, 3), QTime(3, 30), Qt::UTC), now, br, saoPaulo),
              "3 de mar. de 2026, 00:30");
}
