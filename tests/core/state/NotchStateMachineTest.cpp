#include "core/state/NotchStateMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace velto;
using P = NotchPresentation;
using E = NotchEvent;

namespace {

const char* name(const P& p) {
    switch (p.kind()) {
    case P::Kind::collapsed: return "collapsed";
    case P::Kind::preview: return "preview";
    case P::Kind::expanded: return "expanded";
    case P::Kind::contextual: return p.context() == ContextKind::dropTarget ? "dropTarget" : "dropResult";
    }
    return "?";
}

const char* name(E e) {
    static const char* names[] = {"hoverEntered", "hoverExited",  "tap",         "hotKey",        "openRequested", "escape",
                                  "clickOutside", "dragEntered",  "dragExited",  "dropCompleted", "dismiss"};
    return names[int(e)];
}

std::string describe(const NotchBehavior& b) {
    std::ostringstream out;
    out << json::toRaw(b.hover) << (b.openOnClick ? " openOnClick" : "") << (b.closeOnMouseLeave ? " closeOnMouseLeave" : "")
        << (b.closeOnClickOutside ? " closeOnClickOutside" : "");
    return out.str();
}

// Every combination of the four switches.
std::vector<NotchBehavior> allBehaviors() {
    std::vector<NotchBehavior> list;
    for (auto hover : {HoverBehavior::none, HoverBehavior::preview, HoverBehavior::expand})
        for (bool click : {false, true})
            for (bool leave : {false, true})
                for (bool outside : {false, true}) list.push_back({hover, click, leave, outside});
    return list;
}

// Which behaviours a row of the table holds for; an unset switch means "whatever its value".
struct When {
    std::optional<HoverBehavior> hover;
    std::optional<bool> openOnClick, closeOnMouseLeave, closeOnClickOutside;
    bool matches(const NotchBehavior& b) const {
        return (!hover || *hover == b.hover) && (!openOnClick || *openOnClick == b.openOnClick) &&
               (!closeOnMouseLeave || *closeOnMouseLeave == b.closeOnMouseLeave) &&
               (!closeOnClickOutside || *closeOnClickOutside == b.closeOnClickOutside);
    }
};
const When any{};
When hover(HoverBehavior h) {
    When w;
    w.hover = h;
    return w;
}
When click(bool on) {
    When w;
    w.openOnClick = on;
    return w;
}
When leave(bool on) {
    When w;
    w.closeOnMouseLeave = on;
    return w;
}
When outside(bool on) {
    When w;
    w.closeOnClickOutside = on;
    return w;
}

struct Row {
    P from;
    E event;
    When when;
    std::optional<P> to;  // none: the incoming state comes back unchanged
};

const std::optional<P> unchanged;
const P collapsed = P::collapsed(), preview = P::preview(), expanded = P::expanded(), target = P::dropTarget(),
        result = P::dropResult();

// The whole transition table, one row per cell and switch value.
const Row table[] = {
    {collapsed, E::hoverEntered, hover(HoverBehavior::none), collapsed},
    {collapsed, E::hoverEntered, hover(HoverBehavior::preview), preview},
    {collapsed, E::hoverEntered, hover(HoverBehavior::expand), expanded},
    {preview, E::hoverEntered, any, preview},
    {expanded, E::hoverEntered, any, expanded},
    {target, E::hoverEntered, any, unchanged},
    {result, E::hoverEntered, any, result},

    {collapsed, E::hoverExited, any, collapsed},
    {preview, E::hoverExited, any, collapsed},
    {expanded, E::hoverExited, leave(true), collapsed},
    {expanded, E::hoverExited, leave(false), expanded},
    {target, E::hoverExited, any, unchanged},
    {result, E::hoverExited, leave(true), collapsed},
    {result, E::hoverExited, leave(false), result},

    {collapsed, E::tap, click(true), expanded},
    {collapsed, E::tap, click(false), collapsed},
    {preview, E::tap, click(true), expanded},
    {preview, E::tap, click(false), preview},
    {expanded, E::tap, any, expanded},
    {target, E::tap, any, unchanged},
    {result, E::tap, any, result},

    {collapsed, E::hotKey, any, expanded},
    {preview, E::hotKey, any, expanded},
    {expanded, E::hotKey, any, collapsed},
    {target, E::hotKey, any, collapsed},
    {result, E::hotKey, any, collapsed},

    {collapsed, E::openRequested, any, expanded},
    {preview, E::openRequested, any, expanded},
    {expanded, E::openRequested, any, expanded},
    {target, E::openRequested, any, expanded},
    {result, E::openRequested, any, expanded},

    {collapsed, E::escape, any, collapsed},
    {preview, E::escape, any, collapsed},
    {expanded, E::escape, any, collapsed},
    {target, E::escape, any, collapsed},
    {result, E::escape, any, collapsed},

    {collapsed, E::clickOutside, any, collapsed},
    {preview, E::clickOutside, any, collapsed},
    {expanded, E::clickOutside, outside(true), collapsed},
    {expanded, E::clickOutside, outside(false), expanded},
    {target, E::clickOutside, any, unchanged},
    {result, E::clickOutside, outside(true), collapsed},
    {result, E::clickOutside, outside(false), result},

    {collapsed, E::dragEntered, any, target},
    {preview, E::dragEntered, any, target},
    {expanded, E::dragEntered, any, target},
    {target, E::dragEntered, any, unchanged},
    {result, E::dragEntered, any, target},

    {collapsed, E::dragExited, any, collapsed},
    {preview, E::dragExited, any, preview},
    {expanded, E::dragExited, any, expanded},
    {target, E::dragExited, any, collapsed},  // without a return point
    {result, E::dragExited, any, result},

    {collapsed, E::dropCompleted, any, result},
    {preview, E::dropCompleted, any, result},
    {expanded, E::dropCompleted, any, result},
    {target, E::dropCompleted, any, result},
    {result, E::dropCompleted, any, result},

    {collapsed, E::dismiss, any, collapsed},
    {preview, E::dismiss, any, collapsed},
    {expanded, E::dismiss, any, collapsed},
    {target, E::dismiss, any, collapsed},
    {result, E::dismiss, any, collapsed},
};

NotchState reduce(NotchState s, E e, const NotchBehavior& b) { return NotchStateMachine::reduce(s, e, b); }

const NotchBehavior defaults{HoverBehavior::preview, true, true, true};

}  // namespace

