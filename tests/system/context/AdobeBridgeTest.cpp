// The design applications' colours over the script runner: on this desktop every call answers that
// the application is not open; on the in-memory runner, the answers read, the errors told apart and
// the scripts sent.

#include "system/context/AdobeBridge.h"

#include "platform/linux/LinuxScriptRunner.h"
#include "platform/memory/MemoryScriptRunner.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::AdobeBridge;

TEST(AdobeBridge, NothingRunsHereAndEveryCallSaysSo) {
    LinuxScriptRunner desktop;
    for (App app : {App::photoshop, App::illustrator}) {
        const auto read = colors(desktop, app);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind, BridgeError::Kind::notRunning);
        EXPECT_EQ(read.error().description(), "O app não está aberto.");
        EXPECT_FALSE(swap(desktop, app));
        EXPECT_FALSE(setColor(desktop, app, "#ff0000", true));
    }
}

TEST(AdobeBridge, ColoursAreReadFromTheAnswerAndPiecesOfAnotherLengthAreAbsent) {
    const std::vector<std::pair<QString, Colors>> cases{
        {"ff6b35,3a6ea5", {"FF6B35", "3A6EA5"}},
        {"  FF6B35,3A6EA5\n", {"FF6B35", "3A6EA5"}},  // the runner's answer is trimmed
        {"FF6B35,", {"FF6B35", std::nullopt}},
        {"FF6B35", {"FF6B35", std::nullopt}},
        {",3A6EA5", {std::nullopt, "3A6EA5"}},
        {"FFF,3A6EA50", {std::nullopt, std::nullopt}},
    };
    for (const auto& [answer, expected] : cases) {
        MemoryScriptRunner runner;
        runner.running = {"com.adobe.Photoshop"};
        runner.answers = [answer](const QString&, const QString&) { return answer; };
        const auto read = colors(runner, App::photoshop);
        ASSERT_TRUE(read) << answer.toStdString();
        EXPECT_EQ(*read, expected) << answer.toStdString();
    }
}

TEST(AdobeBridge, ScriptErrorsAreToldApartAndTheScriptsNameTheirTargets) {
    MemoryScriptRunner runner;
    runner.running = {"com.adobe.illustrator"};
    runner.answers = [](const QString&, const QString&) -> std::expected<QString, ScriptRunner::Failure> {
        return std::unexpected(ScriptRunner::Failure{ScriptRunner::Failure::Kind::script, " Error: NO_DOC \n"});
    };
    const auto read = colors(runner, App::illustrator);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), (BridgeError{BridgeError::Kind::script, "Error: NO_DOC"}));
    EXPECT_EQ(read.error().description(), "Abra um documento para usar as cores.");
    EXPECT_EQ((BridgeError{BridgeError::Kind::script, "boom"}).description(), "boom");

    runner.answers = nullptr;
    ASSERT_TRUE(setColor(runner, App::illustrator, "#3a6ea5", false));
    ASSERT_FALSE(setColor(runner, App::photoshop, "#3a6ea5", false));  // not running: nothing sent
    ASSERT_EQ(runner.scripts.size(), 2u);
    EXPECT_EQ(runner.scripts[1].first, "com.adobe.illustrator");
    EXPECT_TRUE(runner.scripts[1].second.contains("mk('3A6EA5')"));
    EXPECT_TRUE(runner.scripts[1].second.contains("defaultStrokeColor=c"));
    EXPECT_TRUE(setScript(App::photoshop, "ff6b35", true).contains("hexValue='FF6B35';app.foregroundColor=c"));
    EXPECT_EQ(hexDigits("#12-ab-CD-ef"), "12ABCD");
}
