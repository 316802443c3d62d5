#pragma once

// Waiting, in the desktop session, until what moves on screen has come to rest: no animation
// with an end runs on the application's driver (a spinner or a pulse may go on), and what the
// views drew has reached the X server. Used before a screenshot instead of a fixed pause.
//
//   ASSERT_TRUE(test::waitForAnimationsToSettle());
//   QImage img = test::screenshot("panel_x11", "8-expanded");

#include "ui/kit/Animation.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTest>

namespace velto::test {

inline bool waitForAnimationsToSettle(int milliseconds = 20000) {
    const bool settled = QTest::qWaitFor([] { return kit::AnimationDriver::shared().isSettled(); }, milliseconds);
    // The last frame's paint, then a round trip so the server has it before anyone reads it.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    return settled;
}

}  // namespace velto::test
