#pragma once

// Counts the paint events of a widget and of everything below it, to show that an idle view
// costs nothing.
//
//   test::PaintCounter counter(root);
//   ...
//   counter.watch();            // also what was added below the root since
//   EXPECT_EQ(counter.paints, 0);

#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QObject>
#include <QWidget>

namespace velto::test {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* root) : m_root(root) { watch(); }
    void watch() {
        m_root->installEventFilter(this);
        for (QWidget* w : m_root->findChildren<QWidget*>()) w->installEventFilter(this);
    }
    int paints = 0;
    // What those paints covered, in the root's coordinates.
    QRegion painted;
    void reset() {
        paints = 0;
        painted = {};
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            auto* w = static_cast<QWidget*>(o);
            painted += static_cast<QPaintEvent*>(e)->region().translated(w == m_root ? QPoint() : w->mapTo(m_root, QPoint()));
        }
        return false;
    }

private:
    QWidget* m_root;
};

}  // namespace velto::test
