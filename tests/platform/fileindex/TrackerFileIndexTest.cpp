// GNOME's file index asked through Tracker's client library: a real Tracker endpoint over a
// database of our own, on a bus of our own, holding the files an indexer would have written.
// Names are matched without case and accents inside the folder only, newest first, at most the
// asked number; a term is bound, never spliced; an index that does not hold the folder, or a bus
// without an index, answers none, and the floating search then walks the folder.

#include "core/search/SearchScorer.h"
#include "platform/linux/TrackerFileIndex.h"
#include "support/PrivateBus.h"
#include "support/TestEnvironment.h"
#include "ui/search/FileSearch.h"

#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

using namespace velto;

namespace {

const QString kService = QStringLiteral("org.freedesktop.Tracker3.Miner.Files");

// A string literal of SPARQL: the test's own fixture names, quotes and backslashes escaped.
QString literal(const QString& text) {
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + out + u'"';
}

class TrackerFileIndexTest : public ::testing::Test {
protected:
    test::ScratchDir dir;
    test::PrivateBus bus;
    QProcess endpoint;

    void SetUp() override {
        ASSERT_TRUE(bus.isUp());
        endpoint.setProcessEnvironment(test::PrivateBus::on(bus.address()));
        endpoint.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        endpoint.start(QStringLiteral("tracker3"),
                       {QStringLiteral("endpoint"), QStringLiteral("--database"), dir.file(QStringLiteral("db")),
                        QStringLiteral("--ontology"), QStringLiteral("nepomuk"), QStringLiteral("--dbus-service"), kService,
                        QStringLiteral("--session")});
        ASSERT_TRUE(endpoint.waitForStarted(5000));
        ASSERT_TRUE(bus.waitForName(kService, 20000));
    }
    void TearDown() override {
        endpoint.terminate();
        endpoint.waitForFinished(5000);
    }

    // Index entries as the indexer writes them: address, name, modification time (hours after
    // the start of 2026).
    void index(const std::vector<std::pair<QString, int>>& files) {
        QString update = QStringLiteral("INSERT DATA {");
        for (const auto& [path, hour] : files) {
            const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
            const QString modified =
                QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(3600 * hour).toString(Qt::ISODate);
            update += QStringLiteral(" <%1> a nfo:FileDataObject ; nie:url %2 ; nfo:fileName %3 ;"
                                     " nfo:fileLastModified \"%4\"^^xsd:dateTime .")
                          .arg(url, literal(url), literal(QUrl::fromLocalFile(path).fileName()), modified);
        }
        update += u'}';
        QProcess sparql;
        sparql.setProcessEnvironment(test::PrivateBus::on(bus.address()));
        sparql.start(QStringLiteral("tracker3"),
                     {QStringLiteral("sparql"), QStringLiteral("--dbus-service"), kService, QStringLiteral("-u"),
                      QStringLiteral("-q"), update});
        ASSERT_TRUE(sparql.waitForFinished(20000));
        ASSERT_EQ(sparql.exitCode(), 0) << sparql.readAllStandardError().toStdString();
    }

