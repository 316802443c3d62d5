#include "support/ManualMotion.h"
#include "support/Pixels.h"

#include "ui/kit/EdgeFade.h"
#include "ui/kit/KeyedList.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace velto;

namespace {

// A row of a fixed preferred size that counts how often rows were made.
class Row final : public QWidget {
public:
    Row(QString key, QSize hint) : key(std::move(key)), hint(hint) {}
    QSize sizeHint() const override { return hint; }
    void setHint(QSize size) {
        hint = size;
        updateGeometry();
    }
    QString key;
    QSize hint;
};

struct List {
    explicit List(Qt::Orientation orientation = Qt::Vertical, QSize size = {300, 200}) : list(orientation, 5) {
        list.resize(size);
        list.show();
    }
    void set(const QStringList& keys, QSize hint = {100, 20}) {
        list.setKeys(std::vector<QString>(keys.begin(), keys.end()), [&](const QString& key) {
            ++made[key];
            return new Row(key, hint);
        });
        settle(0);
    }
    void settle(double seconds) {
        motion.advance(seconds);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QStringList shown() const {
        QStringList keys;
        for (QWidget* row : list.rows()) keys << static_cast<Row*>(row)->key;
        return keys;
    }
    int top(const QString& key) const { return list.row(key)->y(); }

    test::ManualMotion motion;
    kit::KeyedList list;
    std::map<QString, int> made;
};

}  // namespace

TEST(KeyedList, RowsAreKeptByKeyAndLaidOutInTheNewOrder) {
    List l;
    l.set({"a", "b", "c"});
    QWidget* a = l.list.row("a");
    QPointer<QWidget> b = l.list.row("b");
    EXPECT_EQ(l.shown(), (QStringList{"a", "b", "c"}));
    // Full width, preferred height, 5 points apart.
    EXPECT_EQ(l.list.placeOf("b"), QRect(0, 25, 300, 20));
    EXPECT_EQ(l.top("c"), 50);

    l.set({"c", "d", "a"});
    EXPECT_EQ(l.shown(), (QStringList{"c", "d", "a"}));
    EXPECT_EQ(l.list.row("a"), a);  // not rebuilt
    EXPECT_EQ((std::vector<int>{l.made["a"], l.made["b"], l.made["c"], l.made["d"]}), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(l.top("c"), 0);
    EXPECT_EQ(l.top("d"), 25);
    EXPECT_EQ(l.top("a"), 50);
    // The row of a key that went is off the list at once and deleted after the event.
    EXPECT_EQ(l.list.row("b"), nullptr);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(l.list.widget()->minimumHeight(), 70);

    l.set({});
    EXPECT_TRUE(l.list.rows().empty());
    EXPECT_EQ(l.list.widget()->minimumHeight(), 0);
}

TEST(KeyedList, KeptRowsAreHiddenWhileUnlistedAndNeverDeleted) {
    List l;
    auto* header = new Row("header", {100, 12});
    QPointer<QWidget> watch = header;
    l.list.keepRow("header", header);
    EXPECT_TRUE(header->isHidden());
    l.set({"header", "x"});
    EXPECT_EQ(l.list.row("header"), header);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(l.top("x"), 17);
    EXPECT_EQ(l.made.count("header"), 0u);

    l.set({"x"});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(watch);
    EXPECT_TRUE(header->isHidden());
    EXPECT_EQ(l.top("x"), 0);
    l.set({"header", "x"});
    EXPECT_EQ(l.list.row("header"), header);
    EXPECT_TRUE(header->isVisible());
}

TEST(KeyedList, ARowThatChangesSizeMovesTheRowsAfterIt) {
    List l;
    l.set({"a", "b"});
    static_cast<Row*>(l.list.row("a"))->setHint({100, 40});
    l.settle(0);
    EXPECT_EQ(l.list.row("a")->height(), 40);
    EXPECT_EQ(l.top("b"), 45);
}

TEST(KeyedList, WithATransitionRowsEnterLeaveAndSlide) {
    List l;
    l.list.setTransition(kit::Transition::opacity(), kit::Animation::easeInOut(0.2));
    l.set({"a", "b", "c"});
    l.settle(1);
    QPointer<QWidget> a = l.list.row("a");
    QWidget* c = l.list.row("c");

    l.set({"c", "b", "d"});
    // The new row enters, the leaving one stays on screen while it fades.
    EXPECT_TRUE(kit::isTransitioning(l.list.row("d")));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(kit::isTransitioning(a));
    EXPECT_EQ(l.list.row("a"), nullptr);
    // "c" slides from 50 up to 0: on its way halfway through, there at the end.
    EXPECT_EQ(l.list.placeOf("c")->top(), 0);
    l.settle(0.1);
    EXPECT_GT(c->y(), 0);
    EXPECT_LT(c->y(), 50);
    l.settle(1);
    EXPECT_EQ(c->y(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    EXPECT_FALSE(kit::isTransitioning(l.list.row("d")));
}

TEST(KeyedList, ARowOfCardsTakesTheirWidthsAndTheListsHeight) {
    List l(Qt::Horizontal, {300, 80});
    l.set({"a", "b"}, {150, 20});
    EXPECT_EQ(l.list.placeOf("a"), QRect(0, 0, 150, 80));
    EXPECT_EQ(l.list.placeOf("b"), QRect(155, 0, 150, 80));
    EXPECT_EQ(l.list.widget()->minimumWidth(), 305);
}

TEST(KeyedList, TheEdgeFadesWhileThereIsMoreToScrollTo) {
    List l(Qt::Vertical, {300, 100});
    l.set({"a", "b", "c", "d", "e", "f"});  // 145 points of rows in 100
    EXPECT_FALSE(l.list.isEdgeFaded());     // off unless asked
    l.list.setEdgeFade(true);
    EXPECT_TRUE(l.list.isEdgeFaded());
    auto* fade = qobject_cast<kit::EdgeFade*>(l.list.graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->edge(), Qt::BottomEdge);

    l.list.verticalScrollBar()->setValue(l.list.verticalScrollBar()->maximum());
    EXPECT_FALSE(l.list.isEdgeFaded());  // at the end
    l.list.verticalScrollBar()->setValue(0);
    EXPECT_TRUE(l.list.isEdgeFaded());

    l.set({"a", "b"});  // fits
    EXPECT_FALSE(l.list.isEdgeFaded());
    l.set({"a", "b", "c", "d", "e", "f"});
    l.list.setEdgeFade(false);
    EXPECT_FALSE(l.list.isEdgeFaded());
}

// A revealed row stands whole in the page, clear of the faded edge, scrolled the least: also a
// row listed a moment before, while the scrolling range has not yet grown to hold it.
TEST(KeyedList, ARevealedRowStandsWholeClearOfTheFade) {
    List l(Qt::Vertical, {300, 100});
    l.list.setEdgeFade(true);
    l.set({"a", "b", "c", "d", "e", "f", "g", "h"});  // rows of 20 every 25 points: 195 in 100
    QScrollBar* bar = l.list.verticalScrollBar();
    const int fade = int(std::ceil(kit::EdgeFade::defaultWidth));
    const auto whole = [&](const QString& key) {
        const QRect place = *l.list.placeOf(key);
        const int page = l.list.viewport()->height();
        const bool faded = l.list.isEdgeFaded();
        return place.top() >= bar->value() && place.bottom() + 1 <= bar->value() + page - (faded ? fade : 0);
    };
    ASSERT_FALSE(whole("d"));  // under the fade at the start
    l.list.reveal("d");
    EXPECT_TRUE(whole("d"));
    EXPECT_EQ(bar->value(), 75 + 20 + fade - l.list.viewport()->height());  // the least scroll
    l.list.reveal("a");
    EXPECT_EQ(bar->value(), 0);
    l.list.reveal("h");  // the last: the page ends with it and nothing fades
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(whole("h"));

    // A row listed while the list is hidden (a pane built before it shows), revealed before the
    // list has been laid out again.
    bar->setValue(0);
    l.list.hide();
    l.list.setKeys({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
                   [](const QString& key) { return new Row(key, {100, 20}); });
    l.list.reveal("j");
    l.list.show();
    l.settle(0);
    EXPECT_TRUE(whole("j"));
    EXPECT_EQ(bar->value(), bar->maximum());
}
