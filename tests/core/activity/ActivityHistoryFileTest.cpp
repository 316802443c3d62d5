#include "core/activity/ActivityCenter.h"
#include "core/persistence/DataCipher.h"
#include "support/DataKeys.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velto;

namespace {

ActivityEvent event(const Clock& clock, const QString& title) {
    return ActivityEvent::make(clock, "doc.on.clipboard.fill", title, FeedbackStyle::success, "clipboard");
}

DataCipher cipher(char first) { return test::cipherFor(first); }

struct HistoryFile : ::testing::Test {
    test::ScratchDir dir;
    ManualClock clock{QDateTime(QDate(2026, 2, 10), QTime(9, 0), Qt::UTC)};
    QString path = dir.file("support/activity-history.json");

    ActivityCenter::Store store(std::optional<DataCipher> key = std::nullopt) {
        return ActivityCenter::Store(path, std::move(key), clock);
    }
    QStringList titles(const ActivityCenter& center) const {
        QStringList out;
        for (const auto& e : center.history()) out << e.title;
        return out;
    }
};

}  // namespace

TEST_F(HistoryFile, PostsAreSavedOnceHalfASecondAfterTheLastAndReadBackNewestFirst) {
    {
        ActivityCenter center(store(), 7, clock);
        for (int i = 1; i <= 3; ++i) {
            center.post(event(clock, QStringLiteral("Copiado %1").arg(i)));
            clock.advance(0.3);
        }
        center.post(event(clock, "Só aviso"), ActivityCenter::Presentation::transientOnly);
        EXPECT_FALSE(QFile::exists(path));
        clock.advance(0.19);
        EXPECT_FALSE(QFile::exists(path));
        clock.advance(0.02);  // 0.5 s after the last post that reached the history
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_FALSE(center.isSavePending());
    }
    // Compact, keys sorted, whole-second dates.
    const Json stored = json::parse(test::readAll(path));
    ASSERT_TRUE(stored.is_array());
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0]["title"], "Copiado 3");
    EXPECT_EQ(json::dumpCompact(stored), test::readAll(path).toStdString());
    EXPECT_EQ(stored[2]["date"], "2026-02-10T09:00:00Z");

    ActivityCenter reopened(store(), 7, clock);
    EXPECT_EQ(titles(reopened), (QStringList{"Copiado 3", "Copiado 2", "Copiado 1"}));
}

TEST_F(HistoryFile, ALoadedHistoryIsPrunedAtOnceAndTheFileFollowsAtTheNextSave) {
    {
        ActivityCenter center(store(), 30, clock);
        auto old = event(clock, "Antigo");
        old.date = clock.now().addDays(-10);
        center.post(old, ActivityCenter::Presentation::historyOnly);
        center.post(event(clock, "Recente"), ActivityCenter::Presentation::historyOnly);
        center.flush();
    }
    const QByteArray before = test::readAll(path);
    ActivityCenter center(store(), 7, clock);
    EXPECT_EQ(titles(center), QStringList{"Recente"});
    EXPECT_FALSE(center.isSavePending());
    EXPECT_EQ(test::readAll(path), before);

    center.clearHistory();
    center.flush();
    EXPECT_EQ(test::readAll(path), "[]");
}

TEST_F(HistoryFile, GarbageIsSetAsideAndTheHistoryStartsEmpty) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    test::writeAll(path, "{ not json at all");
    test::LogCapture logs;
    ActivityCenter center(store(), 7, clock);
    EXPECT_TRUE(center.history().isEmpty());
    const QString aside =
        dir.file(QStringLiteral("support/activity-history.corrupt-%1.json").arg(clock.now().toSecsSinceEpoch()));
    EXPECT_EQ(test::readAll(aside), "{ not json at all");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(logs.contains("Arquivo de dados ilegível (activity-history.json)"));

    // A history that decodes except for one bad style is set aside just the same.
    center.post(event(clock, "Novo"));
    center.flush();
    QByteArray damaged = test::readAll(path);
    damaged.replace("\"success\"", "\"warning\"");
    test::writeAll(path, damaged);
    clock.advance(1.0);
    ActivityCenter again(store(), 7, clock);
    EXPECT_TRUE(again.history().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(dir.file("support")).entryList(QStringList{"activity-history.corrupt-*.json"}).size(), 2);
}

TEST_F(HistoryFile, ASealedHistoryWithoutItsKeyStaysByteIdentical) {
    {
        ActivityCenter sealed(store(cipher('k')), 7, clock);
        sealed.post(event(clock, "Secreto"));
        sealed.flush();
    }
    const QByteArray original = test::readAll(path);
    ASSERT_TRUE(original.startsWith("VLTO1"));
    EXPECT_FALSE(original.contains("Secreto"));

    for (std::optional<DataCipher> key : {std::optional<DataCipher>(), std::optional<DataCipher>(cipher('x'))}) {
        test::LogCapture logs;
        ActivityCenter center(store(key), 7, clock);
        EXPECT_TRUE(center.history().isEmpty());
        EXPECT_TRUE(logs.contains(key ? "Arquivo criptografado com outra chave: activity-history.json"
                                      : "Arquivo criptografado sem chave: activity-history.json"));
        center.post(event(clock, "Depois"));
        center.post(event(clock, "Mais um"));
        clock.advance(0.6);
        center.clearHistory();
        center.flush();
        EXPECT_EQ(test::readAll(path), original);
        EXPECT_EQ(logs.count("Falha ao salvar histórico de atividade: Os dados estão criptografados e a chave não "
                             "está disponível. Nada foi alterado."),
                  2);
        // The history stays in memory all the same.
        EXPECT_TRUE(center.history().isEmpty());
    }

    // With the right key the history opens again.
    ActivityCenter reopened(store(cipher('k')), 7, clock);
    EXPECT_EQ(titles(reopened), QStringList{"Secreto"});
}

TEST_F(HistoryFile, AFailedWriteIsLoggedAndKeepsTheHistoryInMemory) {
    QDir().mkpath(dir.file("support"));
    test::writeAll(dir.file("blocker"), "a file where the folder should be");
    path = dir.file("blocker/activity-history.json");
    test::LogCapture logs;
    ActivityCenter center(store(), 7, clock);
    center.post(event(clock, "Fica na memória"));
    center.flush();
    EXPECT_EQ(logs.count("Falha ao salvar histórico de atividade: "), 1);
    EXPECT_EQ(titles(center), QStringList{"Fica na memória"});
    EXPECT_EQ(test::readAll(dir.file("blocker")), "a file where the folder should be");
}
