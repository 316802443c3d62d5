#include "core/state/NotchStateMachine.h"

namespace velto::NotchStateMachine {

namespace {

using P = NotchPresentation;

// The next presentation, or none when the incoming state is to be returned as it is.
std::optional<P> next(const NotchState& state, NotchEvent event, const NotchBehavior& b) {
    const P from = state.presentation;
    const bool collapsed = from.kind() == P::Kind::collapsed;
    const bool preview = from.kind() == P::Kind::preview;
    const bool expanded = from.kind() == P::Kind::expanded;
    const bool dropTarget = from.is(ContextKind::dropTarget);
    const bool dropResult = from.is(ContextKind::dropResult);

    switch (event) {
    case NotchEvent::hoverEntered:
        if (collapsed) {
            switch (b.hover) {
            case HoverBehavior::none: return P::collapsed();
            case HoverBehavior::preview: return P::preview();
            case HoverBehavior::expand: return P::expanded();
            }
        }
        if (dropTarget) return std::nullopt;
        return from;
    case NotchEvent::hoverExited:
        if (dropTarget) return std::nullopt;
        if (expanded || dropResult) return b.closeOnMouseLeave ? P::collapsed() : from;
        return P::collapsed();
    case NotchEvent::tap:
        if (dropTarget) return std::nullopt;
        if (collapsed || preview) return b.openOnClick ? P::expanded() : from;
        return from;
    case NotchEvent::hotKey:
        return collapsed || preview ? P::expanded() : P::collapsed();
    case NotchEvent::openRequested:
        return P::expanded();
    case NotchEvent::escape:
    case NotchEvent::dismiss:
        return P::collapsed();
    case NotchEvent::clickOutside:
        if (dropTarget) return std::nullopt;
        if (expanded || dropResult) return b.closeOnClickOutside ? P::collapsed() : from;
        return P::collapsed();
    case NotchEvent::dragEntered:
        if (dropTarget) return std::nullopt;
        return P::dropTarget();
    case NotchEvent::dragExited:
        if (dropTarget) return state.beforeDrag.value_or(P::collapsed());
        return from;
    case NotchEvent::dropCompleted:
        return P::dropResult();
    }
    return from;
}

}  // namespace

NotchState reduce(const NotchState& state, NotchEvent event, const NotchBehavior& behavior) {
    const auto presentation = next(state, event, behavior);
    if (!presentation) return state;
    if (event == NotchEvent::dragEntered)
        return {*presentation, state.presentation.kind() == P::Kind::expanded ? std::optional(P::expanded()) : std::nullopt};
    // Only the drop target carries a return point; leaving it, or never reaching it, forgets one.
    if (presentation->is(ContextKind::dropTarget)) return {*presentation, state.beforeDrag};
    return {*presentation, std::nullopt};
}

}  // namespace velto::NotchStateMachine
