// The log as the program's own sink writes it: its lines are Portuguese, with neither a source
// file's name nor a decoder's English; those go to the debug lines, written only when VELTO_DEBUG
// asks for them.

#include "core/activity/ActivityCenter.h"
#include "core/support/Clock.h"
#include "platform/LogSink.h"
#include "platform/memory/MemoryAudioOutput.h"
#include "support/TestEnvironment.h"
#include "system/audio/AudioService.h"

#include <QFile>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace velto;

namespace {

// What the process writes to standard error while it lives, into a file.
class StandardError {
public:
    explicit StandardError(const QString& file) {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StandardError() {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }

private:
    int m_saved = -1;
};

// The sink installed while it lives; Qt's own handler and filters afterwards.
struct InstalledSink {
    explicit InstalledSink(bool debug) {
        if (debug)
            qputenv("VELTO_DEBUG", "1");
        else
            qunsetenv("VELTO_DEBUG");
        installLogSink();
    }
    ~InstalledSink() {
        qInstallMessageHandler(nullptr);
        QLoggingCategory::setFilterRules(QString());
        qunsetenv("VELTO_DEBUG");
    }
};

}  // namespace

TEST(LogLanguage, LinesArePortugueseAndTheDebugLinesHoldTheRest) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "VELTO_DEBUG" : "plain");
        test::ScratchDir dir;
        const QString data = dir.file("activity-history.json");
        test::writeAll(data, test::readAll(test::fixture("persistence/invalid.json")));
        ManualClock clock;
        MemoryAudioOutput output;
        output.switchOutput(AudioOutputDevice{7, QStringLiteral("Alto-falantes"), 0.5f, false, true});
        AudioService audio(output, clock);
        audio.start();
        {
            StandardError captured(dir.file("stderr.txt"));
            InstalledSink sink(debug);
            audio.setVolume(0.375f);
            ActivityCenter::Store(data, std::nullopt, clock).load();
        }
        const QStringList lines = QString::fromUtf8(test::readAll(dir.file("stderr.txt"))).split('\n', Qt::SkipEmptyParts);
        QStringList plain, debugLines;
        for (const QString& line : lines) (line.contains(" debug app.veltodeck.") ? debugLines : plain) << line;

        const QStringList expected{
            "info app.veltodeck.VeltoDeck.input: Volume ajustado pelo Velto Deck: 37%",
            "error app.veltodeck.VeltoDeck.storage: Arquivo de dados ilegível (activity-history.json): Os dados não "
            "estão no formato correto."};
        ASSERT_EQ(plain.size(), expected.size()) << lines.join('\n').toStdString();
        for (qsizetype i = 0; i < plain.size(); ++i) {
            // After the time stamp.
            EXPECT_EQ(plain[i].section(QLatin1Char(' '), 1).toStdString(), expected[i].toStdString());
        }
        if (!debug) {
            EXPECT_TRUE(debugLines.isEmpty()) << debugLines.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(debugLines.size(), 2) << lines.join('\n').toStdString();
        EXPECT_TRUE(debugLines[0].contains("Volume ajustado pelo Velto Deck: 37% (LogLanguageTest.cpp:"))
            << debugLines[0].toStdString();
        EXPECT_TRUE(debugLines[1].contains("storage: activity-history.json: ")) << debugLines[1].toStdString();
    }
}
