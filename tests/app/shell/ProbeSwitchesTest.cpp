#include "app/selfcheck/ProbeSwitches.h"
#include "platform/memory/MemoryTrustProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace velto;

namespace {

const QString cwd = QStringLiteral("/work/here");

QStringList line(std::initializer_list<const char*> args) {
    QStringList list{QStringLiteral("/usr/bin/velto")};
    for (const char* a : args) list.append(QString::fromUtf8(a));
    return list;
}

struct ScanCase {
    const char* name;
    QStringList arguments;
    std::optional<ProbeKind> kind;
    QString output;
};

}  // namespace

TEST(ProbeSwitches, TheFirstQualifyingSwitchInTheFixedOrderWins) {
    const std::vector<ScanCase> cases = {
        {"none", line({}), std::nullopt, {}},
        {"order of the table, not of the command line", line({"--probe-adobe", "/a", "--probe-smart", "/s"}),
         ProbeKind::smart, "/s"},
        {"trust before adobe", line({"--probe-adobe", "/a", "--probe-trust", "/b"}), ProbeKind::trust, "/b"},
        {"a switch without its report is skipped", line({"--probe-trust"}), std::nullopt, {}},
        {"ics with an address only is skipped", line({"--probe-ics", "https://x/feed.ics"}), std::nullopt, {}},
        {"ics with address and report", line({"--probe-ics", "https://x/feed.ics", "/r"}), ProbeKind::ics, "/r"},
        {"the argument after a switch is taken whatever it says", line({"--probe-smart", "--probe-trust", "/t"}),
         ProbeKind::smart, "/work/here/--probe-trust"},
        {"radial needs no argument and beats meeting", line({"--probe-meeting", "/m", "--probe-radial"}),
         ProbeKind::radial, {}},
        {"radial loses to studio", line({"--probe-radial", "--probe-studio", "/o", "/v.mov"}), ProbeKind::studio, "/o"},
        {"compress with a report and no file is skipped", line({"--probe-compress", "/r"}), std::nullopt, {}},
        {"a relative report resolves against the working folder", line({"--probe-trust", "out/r.txt"}),
         ProbeKind::trust, "/work/here/out/r.txt"},
        {"a switch counts at its first position only", line({"--probe-trust", "/first", "--probe-trust", "/second"}),
         ProbeKind::trust, "/first"},
        {"matching is exact and case-sensitive", line({"--Probe-trust", "/x", "--probe-trust=/y"}), std::nullopt, {}},
        {"the drive switches are no probes", line({"--probe-open", "2", "--probe-drop", "/f"}), std::nullopt, {}},
        {"the last of the table", line({"--probe-adobe", "/a"}), ProbeKind::adobe, "/a"},
        {"a switch of no self-check starts the application", line({"-x", "--probe-later", "/r"}), std::nullopt, {}},
        {"a known switch wins over an unknown one", line({"--probe-later", "--probe-radial"}), ProbeKind::radial, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = scanProbeSwitches(c.arguments, cwd);
        ASSERT_EQ(found.has_value(), c.kind.has_value());
        if (!found) continue;
        EXPECT_EQ(found->kind, *c.kind);
        EXPECT_EQ(found->output, c.output);
    }
}

TEST(ProbeSwitches, ArgumentsArePickedFromTheirPlaces) {
    const auto compress = scanProbeSwitches(line({"-x", "--probe-compress", "/r", "a.pdf", "/b.png"}), cwd);
    ASSERT_TRUE(compress);
    EXPECT_EQ(compress->position, 2);
    EXPECT_EQ(compress->output, "/r");
    EXPECT_EQ(compress->files, QStringList({"/work/here/a.pdf", "/b.png"}));

    const auto menus = scanProbeSwitches(line({"--probe-menus", "org.mozilla.firefox", "/r"}), cwd);
    ASSERT_TRUE(menus);
    EXPECT_EQ(menus->kind, ProbeKind::menus);
    EXPECT_EQ(menus->text, "org.mozilla.firefox");
    EXPECT_EQ(menus->output, "/r");

    const auto studio = scanProbeSwitches(line({"--probe-studio", "/o.png", "clip.mov"}), cwd);
    ASSERT_TRUE(studio);
    EXPECT_EQ(studio->video, "/work/here/clip.mov");
    EXPECT_EQ(studio->switchName, "--probe-studio");
}

TEST(ProbeSwitches, DriveSwitchesAreFoundEachOnItsOwn) {
    struct Case {
        const char* name;
        QStringList arguments;
        DriveSwitches expected;
    };
    const std::vector<Case> cases = {
        {"nothing", line({}), {}},
        {"open", line({"--probe-open", "2"}), {2.0, std::nullopt}},
        {"open with a fraction", line({"--probe-open", "0.5"}), {0.5, std::nullopt}},
        {"open that is no number arms nothing", line({"--probe-open", "x"}), {}},
        {"open with a padded number", line({"--probe-open", " 2"}), {}},
        {"open that is not finite", line({"--probe-open", "inf"}), {}},
        {"open at the end", line({"--probe-open"}), {}},
        {"drop", line({"--probe-drop", "f.txt"}), {std::nullopt, QStringLiteral("/work/here/f.txt")}},
        {"both", line({"--probe-drop", "/f", "--probe-open", "3"}), {3.0, QStringLiteral("/f")}},
        {"the first occurrence counts", line({"--probe-open", "1", "--probe-open", "9"}), {1.0, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scanDriveSwitches(c.arguments, cwd), c.expected);
    }
}

TEST(TrustReport, IsOneLineWithoutALineBreakAndReplacesTheFile) {
    test::ScratchDir dir;
    const QString out = dir.file("trust.txt");
    test::writeAll(out, "an older, longer report\nwith two lines\n");
    MemoryTrustProbe probe({true, false, true});
    ASSERT_TRUE(writeTrustReport(probe, out));
    EXPECT_EQ(test::readAll(out), QByteArray("acessibilidade=true tela=false teclado=true"));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList({"trust.txt"}));
}

TEST(TrustReport, AReportThatCannotBeWrittenFailsAndCreatesNoFolder) {
    test::ScratchDir dir;
    const QString out = dir.file("missing/folder/trust.txt");
    MemoryTrustProbe probe;
    QString error;
    EXPECT_FALSE(writeTrustReport(probe, out, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file("missing")));
}

TEST(ProbeReport, LinesAreJoinedBySingleLineFeedsWithNoneAfterTheLast) {
    test::ScratchDir dir;
    const QString out = dir.file("r.txt");
    const std::pair<QStringList, QByteArray> cases[] = {
        {{}, ""},
        {{"só uma"}, "s\xc3\xb3 uma"},
        {{"a", "", "c"}, "a\n\nc"},
    };
    for (const auto& [lines, bytes] : cases) {
        ASSERT_TRUE(writeProbeReport(lines, out));
        EXPECT_EQ(test::readAll(out), bytes);
    }
}
