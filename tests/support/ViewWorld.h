#pragma once

// The notch's surroundings for tests of its views: the NotchWorld on a clock the test moves
// (2026-01-01 14:05 UTC), with the animations on another, and no modules until the test
// registers some.
//
//   test::ViewWorld w;
//   NotchViewModel model(7, NotchGeometry::metrics(test::plainScreen()), w.dependencies());
//   w.activity.upsert(w.live("a"));
//   w.settle();                      // transitions and springs run out

#include "support/ManualMotion.h"
#include "support/NotchWorld.h"

#include <QCoreApplication>

namespace velto::test {

struct ViewWorld : NotchWorld {
    ViewWorld() : NotchWorld({}, QDateTime(QDate(2026, 1, 1), QTime(14, 5), Qt::UTC), 30) {}

    ManualMotion motion;

    LiveActivity live(QString id, QString source = QStringLiteral("jobs"), std::int64_t priority = 0) {
        LiveActivity a;
        a.id = id;
        a.source = std::move(source);
        a.symbol = QStringLiteral("doc.on.doc");
        a.title = QStringLiteral("Convertendo ") + id;
        a.priority = priority;
        return a;
    }
    void postFeedback(const QString& title, FeedbackStyle style = FeedbackStyle::success) {
        activity.post(ActivityEvent::make(clock, QStringLiteral("checkmark.circle.fill"), title, style, "jobs"),
                      ActivityCenter::Presentation::transientOnly);
    }
    // Lets transitions and springs run out.
    void settle(double seconds = 1.5) {
        motion.advance(seconds);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

}  // namespace velto::test
