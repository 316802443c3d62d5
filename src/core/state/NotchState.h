#pragma once

#include "core/state/NotchPresentation.h"

#include <optional>

namespace velto {

struct NotchState {
    NotchPresentation presentation = NotchPresentation::collapsed();
    // Where a drag that leaves without dropping returns to; only a drag entering the expanded
    // panel records one.
    std::optional<NotchPresentation> beforeDrag;

    bool operator==(const NotchState&) const = default;
};

}  // namespace velto
