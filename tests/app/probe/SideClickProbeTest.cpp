#include "app/selfcheck/SideClickProbe.h"

#include <QRect>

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

TEST(SideClickProbe, CountsReadOnlyAsSignedWholeNumbersAndMarkTheirChange) {
    const struct {
        QString text;
        std::optional<qint64> read;
    } counts[] = {{"1", 1}, {"+2", 2}, {"-3", -3}, {"0", 0}, {"", std::nullopt}, {"1.0", std::nullopt},
                  {"erro: sem janela", std::nullopt}, {" 1", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto& c : counts) EXPECT_EQ(SideClickProbe::countOf(c.text), c.read) << c.text.toStdString();

    EXPECT_EQ(SideClickProbe::windowsLine("1", "2"), "janelas de informações: antes 1, depois 2 ✓");
    EXPECT_EQ(SideClickProbe::windowsLine("1", "1"), "janelas de informações: antes 1, depois 1 ✗");
    EXPECT_EQ(SideClickProbe::windowsLine("erro", "1"), "janelas de informações: antes erro, depois 1 ✓");
    EXPECT_EQ(SideClickProbe::pressLine(0, "1"), "AXPress 0: janelas 1 ✓");
    EXPECT_EQ(SideClickProbe::pressLine(0, "0"), "AXPress 0: janelas 0 ✗");
    EXPECT_EQ(SideClickProbe::pressLine(-1, "erro"), "AXPress -1: janelas erro ✗");
}

TEST(SideClickProbe, ButtonsAreListedWithTheirCentresTheFractionsDropped) {
    EXPECT_EQ(SideClickProbe::buttonsText({}), "");
    const std::vector<SideClickProbe::Button> buttons{
        {"Informações (Ctrl+I)", QRect(100, 10, 31, 21), {}},  // centre 115.5, 20.5
        {"?", QRect(-1, 0, 1, 2), {}},                         // centre -0.5, 1
    };
    EXPECT_EQ(SideClickProbe::buttonsText(buttons), "Informações (Ctrl+I) @115,20 | ? @0,1");
}
