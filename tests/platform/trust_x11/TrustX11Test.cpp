#include "platform/linux/LinuxTrustProbe.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(TrustX11, TheSessionAnswersAllThree) {
    LinuxTrustProbe probe;
    const TrustReport report = probe.check();
    EXPECT_TRUE(report.accessibility);  // the session bus starts the accessibility bus on demand
    EXPECT_TRUE(report.screen);
    EXPECT_TRUE(report.keyboard);
    EXPECT_EQ(formatTrustReport(report), "acessibilidade=true tela=true teclado=true");
}