TEST(NotchStateMachine, EveryCellOfTheTransitionTableForEveryBehaviour) {
    int checked = 0;
    for (const auto& row : table) {
        for (const auto& behavior : allBehaviors()) {
            if (!row.when.matches(behavior)) continue;
            const std::string what =
                std::string(name(row.from)) + " + " + name(row.event) + " with " + describe(behavior);
            const NotchState in{row.from, std::nullopt};
            const NotchState out = NotchStateMachine::reduce(in, row.event, behavior);
            const NotchState expected{row.to.value_or(row.from),
                                      row.event == E::dragEntered && row.from == expanded ? std::optional(expanded) : std::nullopt};
            EXPECT_EQ(out, row.to ? expected : in) << what;
            ++checked;
        }
    }
    // Each of the 55 cells is covered for all 24 behaviours.
    EXPECT_EQ(checked, 55 * 24);
}

TEST(NotchStateMachine, OnlyTheDropTargetCarriesItsReturnPoint) {
    // Hand-built states with a stale return point: every row but the drop target's unchanged
    // cells and its transitions into itself forgets it.
    for (const auto& row : table) {
        for (const auto& stale : {expanded, result, target}) {
            const auto behaviors = allBehaviors();
            const auto behavior = *std::ranges::find_if(behaviors, [&](const auto& b) { return row.when.matches(b); });
            const NotchState in{row.from, stale};
            const NotchState out = NotchStateMachine::reduce(in, row.event, behavior);
            const std::string what = std::string(name(row.from)) + " + " + name(row.event) + " carrying " + name(stale);
            if (!row.to) {
                EXPECT_EQ(out, in) << what;
            } else if (row.event == E::dragExited && row.from == target) {
                // The return point is consumed: a stale drop target comes back as it was.
                EXPECT_EQ(out, stale == target ? in : (NotchState{stale, std::nullopt})) << what;
            } else if (row.event == E::dragEntered) {
                EXPECT_EQ(out.beforeDrag, row.from == expanded ? std::optional(expanded) : std::nullopt) << what;
            } else {
                EXPECT_EQ(out.beforeDrag, std::nullopt) << what;
            }
        }
    }
}

TEST(NotchStateMachine, DragsReturnWhereTheyCameFrom) {
    struct Case {
        const char* what;
        P start;
        std::vector<E> events;
        NotchState end;
    };
    const Case cases[] = {
        {"a drag over the expanded panel that leaves returns to it", expanded, {E::dragEntered, E::dragExited}, {expanded, {}}},
        {"a drag over the preview that leaves collapses", preview, {E::dragEntered, E::dragExited}, {collapsed, {}}},
        {"a drag over the collapsed notch that leaves collapses", collapsed, {E::dragEntered, E::dragExited}, {collapsed, {}}},
        {"a repeated drag entry keeps the return point", expanded, {E::dragEntered, E::dragEntered, E::hoverExited, E::tap, E::dragExited},
         {expanded, {}}},
        {"a drop forgets the expanded panel", expanded, {E::dragEntered, E::dropCompleted, E::dismiss}, {collapsed, {}}},
        {"a drop without a drag still shows the result", collapsed, {E::dropCompleted}, {result, {}}},
        {"the hot key closes the drop target and forgets the return point", expanded, {E::dragEntered, E::hotKey}, {collapsed, {}}},
        {"an open request during a drag opens without a return point", expanded, {E::dragEntered, E::openRequested}, {expanded, {}}},
        {"a new drag over the drop result", expanded, {E::dragEntered, E::dropCompleted, E::dragEntered, E::dragExited},
         {collapsed, {}}},
    };
    for (const auto& c : cases) {
        NotchState state{c.start, std::nullopt};
        for (E e : c.events) state = reduce(state, e, defaults);
        EXPECT_EQ(state, c.end) << c.what;
    }
}

TEST(NotchStateMachine, PresentationsListAndOpenness) {
    const std::vector<P> all(P::allCases.begin(), P::allCases.end());
    EXPECT_EQ(all, (std::vector<P>{collapsed, preview, expanded, target, result}));
    std::vector<bool> open;
    for (const auto& p : all) open.push_back(p.isOpen());
    EXPECT_EQ(open, (std::vector<bool>{false, false, true, true, true}));
    EXPECT_NE(target, result);
    EXPECT_EQ(NotchState{}, (NotchState{collapsed, std::nullopt}));
    EXPECT_NE((NotchState{target, expanded}), (NotchState{target, std::nullopt}));
}
