// Every input of the fuzzing corpus (fuzz/corpus/<target>) and every input a fuzzing run found
// (tests/fixtures/fuzz/<target>, one file each, kept once the fault is mended) still passes its
// target's check. The runs themselves are scripts/fuzz, outside the suite.

#include "FuzzChecks.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

using namespace velto;

namespace {

QStringList inputsOf(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

void replay(const char* target) {
    const QStringList corpus = inputsOf(test::sourceDir() + "/fuzz/corpus/" + target);
    const QStringList found = inputsOf(test::fixture(QStringLiteral("fuzz/") + target));
    // A corpus is always kept in the repository.
    ASSERT_FALSE(corpus.isEmpty()) << target;
    test::LogCapture quiet;  // each input logs what the store made of it
    for (const QString& file : corpus + found) {
        const auto broken = fuzz::check(QString::fromUtf8(target), test::readAll(file));
        EXPECT_FALSE(broken) << file.toStdString() << ": " << broken.value_or("");
    }
}

}  // namespace

TEST(FuzzReplay, SettingsCoder) { replay(fuzz::kSettingsCoder); }
TEST(FuzzReplay, JsonStore) { replay(fuzz::kJsonStore); }
TEST(FuzzReplay, SealedFile) { replay(fuzz::kSealedFile); }
