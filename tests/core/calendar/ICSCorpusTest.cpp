#include "core/calendar/ICSParser.h"

#include "CalendarTestSupport.h"
#include "support/TestEnvironment.h"

#include <QDirIterator>

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;
namespace ics = velto::ICSParser;

// The fuzzer's corpus, crashes it once found included: each input is read and listed, and the
// listing keeps the window and its order.
TEST(ICSCorpus, EveryInputIsListedWithinItsWindowInOrder) {
    SystemZone system("Europe/Berlin");
    const QDateTime from = utc(2024, 1, 1);
    const QDateTime to = from.addSecs(120LL * 86400);
    int files = 0;
    int listed = 0;
    QDirIterator it(sourceDir() + "/fuzz/corpus/ics", QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = QString::fromUtf8(readAll(path));
        const auto occurrences = ics::occurrences(ics::parse(text), from, to);
        for (qsizetype i = 0; i < occurrences.size(); ++i) {
            EXPECT_TRUE(occurrences[i].end > from && occurrences[i].start < to) << path.toStdString();
            if (i > 0) EXPECT_LE(occurrences[i - 1].start, occurrences[i].start) << path.toStdString();
        }
        listed += static_cast<int>(occurrences.size());
        ++files;
    }
    EXPECT_GE(files, 5);
    EXPECT_GT(listed, 0);
}
