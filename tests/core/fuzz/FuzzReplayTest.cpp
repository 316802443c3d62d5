// Every seed and every regression of each fuzz target (fuzz/corpus/<target>/ and its
// regressions/ folder, inputs a run once crashed or hung on, kept once the fault is mended) still
// passes its target's check. The runs themselves are scripts/fuzz, outside the suite.

#include "FuzzChecks.h"
#include "support/TestEnvironment.h"

#include "core/calendar/ICSParser.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QStringList inputsOf(const char* target) {
    QStringList files;
    QDirIterator it(test::sourceDir() + "/fuzz/corpus/" + target, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

class FuzzReplay : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() { fuzz::prepareProcess(); }
};

TEST_P(FuzzReplay, EverySeedAndRegressionPassesItsCheck) {
    const char* target = GetParam();
    const QStringList inputs = inputsOf(target);
    // Every target keeps its seeds in the repository.
    ASSERT_GE(inputs.size(), 5) << target;
    test::LogCapture quiet;  // each input logs what the store made of it
    for (const QString& file : inputs) {
        const auto broken = fuzz::check(QString::fromUtf8(target), test::readAll(file));
        EXPECT_FALSE(broken) << file.toStdString() << ": " << broken.value_or("");
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(fuzz::kTargets),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The calendar seeds reach the listing, not only the reader: a window that missed every event
// would check nothing.
TEST(FuzzReplaySeeds, CalendarSeedsListOccurrencesInTheirWindow) {
    fuzz::prepareProcess();
    const QDateTime from(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    qsizetype listed = 0;
    for (const QString& file : inputsOf(fuzz::kIcs))
        listed += ICSParser::occurrences(ICSParser::parse(QString::fromUtf8(test::readAll(file))), from, from.addDays(120)).size();
    EXPECT_GT(listed, 0);
}

}  // namespace
