#pragma once

#include <array>

namespace velto {

// The two presentations of drag and drop.
enum class ContextKind {
    dropTarget,  // content is being dragged over the notch
    dropResult,  // the items of a finished drop are on show
};

// What the notch of one screen shows. `contextual` carries a ContextKind; the other cases none.
class NotchPresentation {
public:
    enum class Kind { collapsed, preview, expanded, contextual };

    static constexpr NotchPresentation collapsed() { return NotchPresentation(Kind::collapsed, ContextKind::dropTarget); }
    static constexpr NotchPresentation preview() { return NotchPresentation(Kind::preview, ContextKind::dropTarget); }
    static constexpr NotchPresentation expanded() { return NotchPresentation(Kind::expanded, ContextKind::dropTarget); }
    static constexpr NotchPresentation contextual(ContextKind context) { return NotchPresentation(Kind::contextual, context); }
    static constexpr NotchPresentation dropTarget() { return contextual(ContextKind::dropTarget); }
    static constexpr NotchPresentation dropResult() { return contextual(ContextKind::dropResult); }

    constexpr Kind kind() const { return m_kind; }
    // Meaningful only for `contextual`.
    constexpr ContextKind context() const { return m_context; }
    constexpr bool is(ContextKind context) const { return m_kind == Kind::contextual && m_context == context; }

    // The panel is open in the expanded panel and in both drag-and-drop presentations.
    constexpr bool isOpen() const { return m_kind == Kind::expanded || m_kind == Kind::contextual; }

    constexpr bool operator==(const NotchPresentation& other) const {
        return m_kind == other.m_kind && (m_kind != Kind::contextual || m_context == other.m_context);
    }

    static const std::array<NotchPresentation, 5> allCases;

private:
    constexpr NotchPresentation(Kind kind, ContextKind context) : m_kind(kind), m_context(context) {}
    Kind m_kind;
    ContextKind m_context;
};

// The order in which the layout sizes its canvas.
inline constexpr std::array<NotchPresentation, 5> NotchPresentation::allCases{
    NotchPresentation::collapsed(), NotchPresentation::preview(), NotchPresentation::expanded(),
    NotchPresentation::dropTarget(), NotchPresentation::dropResult()};

}  // namespace velto