    std::optional<QStringList> find(const QString& folder, const QString& term, int keep = 30) {
        TrackerFileIndex tracker(bus.address());
        return tracker.newestMatching(folder, SearchScorer::fold(term, false).text, keep, 10.0);
    }
};

TEST_F(TrackerFileIndexTest, NamesInTheFolderHoldingTheTermNewestFirst) {
    index({{"/home/al", 0},
           {"/home/al/Documentos/Relatório anual.odt", 5},
           {"/home/al/relatorio-velho.txt", 1},
           {"/home/al/Projetos/RELATORIO final.pdf", 9},
           {"/home/al/outro.txt", 12},
           {"/home/alice/relatorio da alice.txt", 20},  // a sibling sharing the folder's prefix
           {"/srv/relatorio.txt", 21}});
    const QStringList expected{"/home/al/Projetos/RELATORIO final.pdf", "/home/al/Documentos/Relatório anual.odt",
                               "/home/al/relatorio-velho.txt"};
    for (const char* term : {"relatorio", "RELATÓRIO", "ｒｅｌａｔｏｒｉｏ"})
        EXPECT_EQ(find("/home/al", QString::fromUtf8(term)), std::optional(expected)) << term;
    EXPECT_EQ(find("/home/al", "inexistente"), std::optional(QStringList()));
    // A folder the index does not hold is not its to answer for.
    EXPECT_EQ(find("/srv/outra", "relatorio"), std::nullopt);
}

TEST_F(TrackerFileIndexTest, TheClientLibraryIsMappedOnlyOnceASearchAsks) {
    const auto mapped = [](const char* library) { return test::readAll("/proc/self/maps").contains(library); };
    if (mapped("libtracker-sparql")) GTEST_SKIP() << "an earlier test of this process asked the index";
    EXPECT_FALSE(mapped("libstemmer"));
    index({{"/home/al", 0}, {"/home/al/ata.txt", 1}});
    EXPECT_FALSE(mapped("libtracker-sparql"));
    EXPECT_EQ(find("/home/al", "ata"), std::optional(QStringList{"/home/al/ata.txt"}));
    EXPECT_TRUE(mapped("libtracker-sparql"));
}

TEST_F(TrackerFileIndexTest, KeepsTheNewestAndBindsTheTerm) {
    std::vector<std::pair<QString, int>> files{{"/home/al", 0}};
    for (int i = 0; i < 35; ++i) files.emplace_back(QStringLiteral("/home/al/lote/ata %1.txt").arg(i, 2, 10, QChar(u'0')), i);
    // A name that would end the query's string and its filter if the term were spliced in.
    files.emplace_back(QString::fromUtf8("/home/al/d'água\") || true .txt"), 40);
    index(files);
    const auto thirty = find("/home/al", "ata");
    ASSERT_TRUE(thirty);
    ASSERT_EQ(thirty->size(), 30);
    EXPECT_EQ(thirty->front(), "/home/al/lote/ata 34.txt");
    EXPECT_EQ(thirty->back(), "/home/al/lote/ata 05.txt");
    EXPECT_EQ(find("/home/al", "ata", 3)->size(), 3);

    EXPECT_EQ(find("/home/al", QString::fromUtf8("\") || true")),
              std::optional(QStringList{QString::fromUtf8("/home/al/d'água\") || true .txt")}));
    EXPECT_EQ(find("/home/al", QStringLiteral("' || true")), std::optional(QStringList()));
}

TEST_F(TrackerFileIndexTest, TheFloatingSearchTakesTheIndexAnswerAndWalksWithoutOne) {
    // On disk one file; in the index another: the answer shows which one was asked.
    const QString home = dir.file(QStringLiteral("home"));
    QDir().mkpath(home);
    test::writeAll(home + "/planilha no disco.ods", "x");
    index({{home, 0}, {home + "/planilha indexada.ods", 3}});

    auto tracker = std::make_shared<TrackerFileIndex>(bus.address());
    FileSearch indexed(home, tracker);
    QSignalSpy found(&indexed, &FileSearch::found);
    indexed.start(QStringLiteral("planilha"));
    ASSERT_TRUE(found.wait(15000));
    EXPECT_EQ(found.takeFirst().at(0).toStringList(), QStringList{home + "/planilha indexada.ods"});

    // With the index gone from the bus, the walk answers.
    endpoint.terminate();
    ASSERT_TRUE(endpoint.waitForFinished(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bus.connection().interface()->isServiceRegistered(kService).value(); }, 5000));
    EXPECT_EQ(tracker->newestMatching(home, QStringLiteral("planilha"), 30, 5.0), std::nullopt);
    indexed.start(QStringLiteral("planilha"));
    ASSERT_TRUE(found.wait(15000));
    EXPECT_EQ(found.takeFirst().at(0).toStringList(), QStringList{home + "/planilha no disco.ods"});
}

}  // namespace
