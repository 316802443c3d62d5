#include "app/SideClickProbe.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(SideClickProbe, TheTextIsMarkedOnlyWhenItIsExactlyOneLowerCaseX) {
    const struct {
        QString typed;
        bool marked;
    } cases[] = {{"x", true}, {"X", false}, {"xx", false}, {"", false}, {" x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString line = SideClickProbe::textLine(c.typed);
        EXPECT_EQ(line, "texto no editor de texto: “" + c.typed + "” (esperado “x”) " + (c.marked ? "✓" : "✗"));
    }
}

TEST(SideClickProbe, EventsAreQuotedInArrivalOrderAndNoneIsAnEmptyPair) {
    EXPECT_EQ(SideClickProbe::eventsLine({}), "eventos: []");
    EXPECT_EQ(SideClickProbe::eventsLine({"down@painel", "up@painel"}), R"(eventos: ["down@painel", "up@painel"])");
    EXPECT_EQ(SideClickProbe::eventsLine({"down@janela “Outra”"}), R"(eventos: ["down@janela “Outra”"])");
}

TEST(SideClickProbe, FramesAreWrittenWithOneDecimalDigit) {
    EXPECT_EQ(SideClickProbe::frameText(810, 80, 300, 60), "(810.0, 80.0, 300.0, 60.0)");
    EXPECT_EQ(SideClickProbe::frameText(-150, 0, 300, 60), "(-150.0, 0.0, 300.0, 60.0)");
}
